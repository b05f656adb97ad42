/*
 * Builds the benchmarks' shared inputs: a remap table parsed on first use and then reused, and a
 * computed portrait made anew per call.
 */
#include "bench/BenchFixtures.h"

#include <cstdint>

#include "resources/Resources.h"

namespace dyeloom::bench {

const TQuarnINIv2& EmbeddedTables() {
  static const TQuarnINIv2* tables = [] {
    auto* t = new TQuarnINIv2;
    t->LoadFromBytes(resources::AsText(resources::RemapTable()));
    return t;
  }();
  return *tables;
}

Bitmap EveryIndexPortrait() {
  Bitmap portrait(95, 95, PixelFormat::Bpp8);
  portrait.Palette().resize(256);
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    portrait.Palette()[static_cast<std::size_t>(i)] = {v, static_cast<std::uint8_t>(255 - v),
                                                       static_cast<std::uint8_t>(v * 5)};
  }
  // The cast keeps the sum modulo 256: the last pixel, 94 * 3 + 94 * 17 = 1880, becomes index 88.
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) portrait.Row(y)[x] = static_cast<std::uint8_t>(x * 3 + y * 17);
  }
  return portrait;
}

}  // namespace dyeloom::bench
