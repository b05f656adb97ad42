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
  image_ = image ? *image : (first_ ? 0 : image_ + 1);
  first_ = false;
  if (chosen_) return;
  if ((purpose_ & (kShadowSprite | kMarkupSprite)) != 0 || image_ < 1) return;
  choice_.image = std::min(image_, kLargestStoredImage);
  choice_.purpose = purpose_ & 0xFF;
  chosen_ = true;
}

void PortraitChoice::Offer(Shape&& shape) {
  if (shape.frames.empty()) return;
  const bool portrait = shape.purpose == kPortraitPurpose;
  const std::size_t tier = portrait ? (shape.ratioOneToOne ? 0 : 1) : 2;
  // Only the first of each tier counts, and only while no better one is known.
  for (std::size_t better = 0; better < tier; ++better) {
    if (first_[better]) return;
  }
  if (!first_[tier]) first_[tier] = std::move(shape);
}

const Shape* PortraitChoice::Chosen() const {
  for (const auto& shape : first_) {
    if (shape) return &*shape;
  }
  return nullptr;
}

}  // namespace dyeloom::fox5
