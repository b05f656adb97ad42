#pragma once
// Recolouring a 32-bit frame. Its remappable pixels carry their recolouring
// in the pixel itself: G names the colour (or a blend of two), R the shade
// from dark to light. A code shades each colour by the game's gradient of
// its colour (recolor/Gradients); without a code each colour's ramp is built
// from its own eight shades in the game palette.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Bitmap.h"
#include "recolor/ColorCode.h"
#include "recolor/Gradients.h"

namespace dyeloom {

class TQuarnINIv2;

// The green value that marks each colour's remappable pixels, in kColorNames
// order. Greens 16 to 45 blend two colours, 255 marks the outline.
inline constexpr std::array<std::uint8_t, kColorNames.size()> kColorGreen = {15, 4, 13, 3,  1,  6,
                                                                             9,  2, 14, 12, 10, 7};

// A blend of two colours in five steps, marked by five greens from `first`.
struct ShadeBlend {
  std::uint8_t first;
  std::size_t a, b;  // kColorNames indices
};
// The six blends in the remap areas' order: Fur-Markings, Fur-Hair,
// Fur-Wings, Markings-Hair, Markings-Wings, Hair-Wings.
inline constexpr unsigned kBlendSteps = 5;
inline constexpr std::array<ShadeBlend, 6> kShadeBlends = {
    {{16, 0, 1}, {21, 0, 2}, {26, 0, 10}, {31, 1, 2}, {36, 1, 10}, {41, 2, 10}}};
// Step k (0 to 4) of a blend of channel values a and b: five sixths of a at
// the first step, five sixths of b at the last.
constexpr std::uint8_t BlendStep(unsigned a, unsigned b, unsigned k) {
  return static_cast<std::uint8_t>((a * (kBlendSteps - k) + b * (k + 1) + 3) / 6);
}

// The twelve ramps of one code (kColorNames order) and the pixel table built
// from them. An empty code shades every colour by its own eight shades; a
// code starting with neither "t" nor "w" shades as the default code.
class FrameShading {
 public:
  explicit FrameShading(std::string_view code);

  const ShadeRamp& Ramp(std::size_t color) const { return ramps_[color]; }
  // The colour a remappable pixel of these red and green values becomes.
  Rgb Shade(std::uint8_t red, std::uint8_t green) const {
    return table_[std::size_t{rowOf_[green]} * 256 + red];
  }
  // Recolours a Bpp32 bitmap in place (alpha kept); other formats are left
  // as they are.
  void Apply(Bitmap& frame) const;

 private:
  std::array<ShadeRamp, kColorNames.size()> ramps_{};
  std::array<std::uint8_t, 256> rowOf_{};
  std::vector<Rgb> table_;  // one row of 256 per distinct pixel rule
};

// Recolours a portrait by a code in place: an 8-bit one as RemapBitmap does
// (nothing for an empty code), a 32-bit one through FrameShading when
// `remappable` (an empty code still shades it), anything else not at all.
void RecolourPortrait(const TQuarnINIv2& tables, Bitmap& portrait, const std::string& code,
                      bool remappable);

}  // namespace dyeloom
