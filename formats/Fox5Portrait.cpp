/*
 * Picks portrait pictures in one pass, without looking back. FrameSprites settles each frame's
 * sprite as sprites arrive; PortraitList then sorts shapes whose frame lists are already filled,
 * since Offer drops a shape without frames. Portraits moves the result out, so it comes after the
 * last Offer.
 */
#include "formats/Fox5Portrait.h"

#include <algorithm>
#include <utility>

namespace dyeloom::fox5 {
namespace {

// Image numbers are stored in 24 bits; anything larger is beyond every image
// list a command block can hold, and stays so when clamped.
constexpr std::uint32_t kLargestStoredImage = 0xFFFFFF;

}  // namespace

void FrameSprites::Add(std::optional<std::uint16_t> purpose, std::optional<std::uint16_t> image) {
  purpose_ = purpose.value_or(purpose_);
  // Skipped sprites count too: after a shadow sprite with image 5, a sprite without a number gets
  // 6.
  image_ = image ? *image : (first_ ? 0 : image_ + 1);
  first_ = false;
  if (chosen_) return;
  if ((purpose_ & (kShadowSprite | kMarkupSprite)) != 0 || image_ < 1) return;
  choice_.image = std::min(image_, kLargestStoredImage);
  choice_.purpose = purpose_ & 0xFF;
  chosen_ = true;
}

void PortraitList::Offer(Shape&& shape) {
  if (shape.frames.empty()) return;
  // An absent purpose also compares unequal, so such a shape can only be the fallback.
  if (shape.purpose != kPortraitPurpose) {
    if (!firstShape_ && oneToOne_.empty() && otherRatios_.empty()) firstShape_ = std::move(shape);
    return;
  }
  firstShape_.reset();
  if (shape.ratioOneToOne) {
    // At most one of the three holders is filled, so Portraits can return the first non-empty one.
    otherRatios_.clear();
    oneToOne_.push_back(std::move(shape));
  } else if (oneToOne_.empty()) {
    otherRatios_.push_back(std::move(shape));
  }
}

std::vector<Shape> PortraitList::Portraits() && {
  if (!oneToOne_.empty()) return std::move(oneToOne_);
  if (!otherRatios_.empty()) return std::move(otherRatios_);
  std::vector<Shape> first;
  if (firstShape_) first.push_back(std::move(*firstShape_));
  return first;
}

std::string_view StateLabel(std::uint8_t state) {
  switch (state & 0x0F) {
    case 1: return "Female";
    case 2: return "Male";
    case 4: return "Unspecified";
    default: return "Portrait";
  }
}

}  // namespace dyeloom::fox5
