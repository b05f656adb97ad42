#include "cli/PortraitInput.h"

#include <memory>

#include "core/Error.h"
#include "graphics/PictureRegistry.h"
#include "graphics/PortraitRules.h"

namespace dyeloom::cli {

Bitmap LoadPortrait(const std::string& fileName) {
  std::unique_ptr<Bitmap> picture = PictureRegistry::Instance().LoadFromFile(fileName);
  if (!picture) picture = std::make_unique<Bitmap>();
  // The rules look at what the reader made (a FOX5 frame may be 32-bit), so
  // they run before the picture becomes a plain bitmap.
  const std::string_view refusal = PortraitRefusal(*picture);
  if (!refusal.empty()) throw Error(std::string(refusal));
  return std::move(*picture);
}

}  // namespace dyeloom::cli
