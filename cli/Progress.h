#pragma once
// The progress line of a long batch on standard error: a bar, the count, the
// rate and the time left, redrawn in place. Only drawn on a terminal; messages
// printed meanwhile go above it. Safe to use from several threads.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace dyeloom::cli {

// True when the stream is a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);

class Progress {
 public:
  // Draws nothing when `show` is false; messages are then printed as they come.
  Progress(std::FILE* stream, std::size_t total, bool show);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // One more item done.
  void Advance();
  // Prints a whole line (a line end is added) above the bar.
  void Print(std::string_view line);
  // Shows the note in place of the rate and the time left ("saving").
  void Note(std::string_view note);
  // Clears the bar, leaving the cursor at the start of an empty line.
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;
  void DrawLocked(bool force);
  void EraseLocked();

  std::FILE* stream_;
  std::size_t total_;
  bool show_;
  std::mutex mutex_;
  std::size_t done_ = 0;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastDraw_{};
  std::size_t drawnWidth_ = 0;
  std::string note_;
};

}  // namespace dyeloom::cli
