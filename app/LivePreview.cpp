#include "app/LivePreview.h"

#include <utility>

namespace dyeloom::app {

LivePreview::LivePreview(std::function<void()> rebuild, QObject* parent)
    : QObject(parent), rebuild_(std::move(rebuild)) {
  timer_.setSingleShot(true);
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (on_) rebuild_();
  });
}

void LivePreview::SetOn(bool on) {
  on_ = on;
  if (!on_) timer_.stop();
}

void LivePreview::Request() {
  // A waiting rebuild already covers this change: it reads the window's
  // state when it runs, not when it was requested.
  if (on_ && !timer_.isActive()) timer_.start();
}

}  // namespace dyeloom::app
