#pragma once
// Encoding one pass of an animation as an animated picture file (APNG or
// GIF): one picture per timeline entry with the entry's duration, written as
// it is made.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "graphics/ApngWriter.h"
#include "graphics/Surface32.h"
#include "preview/animation/Player.h"

namespace dyeloom::animation {

enum class AnimationFormat { Apng, Gif };

// APNG for a name ending in ".png", GIF for ".gif" (any case); nothing else.
std::optional<AnimationFormat> AnimationFormatOfName(std::string_view fileName);

// Thrown when the progress callback asks to stop: nothing was written.
struct SaveCancelled {};

// Called after each picture; returning false cancels.
using SaveProgress = std::function<bool(std::size_t done, std::size_t total)>;

// The picture of a state.
using StateSheet = std::function<Surface32(const State& state)>;

// One picture per entry, sheetOf(state) called only when the state changes
// (one picture held here, one in the writer), the bytes handed to sink as
// they are made. APNG: frame 1 the default image, each delay ms / 1000
// exactly. GIF: delays in hundredths with the rounding carried. A pass that
// repeats or is cut loops without end; one that stops plays once. Throws
// what sheetOf and sink throw, GraphicsError, SaveCancelled.
void EncodeAnimatedSheet(const Timeline& timeline, const StateSheet& sheetOf,
                         AnimationFormat format, const ByteSink& sink,
                         const SaveProgress& progress = {});

}  // namespace dyeloom::animation
