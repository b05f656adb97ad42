/*
 * Builds the plain text form of a timeline, with StateText and PassEndWord supplying the parts of
 * each line. Times are printed as stored, in milliseconds.
 */
#include "preview/animation/TimelineText.h"

namespace dyeloom::animation {

std::string StateText(const State& state) {
  // Indexed by layer number, so the order must match the Layer enum.
  static constexpr const char* kNames[kLayerCount] = {"bg", "behind", "front", "fg"};
  std::string text;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    const int frame = state.layers[static_cast<std::size_t>(layer)];
    if (frame == kNoFrame) continue;
    if (!text.empty()) text += ' ';
    // Stored frames count from 0 and printed ones from 1: frame 0 on BEHIND at opacity 128 gives
    // "behind=1 opacity=128".
    text += std::string(kNames[layer]) + "=" + std::to_string(frame + 1);
  }
  if (text.empty()) text = "empty";
  if (state.opacity < 255) text += " opacity=" + std::to_string(state.opacity);
  return text;
}

const char* PassEndWord(PassEnd end) {
  switch (end) {
    case PassEnd::Repeat: return "repeat";
    case PassEnd::Stop: return "stop";
    case PassEnd::Cut: return "cut";
  }
  // Reached only by a value outside the enum.
  return "stop";
}

std::string TimelineText(const Timeline& timeline) {
  std::string text;
  for (const Entry& entry : timeline.entries) {
    text += std::to_string(entry.start) + " " + std::to_string(entry.duration) + " " +
            StateText(entry.state) + "\n";
  }
  text += std::to_string(timeline.endTime) + " " + PassEndWord(timeline.end) + "\n";
  return text;
}

}  // namespace dyeloom::animation
