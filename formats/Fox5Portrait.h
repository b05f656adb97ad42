#pragma once
// Which shapes of a FOX5 file are its portraits, and which sprite of each
// frame gives the frame's picture.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/AnimationProgram.h"

namespace dyeloom::fox5 {

inline constexpr int kPortraitPurpose = 4;
inline constexpr std::uint16_t kShadowSprite = 0x40;
inline constexpr std::uint16_t kMarkupSprite = 0x80;
inline constexpr std::uint16_t kRemapSprite = 0x20;

// A frame's picture: the image number (from 1; 0 when no sprite qualifies:
// an empty frame)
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
  std::uint8_t state = 0;      // `s`: for a portrait, its gender in the low four bits
  bool ratioOneToOne = false;  // a shape without a ratio counts as not 1:1
  std::vector<FrameChoice> frames;
  AnimationProgram program;  // the shape's `K` steps; empty without them
};

// Takes the shapes of all objects in file order and keeps the portraits:
// the shapes of purpose 4 that have a frame and the ratio 1:1; when none has
// that ratio, every shape of purpose 4 that has a frame; without any, the
// first shape that has a frame. A file of one portrait set holds one shape
// per gender; smaller and larger copies of them (other ratios) are not
// portraits of their own.
class PortraitList {
 public:
  void Offer(Shape&& shape);
  // In file order; empty when no shape has a frame.
  std::vector<Shape> Portraits() &&;

 private:
  std::vector<Shape> oneToOne_;
  std::vector<Shape> otherRatios_;   // kept only while no 1:1 portrait is known
  std::optional<Shape> firstShape_;  // of any purpose, while no portrait is known
};

// "Female", "Male", "Unspecified" from a state's low four bits (1, 2, 4), and
// "Portrait" for any other.
std::string_view StateLabel(std::uint8_t state);

}  // namespace dyeloom::fox5
