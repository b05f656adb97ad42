/*
 * Refuses pictures by the dimensions their headers give. A thread-local pointer names the
 * innermost live gate, which NotePictureSize consults; CheckPictureSize runs that test first, then
 * the fixed bitmap limits. Gates link through outer_, so they must end in reverse order of
 * creation, on the thread that made them.
 */
#include "graphics/PictureSize.h"

#include <string>

#include "core/Error.h"
#include "graphics/Limits.h"
#include "graphics/PortraitRules.h"

namespace dyeloom {
namespace {
thread_local const PortraitSizeGate* activeGate = nullptr;
}  // namespace

PictureSizeRefused::PictureSizeRefused(std::int64_t w, std::int64_t h, int bits)
    : GraphicsError(std::string(kWrongSizeMessage)), width(w), height(h), bitsPerPixel(bits) {}

PortraitSizeGate::PortraitSizeGate(int minSide, int maxSide)
    : outer_(activeGate), minSide_(minSide), maxSide_(maxSide) {
  activeGate = this;
}

PortraitSizeGate::~PortraitSizeGate() { activeGate = outer_; }

bool PortraitSizeGate::Active() { return activeGate != nullptr; }

void NotePictureSize(std::int64_t width, std::int64_t height, int bitsPerPixel) {
  // Only the innermost gate counts: a wider one nested in a narrower one lifts the narrower limits
  // until it ends.
  const PortraitSizeGate* gate = activeGate;
  if (gate == nullptr) return;
  const auto outside = [gate](std::int64_t side) {
    return side < gate->minSide_ || side > gate->maxSide_;
  };
  if (outside(width) || outside(height)) throw PictureSizeRefused(width, height, bitsPerPixel);
}

void CheckPictureSize(std::int64_t width, std::int64_t height, int bitsPerPixel,
                      std::string_view format) {
  // Must come first: under a gate from 89 to 101, 0 x 95 raises PictureSizeRefused, not the plain
  // error below.
  NotePictureSize(width, height, bitsPerPixel);
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) {
    throw GraphicsError(std::string(format) + " picture has no pixels (" + size + ")");
  }
  const bool tooLarge = [&] {
    if (width > kMaxBitmapDimension || height > kMaxBitmapDimension) return true;
    // Both are at most 65535 here, so the products fit comfortably in 64 bits.
    if (width * height > kMaxBitmapPixels) return true;
    // Rounds up to whole bytes: 95 pixels at 1 bit give 102 / 8 = 12.
    const std::int64_t stride = (width * bitsPerPixel + 7) / 8;
    return stride * height > kMaxBitmapBytes;
  }();
  if (tooLarge) {
    throw GraphicsError(std::string(format) + " picture is too large (" + size + ")");
  }
}

}  // namespace dyeloom
