#pragma once
// When each state of a playing animation is due. A pass starts at a moment
// of the seam's clock; each entry is due at the pass's start plus the
// durations before it, so late timers never make the animation drift. A pass
// that repeats (or was cut) is followed by the next at its end time; after a
// pass that stops, the last entry stays.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "preview/animation/Player.h"

namespace dyeloom::app {

class AnimationClock {
 public:
  // The first pass starts at `start` (ms).
  explicit AnimationClock(std::int64_t start) : passStart_(start) {}

  struct Due {
    std::size_t entry = 0;             // the entry on screen now
    std::optional<std::int64_t> next;  // when the next one is due; none at rest
  };

  // The entry due at `now` (not every one skipped since the last call), and
  // when the one after it is due.
  Due At(const animation::Timeline& timeline, std::int64_t now);

 private:
  std::int64_t passStart_;
};

}  // namespace dyeloom::app
