#pragma once
// Live Preview's timing: requests made while the user types are gathered and
// the sheet is rebuilt once, a moment later, off the keystroke. A rebuild
// runs at most once per interval however fast the requests come.
#include <QObject>
#include <QTimer>
#include <functional>

namespace dyeloom::app {

class LivePreview : public QObject {
  Q_OBJECT

 public:
  static constexpr int kIntervalMs = 30;

  LivePreview(std::function<void()> rebuild, QObject* parent);

  bool IsOn() const { return on_; }
  // Off drops a rebuild still waiting.
  void SetOn(bool on);
  // Something the sheet depends on changed; ignored while off.
  void Request();
  bool Pending() const { return timer_.isActive(); }

 private:
  std::function<void()> rebuild_;
  QTimer timer_;
  bool on_ = false;
};

}  // namespace dyeloom::app
