#pragma once
// The one size check every reader makes right after its header, before it
// allocates anything for the pixels.
#include <cstdint>
#include <string_view>

#include "core/Error.h"

namespace dyeloom {

// Throws GraphicsError unless width and height are positive and the picture
// fits graphics/Limits.h at the given bits per pixel. Works on 64-bit values
// so that no product can overflow.
void CheckPictureSize(std::int64_t width, std::int64_t height, int bitsPerPixel,
                      std::string_view format);

}  // namespace dyeloom

namespace dyeloom {

// A picture refused by the size its header gives, before any pixel is
// decoded (see PortraitSizeGate). Its message is the portrait size refusal.
class PictureSizeRefused : public GraphicsError {
 public:
  PictureSizeRefused(std::int64_t width, std::int64_t height, int bitsPerPixel);
  std::int64_t width;
  std::int64_t height;
  int bitsPerPixel;
};

// While a gate lives on this thread, every reader that learns a picture's
// size from its header (NotePictureSize, also called by CheckPictureSize)
// throws PictureSizeRefused for a size outside [minSide, maxSide], so a huge
// or empty picture is refused at once, in little memory.
class PortraitSizeGate {
 public:
  PortraitSizeGate(int minSide, int maxSide);
  ~PortraitSizeGate();
  PortraitSizeGate(const PortraitSizeGate&) = delete;
  PortraitSizeGate& operator=(const PortraitSizeGate&) = delete;
  static bool Active();

 private:
  const PortraitSizeGate* outer_;
  int minSide_, maxSide_;
  friend void NotePictureSize(std::int64_t, std::int64_t, int);
};

// Called by a reader as soon as its header gives the size; see the gate.
void NotePictureSize(std::int64_t width, std::int64_t height, int bitsPerPixel);

}  // namespace dyeloom
