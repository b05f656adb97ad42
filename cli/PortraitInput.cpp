#include "cli/PortraitInput.h"

#include "core/Error.h"
#include "formats/Fox5Graphic.h"
#include "graphics/PortraitRules.h"

namespace dyeloom::cli {

std::unique_ptr<Bitmap> LoadPortrait(const std::string& fileName, int frame) {
  // A size outside the portrait range is refused from the file's header,
  // before any pixel is decoded; the picture is then empty.
  std::unique_ptr<Bitmap> picture = LoadPortraitFile(fileName).picture;
  if (auto* frames = dynamic_cast<TFox5Graphic*>(picture.get())) {
    if (frame != frames->Frame()) frames->SelectFrame(frame);
  } else if (frame != 1) {
    throw Error("There is no frame " + std::to_string(frame) + ": the portrait has 1 frame");
  }
  // The rules look at what the reader made (a FOX5 frame may be 32-bit).
  const std::string_view refusal = PortraitRefusal(*picture);
  if (!refusal.empty()) throw Error(std::string(refusal));
  return picture;
}

}  // namespace dyeloom::cli
