#pragma once
// Shared pieces of the recolouring and preview tests.
#include <string>

#include "graphics/Bitmap.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::test {

// The embedded remap table, loaded once for the whole test run.
const TQuarnINIv2& EmbeddedTables();

// An 8-bit portrait in which every index occurs and whose palette tells all
// 256 indices apart, so any recolouring of any category shows.
Bitmap MakeDistinctPortrait(int width = 95, int height = 95);

// A copy of the portrait recoloured by the code over the embedded table.
Bitmap Recoloured(const Bitmap& portrait, const std::string& code);

}  // namespace dyeloom::test
