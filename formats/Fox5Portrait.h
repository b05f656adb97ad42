#pragma once
// Which shape of a FOX5 file is the portrait, and which sprite of each frame
// gives the frame's picture.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/AnimationProgram.h"

namespace dyeloom::fox5 {

inline constexpr int kPortraitPurpose = 4;
inline constexpr std::uint16_t kShadowSprite = 0x40;
inline constexpr std::uint16_t kMarkupSprite = 0x80;
inline constexpr std::uint16_t kRemapSprite = 0x20;

// A frame's picture: the image number (from 1; 0 when no sprite qualifies)
// and the low byte of that sprite's purpose. Four bytes, so that a file of
// many frames stays small in memory.
struct FrameChoice {
  std::uint32_t image : 24 = 0;
  std::uint32_t purpose : 8 = 0;
};

// Finds a frame's picture sprite as its sprites come, in list order. A
// sprite without a purpose takes the previous sprite's (0 for the first);
// a sprite without an image number takes the previous sprite's plus 1 (0, no
// image, for the first). The picture is the first sprite that is neither
// shadow nor markup and names an image.
class FrameSprites {
 public:
  void Add(std::optional<std::uint16_t> purpose, std::optional<std::uint16_t> image);
  FrameChoice Choice() const { return choice_; }

 private:
  bool first_ = true;
  bool chosen_ = false;
  std::uint16_t purpose_ = 0;
  std::uint32_t image_ = 0;
  FrameChoice choice_;
};

struct Shape {
  std::optional<std::uint8_t> purpose;
  bool ratioOneToOne = false;  // a shape without a ratio counts as not 1:1
  std::vector<FrameChoice> frames;
  AnimationProgram program;  // the shape's `K` steps; empty without them
};

// Takes the shapes of all objects in file order and keeps the portrait:
// among the shapes of purpose 4 that have a frame, the first of ratio 1:1,
// else the first of them; without any, the first shape that has a frame.
class PortraitChoice {
 public:
  void Offer(Shape&& shape);
  // Null when no shape has a frame.
  const Shape* Chosen() const;

 private:
  // 0: portrait purpose and 1:1; 1: portrait purpose; 2: any shape.
  std::array<std::optional<Shape>, 3> first_;
};

}  // namespace dyeloom::fox5
