#include "graphics/PortraitRules.h"

namespace dyeloom {

std::string_view PortraitRefusal(const Bitmap& picture) {
  const auto outside = [](int side) { return side < kMinPortraitSide || side > kMaxPortraitSide; };
  if (outside(picture.Width()) || outside(picture.Height())) return kWrongSizeMessage;
  if (picture.Format() != PixelFormat::Bpp8) return kWrongDepthMessage;
  return {};
}

}  // namespace dyeloom
