#pragma once
// What the window keeps to play a portrait's own animation, and what a sheet
// was built from, so each state of the animation recomposes that same sheet.
#include <memory>
#include <optional>
#include <vector>

#include "graphics/Surface32.h"
#include "preview/Sheet.h"
#include "preview/animation/Player.h"
#include "preview/animation/PortraitAnimation.h"

namespace dyeloom::app {

// A portrait whose pass shows more than one entry, every frame on screen in
// it checked.
struct WindowAnimation {
  animation::PortraitAnimation portrait;
  animation::Timeline timeline;
  // The size of the first frame shown: what a state with no layer draws.
  int width = 0, height = 0;

  // The state as layers to compose; the pointers last until the next call.
  LayeredPortrait Layers(const animation::State& state);
};

// The request a shown sheet was built with (by Process or Live Preview), the
// watermark as read for that build, and the animation of its portrait.
struct SheetBuild {
  SheetRequest request;
  Surface32 watermark;
  std::shared_ptr<WindowAnimation> animation;  // null: the portrait did not animate
};

}  // namespace dyeloom::app
