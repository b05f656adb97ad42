/*
 * Plays one pass of a held portrait and words frame refusals; the portrait is loaded and checked
 * first, so an unusable one is refused before its animation is built.
 */
#include "preview/animation/PortraitPass.h"

#include "graphics/PortraitRules.h"
#include "preview/animation/HeldAnimation.h"

namespace dyeloom::animation {

PortraitPass PlayPortraitPass(const HeldPortrait& portrait, std::int64_t limitMs) {
  (void)UsablePortrait(portrait.Load());
  PortraitPass pass{AnimationOf(portrait), {}};
  pass.timeline = PlayOnePass(pass.portrait.Steps(), pass.portrait.frames.FrameCount(), limitMs);
  return pass;
}

std::string FrameRefusalText(const FrameRefusal& refusal) {
  return "frame " + std::to_string(refusal.Frame()) + ": " + refusal.what();
}

}  // namespace dyeloom::animation
