/*
 * Polls one named file on a timer and emits Settled once its stamp has differed from the known one
 * and then held still for kSettleMs. Watch sets the baseline Poll compares with; Stop clears the
 * name, which makes Poll return at once.
 */
#include "app/PortraitWatcher.h"

#include <QElapsedTimer>
#include <memory>

namespace dyeloom::app {

PortraitWatcher::PortraitWatcher(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("PortraitWatcher"));
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  clock_ = [started] { return static_cast<std::int64_t>(started->elapsed()); };
  timer_.setInterval(kPollIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &PortraitWatcher::Poll);
}

void PortraitWatcher::Watch(const std::string& fileName, const platform::FileStamp& read) {
  fileName_ = fileName;
  known_ = read;
  changing_ = false;
  timer_.start();
}

void PortraitWatcher::Stop() {
  timer_.stop();
  fileName_.clear();
  changing_ = false;
}

void PortraitWatcher::Poll() {
  if (!Watching()) return;
  const platform::FileStamp now = platform::StampOf(fileName_);
  if (now == known_) {
    // Back as it was (a save that was undone before it settled).
    changing_ = false;
    return;
  }
  const std::int64_t time = clock_();
  // Each further change restarts the wait: changes seen at 0 and 100 ms are reported at 300, not
  // 200.
  if (!changing_ || !(now == seen_)) {
    changing_ = true;
    seen_ = now;
    seenSince_ = time;
    return;
  }
  if (time - seenSince_ < kSettleMs) return;
  changing_ = false;
  // Updated before the signal, so a slot that calls Watch keeps its own baseline.
  known_ = now;
  emit Settled(now.exists);
}

}  // namespace dyeloom::app
