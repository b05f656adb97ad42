/*
 * Passes the kept name and bytes to the portrait functions on each call; no decoded picture is
 * cached, and only Read touches the disk.
 */
#include "graphics/HeldPortrait.h"

#include <utility>

#include "core/Error.h"

namespace dyeloom {

HeldPortrait HeldPortrait::Read(const std::string& fileName) {
  return HeldPortrait(fileName, ReadPortraitFile(fileName));
}

// Copies of this object share the one const buffer, so copying never duplicates the file's bytes.
HeldPortrait::HeldPortrait(std::string fileName, std::string bytes)
    : fileName_(std::move(fileName)),
      bytes_(std::make_shared<const std::string>(std::move(bytes))) {}

std::vector<std::string> HeldPortrait::PortraitLabels() const {
  return PortraitLabelsOf(fileName_, *bytes_);
}

PortraitLoad HeldPortrait::Load(int frame) const {
  return LoadPortraitBytes(fileName_, *bytes_, frame, portrait_);
}

HeldPortrait::FrameLoader HeldPortrait::Frames() const {
  // Captured by value: a loader made while portrait 1 is chosen keeps giving portrait 1 after
  // ChoosePortrait(2).
  return [fileName = fileName_, bytes = bytes_, portrait = portrait_](int frame) {
    return UsablePortrait(LoadPortraitBytes(fileName, *bytes, frame, portrait));
  };
}

}  // namespace dyeloom
