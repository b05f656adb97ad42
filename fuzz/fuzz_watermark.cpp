// Arbitrary bytes as a custom watermark PNG: decode, convert, blend onto a
// sheet at the large preview's and a mini-image's size.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Error.h"
#include "graphics/ImageReaders.h"
#include "graphics/Surface32.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dyeloom;
  try {
    const Surface32 mark =
        Surface32::FromBitmap(ReadPng({reinterpret_cast<const char*>(data), size}));
    Surface32 sheet(285, 190);
    sheet.DrawBlended(mark, {0, 0, 190, 190});
    sheet.DrawBlended(mark, {190, 95, 285, 190});
  } catch (const Error&) {
  }
  return 0;
}
