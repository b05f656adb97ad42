#include "graphics/PortraitRules.h"

#include "formats/Fox5Graphic.h"

namespace dyeloom {

std::string_view PortraitRefusal(const Bitmap& picture) {
  const auto outside = [](int side) { return side < kMinPortraitSide || side > kMaxPortraitSide; };
  if (outside(picture.Width()) || outside(picture.Height())) return kWrongSizeMessage;
  // A FOX5 frame carries its recolouring in its 32-bit pixels; any other
  // picture must be 8-bit indexed.
  const bool fox5Frame = picture.Format() == PixelFormat::Bpp32 &&
                         dynamic_cast<const TFox5Graphic*>(&picture) != nullptr;
  if (picture.Format() != PixelFormat::Bpp8 && !fox5Frame) return kWrongDepthMessage;
  return {};
}

}  // namespace dyeloom
