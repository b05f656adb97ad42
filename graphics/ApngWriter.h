#pragma once
// Animated PNG, written as it is made: the pictures go out one by one, each
// after the first as the rectangle that changed. The PNG chunks of the
// animation (acTL, fcTL, fdAT) are written here around rows compressed by
// zlib, as the system's libpng writes no animation. The same pictures always
// give the same bytes, on every system.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "graphics/Surface32.h"

namespace dyeloom {

// Where encoded bytes go as they are made (a file being written, a buffer).
using ByteSink = std::function<void(std::span<const std::uint8_t> bytes)>;

// The longest delay one APNG frame holds, in ms; a longer one is written as
// several frames of the same picture.
inline constexpr std::uint32_t kApngMaxDelayMs = 65'535;

// How many frames a picture shown for delayMs takes (at least one).
std::uint32_t ApngFramesFor(std::uint32_t delayMs);

class ApngWriter {
 public:
  // width x height pictures; frameCount is the number of frames the pictures
  // to come take in all (ApngFramesFor of each delay, summed), as the header
  // states it before the first; plays 0 repeats without end.
  ApngWriter(ByteSink sink, int width, int height, std::uint32_t frameCount, std::uint32_t plays);

  // The next picture (its colours; alpha is not read: every picture is
  // opaque), shown for delayMs. The first is also the still image a viewer
  // without animation shows. Throws GraphicsError for a picture of another
  // size or more frames than announced.
  void Add(const Surface32& picture, std::uint32_t delayMs);
  // Ends the file. Throws GraphicsError when fewer frames came than announced.
  void Finish();

 private:
  void WriteFrame(const Surface32& picture, const Rect& box, std::uint32_t delayMs);
  void WriteChunk(const char type[4], std::span<const std::uint8_t> data);

  ByteSink sink_;
  int width_;
  int height_;
  std::uint32_t frameCount_;
  std::uint32_t framesWritten_ = 0;
  std::uint32_t sequence_ = 0;
  Surface32 previous_;  // the picture shown before the next one
  std::vector<std::uint8_t> chunk_;
};

// The rectangle holding every pixel whose colour (alpha aside) differs
// between two pictures of one size; empty when none does.
Rect ChangedBox(const Surface32& before, const Surface32& after);
// What a frame after the first redraws: the changed rectangle, or 1 x 1 when
// nothing changed, since a frame cannot be empty.
Rect RedrawnBox(const Surface32& before, const Surface32& after);
// A delay in parts of at most `most` each, for formats whose frame delay has
// a largest value: the first part goes with the picture, each further one
// with an unchanged repeat of it. At least one part (a delay of 0 is {0}).
std::vector<std::uint32_t> DelayParts(std::uint32_t delay, std::uint32_t most);

}  // namespace dyeloom
