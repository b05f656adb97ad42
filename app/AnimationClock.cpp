#include "app/AnimationClock.h"

#include <algorithm>
#include <iterator>

namespace dyeloom::app {

AnimationClock::Due AnimationClock::At(const animation::Timeline& timeline, std::int64_t now) {
  const auto& entries = timeline.entries;
  if (entries.empty()) return {};
  const bool repeats = timeline.end != animation::PassEnd::Stop && timeline.endTime > 0;
  // Whole passes gone by since the last call: skip them at once.
  if (repeats && now - passStart_ >= timeline.endTime) {
    passStart_ += (now - passStart_) / timeline.endTime * timeline.endTime;
  }
  const std::int64_t t = std::max<std::int64_t>(now - passStart_, 0);
  // The last entry started by t; the entries follow one another from 0.
  const auto after = std::upper_bound(
      entries.begin(), entries.end(), t,
      [](std::int64_t time, const animation::Entry& entry) { return time < entry.start; });
  Due due;
  due.entry = after == entries.begin()
                  ? 0
                  : static_cast<std::size_t>(std::distance(entries.begin(), after)) - 1;
  if (after != entries.end()) {
    due.next = passStart_ + after->start;
  } else if (repeats) {
    due.next = passStart_ + timeline.endTime;
  }
  return due;
}

}  // namespace dyeloom::app
