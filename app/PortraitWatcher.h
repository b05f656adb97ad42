#pragma once
// Watches the portrait's file while the window shows it, so a portrait saved
// again in another program is shown again. The file is polled: its size,
// modification time and identity (core/FileStamp.h). A change is reported
// once they have stayed the same for a while, so a file still being written
// is never read; polling by name sees a file written in place and one
// renamed over it alike, on every system.
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

#include "core/FileStamp.h"

namespace dyeloom::app {

class PortraitWatcher : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPollIntervalMs = 100;
  static constexpr int kSettleMs = 200;
  // Milliseconds from any fixed start.
  using Clock = std::function<std::int64_t()>;

  explicit PortraitWatcher(QObject* parent = nullptr);

  // Watches the file, which stood as `read` when its bytes were read (taken
  // before reading, so a save during the read is noticed afterwards).
  void Watch(const std::string& fileName, const platform::FileStamp& read);
  void Stop();
  bool Watching() const { return !fileName_.empty(); }
  const std::string& FileName() const { return fileName_; }

  // Looks at the file once, as each tick of the timer does. Tests drive
  // the watcher through this with a clock of their own.
  void Poll();
  void SetClock(Clock clock) { clock_ = std::move(clock); }

 signals:
  // The file changed and has settled: it was saved again (exists), or it
  // was deleted or moved away. Reported once per change.
  void Settled(bool exists);

 private:
  QTimer timer_;
  Clock clock_;
  std::string fileName_;
  platform::FileStamp known_;  // as last read, or reported
  platform::FileStamp seen_;   // as last polled
  std::int64_t seenSince_ = 0;
  bool changing_ = false;
};

}  // namespace dyeloom::app
