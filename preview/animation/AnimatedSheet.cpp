#include "preview/animation/AnimatedSheet.h"

#include <cstdint>
#include <span>

#include "core/FileIo.h"
#include "graphics/Bitmap.h"

namespace dyeloom::animation {

Surface32 ComposeStateSheet(const AnimationSave& save, const State& state) {
  LayeredPortrait portrait;
  portrait.layers = save.frames.Layers(state);
  portrait.opacity = state.opacity;
  // Every frame shown has the first's size; a state with none is black at
  // any size.
  for (const Bitmap* layer : portrait.layers) {
    if (layer != nullptr) {
      portrait.width = layer->Width();
      portrait.height = layer->Height();
      break;
    }
  }
  return ComposeSheet(save.tables, portrait, save.request, save.watermark);
}

void SaveAnimatedSheet(const AnimationSave& save, const std::string& fileName,
                       AnimationFormat format, const SaveProgress& progress) {
  // Nothing is created before every frame is known to show.
  save.frames.CheckFramesOnScreen(save.timeline);
  AtomicFileWriter file(fileName);
  EncodeAnimatedSheet(
      save, format, [&file](std::span<const std::uint8_t> bytes) { file.Write(bytes); }, progress);
  file.Commit();
}

void EncodeAnimatedSheet(const AnimationSave& save, AnimationFormat format, const ByteSink& sink,
                         const SaveProgress& progress) {
  EncodeAnimatedSheet(
      save.timeline, [&save](const State& state) { return ComposeStateSheet(save, state); }, format,
      sink, progress);
}

}  // namespace dyeloom::animation
