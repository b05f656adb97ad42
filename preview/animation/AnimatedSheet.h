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
#include "preview/animation/Frames.h"
#include "preview/animation/Player.h"

namespace dyeloom {
class TQuarnINIv2;
}

namespace dyeloom::animation {

enum class AnimationFormat { Apng, Gif };

// APNG for a name ending in ".png", GIF for ".gif" (any case); nothing else.
std::optional<AnimationFormat> AnimationFormatOfName(std::string_view fileName);

// Thrown when the progress callback asks to stop: nothing was written.
struct SaveCancelled {};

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
void SaveAnimatedSheet(
    const AnimationSave& save, const std::string& fileName, AnimationFormat format,
    const std::function<bool(std::size_t done, std::size_t total)>& progress = {});

}  // namespace dyeloom::animation
