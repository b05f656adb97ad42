// Writes tests/data/remap-chart.fox: a FOX5 portrait of one 95 x 95 32-bit
// remappable frame that holds every way a code shades a pixel, for the
// tests that compare builds (Windows under Wine, the web module) with the
// Linux dyeloom-cli. Rows 0 to 47 carry green 0 to 47 (every colour, every
// step of every blend, and the greens that name nothing beside them), the
// rows below the outline and greens past the blends; along each row the red
// climbs from 0 to 255. The last column is see-through, the one before it
// half so, and the one before that has blue 7 (kept as it is); the bottom
// row is the outline's marked black 0, 0, 1.
//   make_remap_chart OUTPUT_FILE
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/FileIo.h"
#include "graphics/Bitmap.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"

namespace {

using dyeloom::Bitmap;

constexpr int kSize = 95;

Bitmap Chart() {
  constexpr std::uint8_t kOtherGreens[] = {255, 48, 100, 200, 254};
  Bitmap frame(kSize, kSize, dyeloom::PixelFormat::Bpp32);
  for (int y = 0; y < kSize; ++y) {
    const auto green = static_cast<std::uint8_t>(y < 48 ? y : kOtherGreens[(y - 48) % 5]);
    for (int x = 0; x < kSize; ++x) {
      // Odd rows take the red next to the even rows' own.
      const auto red = static_cast<std::uint8_t>((x * 255 / (kSize - 1)) ^ (y & 1));
      std::uint8_t blue = 0, alpha = 255;
      if (x == kSize - 1) alpha = 0;
      if (x == kSize - 2) alpha = 128;
      if (x == kSize - 3) blue = 7;
      if (y == kSize - 1) {
        dyeloom::test::SetRgba(frame, x, y, 0, 0, 1, alpha);
      } else {
        dyeloom::test::SetRgba(frame, x, y, red, green, blue, alpha);
      }
    }
  }
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_remap_chart OUTPUT_FILE\n");
    return 2;
  }
  try {
    dyeloom::test::Fox5File file =
        dyeloom::test::MakeFox5Portrait({dyeloom::test::Fox5ImageFromBitmap(Chart())});
    // A still picture: no animation program at all.
    file.objects.at(0).shapes.at(0).program.reset();
    const std::string bytes = dyeloom::test::EncodeFox5(file);
    dyeloom::WriteFileAtomically(
        argv[1], {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    std::printf("wrote %s (%zu bytes)\n", argv[1], bytes.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_remap_chart: %s\n", e.what());
    return 1;
  }
  return 0;
}
