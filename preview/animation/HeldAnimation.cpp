/*
 * Chooses animated or still playback by inspecting the held bytes, not a file name.
 */
#include "preview/animation/HeldAnimation.h"

#include <string>

#include "formats/Fox5Graphic.h"

namespace dyeloom::animation {

PortraitAnimation AnimationOf(const HeldPortrait& portrait) {
  if (IsFox5(portrait.Bytes())) {
    return Fox5Animation(std::string(portrait.Bytes()), portrait.Portrait());
  }
  // The null program makes Steps() return an empty list.
  return {nullptr, PortraitFrames(1, portrait.Frames())};
}

}  // namespace dyeloom::animation
