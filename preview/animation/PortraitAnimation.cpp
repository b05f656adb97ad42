#include "preview/animation/PortraitAnimation.h"

#include <utility>

#include "core/FileIo.h"
#include "formats/Fox5Document.h"
#include "formats/Fox5Graphic.h"
#include "graphics/PictureSize.h"
#include "graphics/PortraitRules.h"

namespace dyeloom::animation {
namespace {

// Frames that show one stored image share one decoded picture, unless one
// of them is remappable and the other not: a frame's picture says which.
constexpr std::uint32_t kRemappableKey = 0x80000000u;

}  // namespace

const AnimationProgram& PortraitAnimation::Steps() const {
  static const AnimationProgram kNone;
  return program ? *program : kNone;
}

PortraitAnimation Fox5Animation(std::string bytes, int portrait) {
  auto document = std::make_shared<fox5::Document>(fox5::Document::OfBytes(std::move(bytes)));
  document->ChoosePortrait(portrait);
  const auto loader = [document](int frame) -> std::unique_ptr<Bitmap> {
    // A size outside the portrait range is refused from the image list,
    // before the image is decoded.
    try {
      const PortraitSizeGate gate(kMinPortraitSide, kMaxPortraitSide);
      return document->Frame(frame);
    } catch (const PictureSizeRefused&) {
      throw Error(std::string(kWrongSizeMessage));
    }
  };
  const auto key = [document](int frame) {
    return document->ImageOf(frame) | (document->RemappableFrame(frame) ? kRemappableKey : 0);
  };
  return {document->Program(), PortraitFrames(document->FrameCount(), loader, key)};
}

PortraitAnimation LoadPortraitAnimation(const std::string& fileName, int portrait) {
  if (FileIsFox5(fileName)) return Fox5Animation(ReadWholeFile(fileName), portrait);
  const auto loader = [fileName, portrait](int frame) {
    return LoadUsablePortrait(fileName, frame, portrait);
  };
  return {nullptr, PortraitFrames(1, loader)};
}

}  // namespace dyeloom::animation
