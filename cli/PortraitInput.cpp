#include "cli/PortraitInput.h"

#include <utility>

#include "core/Error.h"
#include "graphics/PortraitRules.h"

namespace dyeloom::cli {

std::unique_ptr<Bitmap> LoadPortrait(const std::string& fileName, int frame) {
  // A size outside the portrait range is refused from the file's header,
  // before any pixel is decoded.
  PortraitLoad load = LoadPortraitFile(fileName, frame);
  if (!load.refusal.empty()) throw Error(std::string(load.refusal));
  return std::move(load.picture);
}

}  // namespace dyeloom::cli
