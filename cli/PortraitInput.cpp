#include "cli/PortraitInput.h"

#include <memory>

#include "core/Error.h"
#include "graphics/PictureRegistry.h"
#include "graphics/PortraitRules.h"

namespace dyeloom::cli {

Bitmap LoadPortrait(const std::string& fileName) {
  std::unique_ptr<Bitmap> picture = PictureRegistry::Instance().LoadFromFile(fileName);
  Bitmap portrait = picture ? std::move(*picture) : Bitmap();
  const std::string_view refusal = PortraitRefusal(portrait);
  if (!refusal.empty()) throw Error(std::string(refusal));
  return portrait;
}

}  // namespace dyeloom::cli
