// What several benchmarks measure on: the embedded remap table and a portrait
// that uses every index.
#pragma once

#include "graphics/Bitmap.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::bench {

// Loaded once, as the program loads it at start.
const TQuarnINIv2& EmbeddedTables();
// 95 x 95, 8 bits: every index occurs, so every category's sources do.
Bitmap EveryIndexPortrait();

}  // namespace dyeloom::bench
