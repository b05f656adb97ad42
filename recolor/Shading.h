#pragma once
// Recolouring a 32-bit frame. Its remappable pixels carry their recolouring
// in the pixel itself: G names the colour (or a blend of two), R the shade
// from dark to light. Each colour's 256-step ramp is built from the eight
// shades the remap table gives it in the game palette, so a 32-bit portrait
// follows the same colour choices as an 8-bit one.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Bitmap.h"
#include "recolor/ColorCode.h"

namespace dyeloom {

class TQuarnINIv2;

using ShadeRamp = std::array<Rgb, 256>;

// The green value that marks each colour's remappable pixels, in kColorNames
// order. Greens 16 to 47 blend two colours, 255 marks the outline.
inline constexpr std::array<std::uint8_t, kColorNames.size()> kColorGreen = {15, 4, 13, 3,  1,  6,
                                                                             9,  2, 14, 12, 10, 7};

// The twelve ramps of one code (kColorNames order) and the pixel table built
// from them. An empty code shades every colour by its own eight shades; a
// code starting with neither "t" nor "w" shades as the default code. A table
// value that is not a number raises ConvertError.
class FrameShading {
 public:
  FrameShading(const TQuarnINIv2& tables, std::string_view code);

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
