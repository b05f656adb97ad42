#pragma once
// The animation of the portrait the window holds: played from the bytes read
// at Load Port, so the file is never opened again by name.
#include "graphics/HeldPortrait.h"
#include "preview/animation/PortraitAnimation.h"

namespace dyeloom::animation {

// A FOX5 portrait plays its own program over frames decoded from the bytes
// held; any other is a still portrait whose one frame comes from them too.
// Throws the reader's error when a FOX5 command block cannot be read.
PortraitAnimation AnimationOf(const HeldPortrait& portrait);

}  // namespace dyeloom::animation
