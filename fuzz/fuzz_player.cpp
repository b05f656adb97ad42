// Steps and a frame count in, one pass of the player out. Whatever the steps,
// the pass ends (at most about a million steps: see Player.cpp), holds 1 to
// 1,000 entries that follow one another, ends by the limit, and shows no
// frame outside the shape; anything else aborts, which the fuzzer reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "preview/animation/Player.h"

namespace {

using namespace dyeloom::animation;

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // 1 byte of frame count, 3 of limit, then steps of 6 bytes as a `K` tag
  // holds them.
  if (size < 4) return 0;
  const int frameCount = data[0] % 16;
  const std::int64_t limit =
      1 +
      (std::int64_t{data[1]} << 16 | std::int64_t{data[2]} << 8 | data[3]) * 215 % kMaxPassLimitMs;
  dyeloom::AnimationProgram steps;
  for (std::size_t at = 4; at + 6 <= size; at += 6) {
    steps.push_back({Be16(data + at), static_cast<std::int16_t>(Be16(data + at + 2)),
                     static_cast<std::int16_t>(Be16(data + at + 4))});
  }
  const Timeline timeline = PlayOnePass(steps, frameCount, limit);
  Check(!timeline.entries.empty() && timeline.entries.size() <= kMaxEntries);
  std::int64_t at = 0;
  for (const Entry& entry : timeline.entries) {
    Check(entry.start == at && entry.duration >= 0);
    Check(entry.state.opacity >= 0 && entry.state.opacity <= 255);
    for (const int frame : entry.state.layers) {
      Check(frame == kNoFrame || (frame >= 0 && frame < frameCount));
    }
    at += entry.duration;
  }
  Check(timeline.endTime == at && timeline.endTime <= limit);
  (void)UnplayedOps(steps);
  (void)FramesOnScreen(timeline);
  return 0;
}
