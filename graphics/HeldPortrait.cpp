/*
 * Decodes frames on request from one shared copy of a file's bytes. Load returns the outcome as it
 * is, while a Frames loader passes it through UsablePortrait.
 */
#include "graphics/HeldPortrait.h"

#include <utility>

#include "core/Error.h"

namespace dyeloom {

HeldPortrait HeldPortrait::Read(const std::string& fileName) {
  return HeldPortrait(fileName, ReadPortraitFile(fileName));
}

HeldPortrait::HeldPortrait(std::string fileName, std::string bytes)
    : fileName_(std::move(fileName)),
      bytes_(std::make_shared<const std::string>(std::move(bytes))) {}

PortraitLoad HeldPortrait::Load(int frame) const {
  return LoadPortraitBytes(fileName_, *bytes_, frame);
}

HeldPortrait::FrameLoader HeldPortrait::Frames() const {
  // Captures copies of the members, not this, so the loader never refers back to the object.
  return [fileName = fileName_, bytes = bytes_](int frame) {
    return UsablePortrait(LoadPortraitBytes(fileName, *bytes, frame));
  };
}

}  // namespace dyeloom
