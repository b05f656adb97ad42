#pragma once
// One pass of a held portrait's own animation, as dyeloom-cli's timeline and
// animate play it and the web page shows it.
#include <cstdint>
#include <string>

#include "graphics/HeldPortrait.h"
#include "preview/animation/Frames.h"
#include "preview/animation/Player.h"
#include "preview/animation/PortraitAnimation.h"

namespace dyeloom::animation {

struct PortraitPass {
  PortraitAnimation portrait;
  Timeline timeline;
};

// Refuses the portrait as render refuses it (frame 1 read as Load Port reads
// it: the reader's error or the portrait rules' text), then plays one pass
// of its program, cut at limitMs. Frames on screen are not checked here.
PortraitPass PlayPortraitPass(const HeldPortrait& portrait,
                              std::int64_t limitMs = kDefaultPassLimitMs);

// "frame N: MESSAGE": a frame that cannot be shown, as dyeloom-cli reports it
// after the portrait's name.
std::string FrameRefusalText(const FrameRefusal& refusal);

}  // namespace dyeloom::animation
