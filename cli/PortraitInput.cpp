#include "cli/PortraitInput.h"

#include <memory>

#include "core/Error.h"
#include "graphics/PictureRegistry.h"

namespace dyeloom::cli {
namespace {

constexpr int kMinPortraitSide = 89;
constexpr int kMaxPortraitSide = 101;
constexpr const char* kWrongSize = "Image is the wrong size!\n95x95 is required.";
constexpr const char* kWrongDepth =
    "Image is the wrong color depth!\n8-bit indexed is required.\n"
    "I suggest an exported image from FSHed.";

}  // namespace

Bitmap LoadPortrait(const std::string& fileName) {
  std::unique_ptr<Bitmap> picture = PictureRegistry::Instance().LoadFromFile(fileName);
  Bitmap portrait = picture ? std::move(*picture) : Bitmap();
  const auto outside = [](int side) { return side < kMinPortraitSide || side > kMaxPortraitSide; };
  if (outside(portrait.Width()) || outside(portrait.Height())) throw Error(kWrongSize);
  if (portrait.Format() != PixelFormat::Bpp8) throw Error(kWrongDepth);
  return portrait;
}

}  // namespace dyeloom::cli
