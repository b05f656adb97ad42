#pragma once
// Decoding a colour code into a colour map through the remap table, and
// recolouring an 8-bit bitmap's indices by it.
#include <string>
#include <string_view>

#include "recolor/ColorCode.h"

namespace dyeloom {

class Bitmap;
class TQuarnINIv2;

// The map for the code (a code not starting with "t" decodes as the default).
void BuildColormap(const TQuarnINIv2& tables, std::string code, TColormap& map);
// Adds one category's entries for a colour index to the map.
void AddCategoryMap(const TQuarnINIv2& tables, std::string_view category, int index,
                    TColormap& map);
// Recolours an 8-bit indexed bitmap in place; nothing happens for an empty
// code or another pixel format. A table value that is not a number raises
// ConvertError before any pixel changes.
void RemapBitmap(const TQuarnINIv2& tables, Bitmap& bitmap, const std::string& code);

}  // namespace dyeloom
