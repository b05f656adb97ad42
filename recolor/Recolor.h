#pragma once
// Decoding a colour code into a colour map through the remap table, and
// recolouring an 8-bit bitmap's indices by it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recolor/ColorCode.h"

namespace dyeloom {

class Bitmap;
class TQuarnINIv2;

// The colour index that decoding uses for each category, in category order.
// A code starting with neither "t" nor "w" (exact byte) gives the default
// code's indices; a "w" code's ten category characters decode as a "t"
// code's. A category whose character is missing, in a code of fewer than ten
// characters after the "t", is decoded as index 0, as a character without a
// colour name would be.
std::array<int, kCategoryNames.size()> CodeIndices(std::string_view code);
// The index of each of the twelve colours of kColorNames: a "w" code's
// Wings and Accent are its 11th and 12th characters after the "w" (missing:
// 0); every other code has Wings = Accent = 0. Later characters are unread.
std::array<int, kColorNames.size()> CodeColorIndices(std::string_view code);

// The colour name a category's index selects, falling back to the category's
// index 0 when the index has no name (or an empty one); empty text when
// neither has a name.
std::string ResolveColorName(const TQuarnINIv2& tables, std::string_view category, int index);

// The source indices of a category (0 to 9, code order) in the remap table:
// the keys of the colour section its colour 0 names, ascending, those outside
// 0 to 255 left out. Empty for a category the table lacks. A key that is not
// a number raises ConvertError.
std::vector<int> CategorySourceIndices(const TQuarnINIv2& tables, int category);

// The map for the code (a code starting with neither "t" nor "w" decodes as
// the default; Wings and Accent play no part in it).
void BuildColormap(const TQuarnINIv2& tables, std::string_view code, TColormap& map);
// Adds one category's entries for a colour index to the map.
void AddCategoryMap(const TQuarnINIv2& tables, std::string_view category, int index,
                    TColormap& map);
// What recolouring by the code does to each of the 256 pixel values: the
// value a pixel of that value becomes (itself for an empty code). A table
// value that is not a number raises ConvertError.
std::array<std::uint8_t, 256> RemapLookup(const TQuarnINIv2& tables, const std::string& code);
// Recolours an 8-bit indexed bitmap in place; nothing happens for an empty
// code or another pixel format. A table value that is not a number raises
// ConvertError before any pixel changes.
void RemapBitmap(const TQuarnINIv2& tables, Bitmap& bitmap, const std::string& code);

}  // namespace dyeloom
