#include "cli/PortraitInput.h"

#include <memory>

#include "core/Error.h"
#include "graphics/PortraitRules.h"

namespace dyeloom::cli {

Bitmap LoadPortrait(const std::string& fileName) {
  PortraitLoad load = LoadPortraitFile(fileName);
  if (!load.refusal.empty()) throw Error(std::string(load.refusal));
  return std::move(*load.picture);
}

}  // namespace dyeloom::cli
