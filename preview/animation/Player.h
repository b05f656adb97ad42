#pragma once
// Plays a portrait's animation program: steps and the number of frames in,
// the timeline of one pass out. Pure code: no pictures, files or clocks.
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/AnimationProgram.h"

namespace dyeloom::animation {

// The four layers, bottom to top.
enum Layer : int { kBg = 0, kBehind = 1, kFront = 2, kFg = 3 };
inline constexpr int kLayerCount = 4;
inline constexpr int kNoFrame = -1;

// What is on screen: the frame (0-based, as the program numbers them) on
// each layer, kNoFrame for an empty layer, and the whole portrait's opacity.
struct State {
  std::array<int, kLayerCount> layers{kNoFrame, kNoFrame, kNoFrame, kNoFrame};
  int opacity = 255;
  friend bool operator==(const State&, const State&) = default;
};

// A state on screen for `duration` ms from `start` ms. Only a resting entry
// after STOP may last 0 ms.
struct Entry {
  std::int64_t start = 0;
  std::int64_t duration = 0;
  State state;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// How a pass ends: back at step 0 (plays again), at STOP or the endless-spin
// guard (rests on its last picture), or cut by a limit (plays again).
enum class PassEnd { Repeat, Stop, Cut };

struct Timeline {
  std::vector<Entry> entries;  // at least one
  PassEnd end = PassEnd::Stop;
  std::int64_t endTime = 0;  // ms
};

inline constexpr std::int64_t kDefaultPassLimitMs = 60'000;
inline constexpr std::int64_t kMaxPassLimitMs = 3'600'000;
inline constexpr std::size_t kMaxEntries = 1000;

// One pass of the program over a shape of frameCount frames. Never loops
// without end, whatever the steps. An empty program gives the still
// portrait: frame 0 on BEHIND as a resting entry of 0 ms, ending at STOP.
Timeline PlayOnePass(const AnimationProgram& steps, int frameCount,
                     std::int64_t limitMs = kDefaultPassLimitMs);

// The ops of 5, 6, 18, 19, 22, 31 and 32 (moves, slides, fades and layer
// moves the game plays and Dyeloom does not) that the program uses, ascending.
std::vector<int> UnplayedOps(const AnimationProgram& steps);

// The frames (0-based) on screen in some entry, ascending, each once.
std::vector<int> FramesOnScreen(const Timeline& timeline);

}  // namespace dyeloom::animation
