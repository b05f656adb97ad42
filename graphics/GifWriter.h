#pragma once
// Animated GIF through giflib, written as it is made: the first picture
// whole, each later one as the rectangle that changed, its unchanged pixels
// transparent. A picture of at most 256 colours keeps them exactly; one of
// more gets a palette of its own by median cut (graphics/MedianCut.h).
#include <cstdint>
#include <memory>

#include "graphics/ApngWriter.h"
#include "graphics/Surface32.h"

namespace dyeloom {

// The longest delay one GIF frame holds, in hundredths of a second; a
// longer one is written as several frames of the same picture.
inline constexpr std::uint32_t kGifMaxDelay = 65'535;

// The delay of a picture on screen from startMs to endMs in hundredths, the
// rounding carried from one picture to the next: round(end / 10) -
// round(start / 10), halves up.
std::uint32_t GifDelay(std::int64_t startMs, std::int64_t endMs);

class GifWriter {
 public:
  // width x height pictures (GIF89a); loop: repeat without end (a NETSCAPE2.0
  // block with count 0), else play once. Throws GraphicsError.
  GifWriter(ByteSink sink, int width, int height, bool loop);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // The next picture (its colours; alpha is not read), shown for `delay`
  // hundredths of a second. Throws GraphicsError for a picture of another
  // size, or giflib's failure.
  void Add(const Surface32& picture, std::uint32_t delay);
  // Ends the file. Throws GraphicsError.
  void Finish();

  struct Encoder;

 private:
  void WriteFrame(const Surface32& picture, const Rect& box, std::uint32_t delay);

  std::unique_ptr<Encoder> encoder_;
  int width_;
  int height_;
  bool first_ = true;
  Surface32 previous_;  // the picture before the next, in its exact colours
};

}  // namespace dyeloom
