// Reducing a picture to a palette of its own: exact when the colours fit,
// within the error bounds of an animated GIF's frames on many-colour sheets,
// the same palette every time, and the nearest entry as a full scan finds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/MedianCut.h"
#include "preview/Sheet.h"
#include "tests/support/RecolorFixtures.h"

namespace dyeloom {
namespace {

// A remappable 32-bit frame of smooth shades and hard edges.
class ShadedFrame : public Bitmap {
 public:
  // The byte casts wrap, and that makes the hard edges: with seed 77 the first channel at (94, 94)
  // is 188 + 94 + 77 = 359, stored as 103. The fourth byte is 128 on every ninth diagonal and 255
  // elsewhere.
  explicit ShadedFrame(int seed) : Bitmap(95, 95, PixelFormat::Bpp32) {
    for (int y = 0; y < 95; ++y) {
      for (int x = 0; x < 95; ++x) {
        std::uint8_t* p = Row(y) + 4 * x;
        p[0] = static_cast<std::uint8_t>(x * 2 + y + seed);
        p[1] = static_cast<std::uint8_t>(((x + seed) / 8 + y / 12) % 48);
        p[2] = static_cast<std::uint8_t>(x * y / 4);
        p[3] = static_cast<std::uint8_t>((x + y) % 9 == 0 ? 128 : 255);
      }
    }
  }
  bool TrueColourPortrait() const override { return true; }
  bool Remappable() const override { return true; }
};

// A picture of colour noise over a gradient: the hard case for a palette.
std::vector<std::uint32_t> NoisyGradient() {
  std::vector<std::uint32_t> pixels;
  // A fixed start value makes the noise the same on every run. The multiplication wraps as
  // unsigned arithmetic, and the noise comes from the bits above 16 because the low bits of such a
  // generator repeat quickly.
  std::uint32_t state = 12345;
  for (int y = 0; y < 190; ++y) {
    for (int x = 0; x < 300; ++x) {
      state = state * 1103515245u + 12345u;
      const int noise = static_cast<int>((state >> 16) % 24);
      // Green reaches at most 189 + 23 = 212 and fits a byte. Blue can reach 244 + 23 = 267, so it
      // is clamped; wrapping would turn the brightest corner dark.
      pixels.push_back(PackArgb(0, static_cast<std::uint8_t>(x * 255 / 299),
                                static_cast<std::uint8_t>(y + noise),
                                static_cast<std::uint8_t>(std::min(255, (x + y) / 2 + noise))));
    }
  }
  return pixels;
}

// The mean is kept per channel, while worst is the largest difference in any single channel of any
// pixel.
struct Errors {
  std::array<double, 3> mean{};
  int worst = 0;
};

// Maps each pixel to its nearest entry and totals the channel differences in integers, dividing
// only at the end. A pixel 0x102030 matched to {0x12, 0x20, 0x2C} adds 2, 0 and 4. Both pixels and
// palette must be non-empty.
Errors Measure(const std::vector<std::uint32_t>& pixels, const std::vector<Rgb>& palette) {
  const NearestColour nearest(palette);
  Errors e;
  std::array<std::uint64_t, 3> sums{};
  for (std::uint32_t p : pixels) {
    const Rgb& q = palette[nearest.Nearest(p)];
    // The cast to int comes before the subtraction because an unsigned difference would wrap
    // instead of going negative.
    const std::array<int, 3> d = {std::abs(static_cast<int>((p >> 16) & 0xFF) - q.r),
                                  std::abs(static_cast<int>((p >> 8) & 0xFF) - q.g),
                                  std::abs(static_cast<int>(p & 0xFF) - q.b)};
    for (std::size_t c = 0; c < 3; ++c) {
      sums[c] += static_cast<std::uint64_t>(d[c]);
      e.worst = std::max(e.worst, d[c]);
    }
  }
  for (std::size_t c = 0; c < 3; ++c) {
    e.mean[c] = static_cast<double>(sums[c]) / static_cast<double>(pixels.size());
  }
  return e;
}

TEST(MedianCut, ColoursThatFitAreThePaletteItself) {
  const std::vector<std::uint32_t> pixels = {0xFF102030, 0x00102030, 0x00FFFFFF, 0x00000000,
                                             0x12000001};
  // The five pixels hold four colours once the top byte is ignored, listed in ascending order:
  // 0x000000, 0x000001, 0x102030 (seen twice), 0xFFFFFF.
  const std::vector<ColourCount> counts = CountColours(pixels);
  ASSERT_EQ(counts.size(), 4u);  // alpha is not a colour
  EXPECT_EQ(counts[1].rgb, 0x000001u);
  EXPECT_EQ(counts[2].pixels, 2u);
  const std::vector<Rgb> palette = MedianCutPalette(counts, 4);
  EXPECT_EQ(palette, (std::vector<Rgb>{{0, 0, 0}, {0, 0, 1}, {0x10, 0x20, 0x30}, {255, 255, 255}}));
  // A larger limit must not pad the palette, and a limit one below the colour count must still use
  // every entry it is allowed.
  EXPECT_EQ(MedianCutPalette(counts, 256), palette);
  EXPECT_EQ(MedianCutPalette(counts, 3).size(), 3u);
  EXPECT_TRUE(MedianCutPalette({}, 256).empty());
}

TEST(MedianCut, ManyColourSheetsStayWithinTheBounds) {
  std::vector<std::vector<std::uint32_t>> pictures;
  SheetRequest request;
  request.codes = {"t58K#J;;;;;$%#", "w##########5;", "t5", "", "w#5;", "t###K"};
  request.largeRemap = 1;
  request.watermarkMinis = true;
  for (int seed : {0, 30, 77}) {
    pictures.push_back(
        ComposeSheet(test::EmbeddedTables(), ShadedFrame(seed), request, BuiltInWatermark())
            .Pixels());
  }
  pictures.push_back(NoisyGradient());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<ColourCount> counts = CountColours(pictures[i]);
    // Guards the test itself: with 256 colours or fewer the palette would be exact and the error
    // bounds would prove nothing.
    ASSERT_GT(counts.size(), 1000u);
    for (std::size_t size : {std::size_t{256}, std::size_t{255}}) {
      const std::vector<Rgb> palette = MedianCutPalette(counts, size);
      // Entries kept back for colours far from the rest may stay unused.
      EXPECT_LE(palette.size(), size);
      // Up to an eighth may stay unused: 256 - 32 and 255 - 31 both allow no fewer than 224
      // entries.
      EXPECT_GE(palette.size(), size - size / 8);
      const Errors e = Measure(pictures[i], palette);
      for (double mean : e.mean) EXPECT_LE(mean, 4.0);
      EXPECT_LE(e.worst, 48);
      // The same colours give the same palette.
      EXPECT_EQ(MedianCutPalette(counts, size), palette);
    }
  }
}

TEST(MedianCut, NearestEntryIsTheOneAFullScanFinds) {
  std::uint32_t state = 99;
  // Drops the low eight bits of the state, leaving a 24-bit value that serves directly as a
  // colour.
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (std::size_t size : {1u, 2u, 17u, 256u}) {
    std::vector<Rgb> palette;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint32_t v = next();
      palette.push_back({static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v)});
    }
    // The copy sits at the last index, so every query nearest to entry 0 is also a tie with the
    // end of the palette.
    palette.push_back(palette.front());  // a tie: the lower index wins
    const NearestColour nearest(palette);
    for (int k = 0; k < 3000; ++k) {
      const std::uint32_t rgb = next() & 0xFFFFFF;
      std::size_t best = 0;
      int bestDistance = INT32_MAX;
      for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = palette[i].r - static_cast<int>(rgb >> 16);
        const int dg = palette[i].g - static_cast<int>((rgb >> 8) & 0xFF);
        const int db = palette[i].b - static_cast<int>(rgb & 0xFF);
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the first of equal distances, which is the tie rule Nearest
        // is held to. The largest distance, 3 * 255 * 255 = 195075, fits an int easily.
        if (d < bestDistance) {
          bestDistance = d;
          best = i;
        }
      }
      // The top byte is set to show that Nearest disregards it.
      ASSERT_EQ(nearest.Nearest(rgb | 0xAB000000u), best) << size << " " << rgb;
    }
  }
}

}  // namespace
}  // namespace dyeloom
