#pragma once
// The remap areas of a portrait: which colour group each pixel belongs to,
// as a picture of flat colours and a count per area, so an artist sees at a
// glance whether every pixel landed in the right group. The window's Remap
// Areas and dyeloom-cli areas both use this; each shows the picture at its
// own scale (graphics/Surface32 stretches, the window zooms).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Bitmap.h"

namespace dyeloom {

class TQuarnINIv2;

// Every pixel falls in exactly one area. The order is the legend's.
enum class RemapArea : std::uint8_t {
  Fur,
  Markings,
  Hair,
  Eyes,
  Badge,
  Vest,
  Bracers,
  Cape,
  Boots,
  Trousers,
  Wings,
  Accent,
  FurMarkings,    // 32-bit remap pixels of green 16 to 20
  FurHair,        // 21 to 25
  FurWings,       // 26 to 30
  MarkingsHair,   // 31 to 35
  MarkingsWings,  // 36 to 40
  HairWings,      // 41 to 45
  Outline,
  NoGroup,  // remap pixels of a green value that names nothing: shown grey
  Fixed,    // no code changes them
  Transparent,
};
inline constexpr std::size_t kRemapAreaCount = 22;

// The area's name in the window's legend: "Fur" ... "Accent",
// "Fur-Markings", "Fur-Hair", "Fur-Wings", "Markings-Hair",
// "Markings-Wings", "Hair-Wings", "Outline", "No group", "Fixed",
// "Transparent".
std::string_view RemapAreaLabel(RemapArea area);
// The area's token in dyeloom-cli's legend, which scripts read: the label
// for a group or a blend; "outline", "no-group", "fixed", "transparent".
std::string_view RemapAreaToken(RemapArea area);

// The colours an area's pixels take in the areas picture: one for a group,
// the outline, no group and transparent; one per colour step for a blend
// (by green value from the blend's first), drawn between its two groups'
// colours as a 32-bit frame's blends are shaded; none for fixed pixels,
// which keep a quarter of their own colour.
std::span<const Rgb> RemapAreaColors(RemapArea area);

struct RemapAreas {
  // The portrait's size, 24 bits: each pixel in its area's colour.
  Bitmap picture;
  // Pixels per area, indexed by RemapArea.
  std::array<int, kRemapAreaCount> counts{};

  int Count(RemapArea area) const { return counts[static_cast<std::size_t>(area)]; }
};

// The areas of a portrait (an 8-bit one by its indices; a 32-bit one by its
// pixels when `remappable`, else every pixel fixed or transparent). Fixed
// pixels show their own colour laid over black by alpha, as on the sheet,
// each channel divided by 4. A table value that is not a number raises
// ConvertError.
RemapAreas ComputeRemapAreas(const TQuarnINIv2& tables, const Bitmap& portrait, bool remappable);
// The same with the remappability asked of the picture (Bitmap::Remappable).
RemapAreas ComputeRemapAreas(const TQuarnINIv2& tables, const Bitmap& portrait);

// The areas the legend lists, in legend order: every area with pixels but
// transparent.
std::vector<RemapArea> LegendAreas(const RemapAreas& areas);
// The legend as dyeloom-cli prints it: "TOKEN COUNT" per listed area.
std::string LegendText(const RemapAreas& areas);

}  // namespace dyeloom
