/*
 * Supplies one shared remap table, a synthetic portrait and a recoloured copy of a portrait, so
 * that tests can compare before and after.
 */
#include "tests/support/RecolorFixtures.h"

#include <cstdint>

#include "recolor/Recolor.h"
#include "resources/Resources.h"

namespace dyeloom::test {

const TQuarnINIv2& EmbeddedTables() {
  // The reference is bound only after loading, so no caller sees a half-filled table.
  static const TQuarnINIv2& tables = []() -> const TQuarnINIv2& {
    static TQuarnINIv2 t;
    t.LoadFromBytes(resources::AsText(resources::RemapTable()));
    return t;
  }();
  return tables;
}

Bitmap MakeDistinctPortrait(int width, int height) {
  Bitmap b(width, height, PixelFormat::Bpp8);
  b.Palette().resize(256);
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    // The first value alone keeps entries distinct; the others wrap or mirror it: index 40 gives
    // {40, 215, 24}.
    b.Palette()[static_cast<std::size_t>(i)] = {v, static_cast<std::uint8_t>(255 - v),
                                                static_cast<std::uint8_t>(v * 7)};
  }
  for (int y = 0; y < height; ++y) {
    // Wraps modulo 256: x 11, y 14 gives 271, stored as 15.
    for (int x = 0; x < width; ++x) b.Row(y)[x] = static_cast<std::uint8_t>(x * 3 + y * 17);
  }
  return b;
}

Bitmap Recoloured(const Bitmap& portrait, const std::string& code) {
  Bitmap copy = portrait;
  RemapBitmap(EmbeddedTables(), copy, code);
  return copy;
}

}  // namespace dyeloom::test
