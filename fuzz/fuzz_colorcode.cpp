// Arbitrary bytes as a colour code: decode over the embedded table and
// recolour a small bitmap holding every index.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/Bitmap.h"
#include "recolor/Recolor.h"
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
  return 0;
}
