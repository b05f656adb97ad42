#pragma once
// Watches an X display for a top-level window with a given title: when the
// server reports it mapped, and when its contents are first drawn.
#include <chrono>
#include <memory>
#include <string>

namespace dyeloom::bench {

class WindowWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // Connects to $DISPLAY and listens for windows mapped on its root. Throws
  // std::runtime_error when no display is reachable.
  explicit WindowWatch(std::string title);
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // Waits until a window with the title is mapped; its time, or nothing when
  // the deadline passes or keepWaiting() says stop (the program ended).
  template <typename KeepWaiting>
  bool WaitMapped(Clock::time_point deadline, KeepWaiting keepWaiting, Clock::time_point& when) {
    while (Clock::now() < deadline && keepWaiting()) {
      if (PollMapped(when)) return true;
    }
    return false;
  }

  // After WaitMapped: waits until the window's contents are no longer one
  // flat colour, that is, until the program has painted it.
  bool WaitPainted(Clock::time_point deadline, Clock::time_point& when);

 private:
  // Handles what the server has sent within a millisecond; true once the
  // window is mapped.
  bool PollMapped(Clock::time_point& when);
  bool HasTitle(unsigned window);

  struct Connection;
  std::unique_ptr<Connection> x_;
  std::string title_;
  unsigned window_ = 0;
};

}  // namespace dyeloom::bench
