// Arbitrary bytes as a colour code: decode over the embedded table, recolour
// a small bitmap holding every index, and shade a 32-bit frame holding every
// green value the shading reads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/Bitmap.h"
#include "recolor/Recolor.h"
#include "recolor/Shading.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const dyeloom::TQuarnINIv2* tables = [] {
    auto* t = new dyeloom::TQuarnINIv2;
    t->LoadFromBytes(dyeloom::resources::AsText(dyeloom::resources::RemapTable()));
    return t;
  }();
  const std::string code(reinterpret_cast<const char*>(data), size);
  dyeloom::Bitmap bitmap(16, 17, dyeloom::PixelFormat::Bpp8);
  for (std::size_t i = 0; i < bitmap.Pixels().size(); ++i) {
    bitmap.Pixels()[i] = static_cast<std::uint8_t>(i);
  }
  dyeloom::RemapBitmap(*tables, bitmap, code);  // the embedded table never fails to convert
  dyeloom::TColormap map;
  dyeloom::BuildColormap(*tables, code, map);
  if (map.size() > 66) __builtin_trap();  // ten disjoint categories, 66 sources in all

  dyeloom::Bitmap frame(256, 2, dyeloom::PixelFormat::Bpp32);
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 2; ++y) {
      std::uint8_t* p = frame.Row(y) + 4 * x;
      p[0] = static_cast<std::uint8_t>(255 - x);
      p[1] = static_cast<std::uint8_t>(x);
      p[2] = static_cast<std::uint8_t>(y);  // row 1: blue 1, never shaded
      p[3] = 200;
    }
  }
  dyeloom::RecolourPortrait(*tables, frame, code, true);
  for (int x = 0; x < 256; ++x) {
    if (frame.Row(0)[4 * x + 3] != 200) __builtin_trap();  // alpha is always kept
  }
  return 0;
}
