#include "graphics/PictureSize.h"

#include <string>

#include "core/Error.h"
#include "graphics/Limits.h"

namespace dyeloom {

void CheckPictureSize(std::int64_t width, std::int64_t height, int bitsPerPixel,
                      std::string_view format) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) {
    throw GraphicsError(std::string(format) + " picture has no pixels (" + size + ")");
  }
  const bool tooLarge = [&] {
    if (width > kMaxBitmapDimension || height > kMaxBitmapDimension) return true;
    // Both are at most 65535 here, so the products fit comfortably in 64 bits.
    if (width * height > kMaxBitmapPixels) return true;
    const std::int64_t stride = (width * bitsPerPixel + 7) / 8;
    return stride * height > kMaxBitmapBytes;
  }();
  if (tooLarge) {
    throw GraphicsError(std::string(format) + " picture is too large (" + size + ")");
  }
}

}  // namespace dyeloom
