#pragma once
// The colour sweep: one portrait under every colour of one category, for
// artists checking that the portrait's indices are right for each of them.
// Views of 95 x 95 in rows of ten, in colour index order, no watermark. The
// window's Color Sweep and dyeloom-cli sweep both use this.
#include <string>
#include <string_view>

#include "graphics/Surface32.h"
#include "recolor/ColorCode.h"

namespace dyeloom {

class Bitmap;
class TQuarnINIv2;

inline constexpr int kSweepViewSize = 95;
inline constexpr int kSweepViewsPerRow = 10;

// The category (0 to 9, code order) that text names: a category name in any
// letter case ("fur", "Markings") or its number in code order counted from 1
// ("1" is Fur, "10" is Trousers). -1 for anything else.
int FindSweepCategory(std::string_view text);

// The number of colours of a category (0 to 9): the keys of its section in
// the remap table, at most as many as a code character can name; 0 for a
// category outside 0 to 9 or without a section.
int SweepColorCount(const TQuarnINIv2& tables, int category);

// The code of view index: the base code (the default code when the base
// starts with neither "t" nor "w", padded with "#" to ten category characters) with the
// category's character set to the one that names index.
std::string SweepCode(std::string_view baseCode, int category, int index);

// The rectangle of view index on the sheet: row index / 10, column index % 10.
Rect SweepViewRect(int index);

// The whole sweep of a category (0 to 9): one view per colour, each a fresh
// copy of the portrait recoloured by its SweepCode and stretched into its
// cell. 950 wide (95 x count when fewer than ten), 95 x rows high. The
// portrait is recoloured as the preview sheet recolours it (a remappable
// FOX5 frame is shaded); it is not changed. Throws Error for a
// category outside 0 to 9 or one without colours.
Surface32 ComposeSweep(const TQuarnINIv2& tables, const Bitmap& portrait, int category,
                       const std::string& baseCode = std::string(kDefaultColorCode));

}  // namespace dyeloom
