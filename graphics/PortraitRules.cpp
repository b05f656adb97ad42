#include "graphics/PortraitRules.h"

#include "formats/Fox5Graphic.h"
#include "graphics/PictureRegistry.h"
#include "graphics/PictureSize.h"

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

PortraitLoad LoadPortraitFile(const std::string& fileName) {
  PortraitLoad load;
  try {
    const PortraitSizeGate gate(kMinPortraitSide, kMaxPortraitSide);
    load.picture = PictureRegistry::Instance().LoadFromFile(fileName);
  } catch (const PictureSizeRefused& refused) {
    load.picture = std::make_unique<Bitmap>();
    load.width = refused.width;
    load.height = refused.height;
    load.bitsPerPixel = refused.bitsPerPixel;
    load.refusal = kWrongSizeMessage;
    return load;
  }
  if (!load.picture) load.picture = std::make_unique<Bitmap>();
  load.width = load.picture->Width();
  load.height = load.picture->Height();
  load.bitsPerPixel = load.picture->BitsPerPixel();
  load.refusal = PortraitRefusal(*load.picture);
  return load;
}

}  // namespace dyeloom
