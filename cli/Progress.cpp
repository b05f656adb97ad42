/*
 * Keeps one line of text up to date on a stream by returning the cursor to its start with "\r" and
 * writing over it. The public methods lock the mutex and then call DrawLocked or EraseLocked,
 * which expect it to be held and must not take it themselves, since std::mutex is not recursive.
 * Drawing and erasing share drawnWidth_, the number of columns now occupied, so that old text can
 * be blanked.
 */
#include "cli/Progress.h"

#include <cmath>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace dyeloom::cli {
namespace {

constexpr int kBarWidth = 30;
// Redrawing more often only costs the terminal time.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// Rounds to the nearest second and treats a negative time as 0. Hours appear only when needed:
// 3725.4 gives "1:02:05", 65 gives "1:05".
std::string Duration(double seconds) {
  const long total = seconds < 0 ? 0 : std::lround(seconds);
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}

// "[#######-----------]  412/1000  352/s  0:02 left", or the note in place
// of the rate and the time left.
std::string ProgressLine(std::size_t done, std::size_t total, double elapsed,
                         const std::string& note) {
  // An empty batch shows a full bar instead of dividing by zero. Integer division rounds down, so
  // 412 of 1000 fills 412 * 30 / 1000 = 12 cells, and the last cell fills only when done reaches
  // total.
  const int filled = total == 0 ? kBarWidth : static_cast<int>(done * kBarWidth / total);
  std::string line(1, '[');
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(kBarWidth - filled), '-');
  line += "]  ";
  line += std::to_string(done);
  line += '/';
  line += std::to_string(total);
  if (!note.empty()) {
    line += "  ";
    line += note;
  } else if (done > 0 && elapsed > 0) {
    // The rate is the average since the start, not a recent one. 412 items in 1.17 s give 352/s,
    // and the 588 left then take 1.67 s, shown as 0:02.
    const double rate = static_cast<double>(done) / elapsed;
    char text[32];
    std::snprintf(text, sizeof text, rate >= 10 ? "  %.0f/s" : "  %.1f/s", rate);
    line += text;
    line += "  " + Duration(static_cast<double>(total - done) / rate) + " left";
  }
  return line;
}

}  // namespace

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) != 0;
#else
  return ::isatty(::fileno(stream)) != 0;
#endif
}

Progress::Progress(std::FILE* stream, std::size_t total, bool show)
    : stream_(stream), total_(total), show_(show) {
  std::lock_guard lock(mutex_);
  // Forced, so the bar stands at 0 before the first item is done.
  DrawLocked(true);
}

void Progress::Advance() {
  std::lock_guard lock(mutex_);
  ++done_;
  // The last item skips the redraw interval; otherwise a batch ending within 100 ms of the
  // previous draw would stay on an older count.
  DrawLocked(done_ == total_);
}

void Progress::Print(std::string_view line) {
  std::lock_guard lock(mutex_);
  // The message takes over the bar's line, and its line end moves the cursor down to where the bar
  // is drawn again. With show_ false, erasing and drawing both return at once and only the message
  // is written.
  EraseLocked();
  // A string_view need not end in a null byte, so its length is passed as the precision.
  std::fprintf(stream_, "%.*s\n", static_cast<int>(line.size()), line.data());
  DrawLocked(true);
}

void Progress::Note(std::string_view note) {
  std::lock_guard lock(mutex_);
  note_ = note;
  DrawLocked(true);
}

void Progress::Finish() {
  std::lock_guard lock(mutex_);
  EraseLocked();
  // Later calls to Advance and Note still update their fields but draw nothing; Print still writes
  // its line.
  show_ = false;
}

void Progress::DrawLocked(bool force) {
  if (!show_) return;
  const Clock::time_point now = Clock::now();
  if (!force && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  const std::string line =
      ProgressLine(done_, total_, std::chrono::duration<double>(now - start_).count(), note_);
  // Padding covers what a longer line drawn before left behind.
  const std::size_t pad = drawnWidth_ > line.size() ? drawnWidth_ - line.size() : 0;
  std::fprintf(stream_, "\r%s%s", line.c_str(), std::string(pad, ' ').c_str());
  std::fflush(stream_);
  // Includes the padding, so the width never shrinks between erasures: a 44-column line after a
  // 50-column one gets 6 spaces and still counts as 50.
  drawnWidth_ = line.size() + pad;
}

void Progress::EraseLocked() {
  if (!show_ || drawnWidth_ == 0) return;
  std::fprintf(stream_, "\r%s\r", std::string(drawnWidth_, ' ').c_str());
  drawnWidth_ = 0;
}

}  // namespace dyeloom::cli
