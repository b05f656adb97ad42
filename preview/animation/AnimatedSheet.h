#pragma once
// Saving one pass of an animated portrait as an animated sheet: one picture
// per timeline entry, each exactly the still sheet of that entry's state,
// written as it is composed (never a whole pass held as pictures).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/Surface32.h"
#include "preview/Sheet.h"
#include "preview/animation/AnimationEncoding.h"
#include "preview/animation/Frames.h"
#include "preview/animation/Player.h"

namespace dyeloom {
class TQuarnINIv2;
}

namespace dyeloom::animation {

struct AnimationSave {
  const TQuarnINIv2& tables;
  PortraitFrames& frames;
  const Timeline& timeline;
  const SheetRequest& request;
  const Surface32& watermark;
};

// Writes the file all or nothing (a temporary file, then renamed over the
// name). progress(done, total) is called after each picture; returning
// false cancels. Throws FrameRefusal, WriteError, Error, SaveCancelled.
void SaveAnimatedSheet(const AnimationSave& save, const std::string& fileName,
                       AnimationFormat format, const SaveProgress& progress = {});

// The pass's pictures, each ComposeStateSheet of its state, encoded and
// handed to sink as they are made (EncodeAnimatedSheet of the timeline).
// Check the frames on screen first: a frame that cannot be shown throws
// FrameRefusal midway.
void EncodeAnimatedSheet(const AnimationSave& save, AnimationFormat format, const ByteSink& sink,
                         const SaveProgress& progress = {});

// The state's sheet, as SaveAnimatedSheet composes it: the layers of
// frames.Layers(state) at the state's opacity.
Surface32 ComposeStateSheet(const AnimationSave& save, const State& state);

}  // namespace dyeloom::animation
