// The 32-bit surface: sizing, filling from bitmaps and back, the portrait
// stretch and the watermark blend.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/Error.h"
#include "graphics/Bitmap.h"
#include "graphics/Surface32.h"
#include "tests/support/ImageFixtures.h"

namespace dyeloom {
namespace {

std::uint8_t Alpha(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 24); }
std::uint8_t Red(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 16); }

// A full palette whose colours tell the index apart, and indices that differ
// from pixel to pixel in both directions.
Bitmap MakeIndexedPortrait(int width, int height) {
  Bitmap b(width, height, PixelFormat::Bpp8);
  b.Palette().resize(256);
  for (int i = 0; i < 256; ++i) {
    b.Palette()[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                static_cast<std::uint8_t>(255 - i),
                                                static_cast<std::uint8_t>(i * 7)};
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.Row(y)[x] = static_cast<std::uint8_t>(x * 3 + y * 17);
  }
  return b;
}

std::uint32_t PaletteColour(const Bitmap& b, int x, int y) {
  const Rgb c = b.Palette()[b.Row(y)[x]];
  return PackArgb(0, c.r, c.g, c.b);
}

TEST(Surface32, EverySizeChangeGivesAZeroFilledBuffer) {
  Surface32 s(4, 3);
  for (auto& p : s.Pixels()) p = 0xFFFFFFFF;
  s.SetSize(5, 2);
  ASSERT_EQ(s.Pixels().size(), 10u);
  for (auto p : s.Pixels()) EXPECT_EQ(p, 0u);
  for (auto& p : s.Pixels()) p = 0x12345678;
  s.SetSize(5, 2);
  for (auto p : s.Pixels()) EXPECT_EQ(p, 0u);
}

TEST(Surface32, RefusesAbsurdSizesAndKeepsItsPixels) {
  struct Case {
    int width, height;
  };
  for (const Case c :
       {Case{-1, 10}, Case{10, -1}, Case{70000, 1}, Case{60000, 60000}, Case{4096, 4096}}) {
    Surface32 s(2, 2);
    s.Pixels()[0] = 7;
    EXPECT_THROW(s.SetSize(c.width, c.height), GraphicsError) << c.width << " x " << c.height;
    EXPECT_EQ(s.Width(), 2);
    EXPECT_EQ(s.Pixels()[0], 7u);
  }
}

TEST(Surface32, FromBitmapKeepsStoredAlphaAndMakesOtherDepthsOpaque) {
  Bitmap rgba(2, 1, PixelFormat::Bpp32);
  const std::uint8_t bytes[] = {200, 100, 50, 10, 1, 2, 3, 0};
  std::copy(std::begin(bytes), std::end(bytes), rgba.Row(0));
  const Surface32 a = Surface32::FromBitmap(rgba);
  ASSERT_EQ(a.Width(), 2);
  EXPECT_EQ(a.Pixel(0, 0), PackArgb(10, 200, 100, 50));  // not premultiplied
  EXPECT_EQ(a.Pixel(1, 0), PackArgb(0, 1, 2, 3));

  Bitmap rgb(1, 1, PixelFormat::Bpp24);
  rgb.Row(0)[0] = 9, rgb.Row(0)[1] = 8, rgb.Row(0)[2] = 7;
  EXPECT_EQ(Surface32::FromBitmap(rgb).Pixel(0, 0), PackArgb(255, 9, 8, 7));

  Bitmap indexed(2, 1, PixelFormat::Bpp8);
  indexed.Palette() = {{10, 20, 30}};
  indexed.Row(0)[0] = 0;
  indexed.Row(0)[1] = 5;  // beyond the palette
  const Surface32 i = Surface32::FromBitmap(indexed);
  EXPECT_EQ(i.Pixel(0, 0), PackArgb(255, 10, 20, 30));
  EXPECT_EQ(i.Pixel(1, 0), PackArgb(255, 0, 0, 0));

  EXPECT_TRUE(Surface32::FromBitmap(Bitmap()).Empty());
}

TEST(Surface32, StretchOfAPortraitDoublesIntoBlocksOrCopiesExactly) {
  const Bitmap portrait = MakeIndexedPortrait(95, 95);
  Surface32 s(285, 190);
  s.StretchDraw(portrait, {0, 0, 190, 190});
  s.StretchDraw(portrait, {190, 0, 285, 95});
  for (int y = 0; y < 190; ++y) {
    for (int x = 0; x < 190; ++x) {
      ASSERT_EQ(s.Pixel(x, y), PaletteColour(portrait, x / 2, y / 2)) << x << "," << y;
    }
  }
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      ASSERT_EQ(s.Pixel(190 + x, y), PaletteColour(portrait, x, y)) << x << "," << y;
    }
  }
  for (int y = 95; y < 190; ++y) {
    for (int x = 190; x < 285; ++x) ASSERT_EQ(s.Pixel(x, y), 0u);
  }
}

TEST(Surface32, StretchScalesOtherSizesByWholePixels) {
  struct Case {
    int srcW, srcH, dstW, dstH;
  };
  for (const Case c : {Case{101, 101, 190, 190}, Case{101, 89, 95, 95}, Case{89, 101, 190, 190},
                       Case{3, 2, 7, 5}}) {
    const Bitmap portrait = MakeIndexedPortrait(c.srcW, c.srcH);
    Surface32 s(c.dstW + 4, c.dstH + 4);
    s.StretchDraw(portrait, {2, 2, 2 + c.dstW, 2 + c.dstH});
    for (int j = 0; j < c.dstH; ++j) {
      for (int i = 0; i < c.dstW; ++i) {
        ASSERT_EQ(s.Pixel(2 + i, 2 + j),
                  PaletteColour(portrait, i * c.srcW / c.dstW, j * c.srcH / c.dstH))
            << c.srcW << "x" << c.srcH << " at " << i << "," << j;
      }
    }
    EXPECT_EQ(s.Pixel(1, 1), 0u);
    EXPECT_EQ(s.Pixel(2 + c.dstW, 2 + c.dstH), 0u);
  }
}

// A whole factor makes every pixel a factor x factor block of its colour
// (laid over black by its alpha), whatever the depth: the areas picture is
// enlarged so, and back as a 24-bit bitmap it keeps those colours.
TEST(Surface32, StretchByAWholeFactorMakesEveryPixelAWholeBlock) {
  struct Case {
    Bitmap picture;
    int factor;
  };
  Bitmap nibbles(3, 2, PixelFormat::Bpp4);
  nibbles.Palette() = test::MakePalette(16);
  for (int y = 0; y < 2; ++y) nibbles.Row(y)[0] = static_cast<std::uint8_t>(0x3A + 0x51 * y);
  const Case cases[] = {
      {test::MakeTrueColorBitmap(5, 4, false), 1},
      {test::MakeTrueColorBitmap(5, 4, false), 3},
      {test::MakeTrueColorBitmap(2, 6, true), 8},
      {test::MakeIndexedBitmap(7, 3), 2},
      {nibbles, 4},
  };
  for (const Case& c : cases) {
    const int width = c.picture.Width() * c.factor, height = c.picture.Height() * c.factor;
    Surface32 large(width, height);
    large.StretchDraw(c.picture, {0, 0, width, height});
    const Bitmap back = large.ToBitmap24();
    ASSERT_EQ(back.Format(), PixelFormat::Bpp24);
    ASSERT_EQ(back.Width(), width);
    ASSERT_EQ(back.Height(), height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgb shown = LaidOverBlack(c.picture.ColorAt(x / c.factor, y / c.factor));
        ASSERT_EQ(large.Pixel(x, y), PackArgb(0, shown.r, shown.g, shown.b))
            << "factor " << c.factor << " at " << x << "," << y;
        ASSERT_EQ(back.ColorAt(x, y), (Rgba{shown.r, shown.g, shown.b, 255}));
      }
    }
  }
  // Beyond the limits the surface is refused before anything is drawn.
  EXPECT_THROW(Surface32(2000 * 40, 1), GraphicsError);
}

TEST(Surface32, StretchIndexBeyondThePaletteIsBlackAndClipsToTheSurface) {
  Bitmap b(2, 1, PixelFormat::Bpp8);
  b.Palette() = {{255, 255, 255}};
  b.Row(0)[0] = 0;
  b.Row(0)[1] = 200;
  Surface32 s(3, 2);
  for (auto& p : s.Pixels()) p = 0xFF0000FF;
  // The rectangle hangs over the left and right edges; the visible part keeps
  // the mapping of the whole rectangle.
  s.StretchDraw(b, {-1, 0, 3, 1});
  EXPECT_EQ(s.Pixel(0, 0), PackArgb(0, 255, 255, 255));
  EXPECT_EQ(s.Pixel(1, 0), PackArgb(0, 0, 0, 0));
  EXPECT_EQ(s.Pixel(2, 0), PackArgb(0, 0, 0, 0));
  EXPECT_EQ(s.Pixel(0, 1), 0xFF0000FFu);
  s.StretchDraw(b, {10, 10, 20, 20});  // wholly outside
  s.StretchDraw(b, {2, 0, 2, 1});      // empty rectangle
  s.StretchDraw(Bitmap(), {0, 0, 3, 2});
  EXPECT_EQ(s.Pixel(0, 1), 0xFF0000FFu);
}

TEST(Surface32, BlendFollowsTheIntegerFormulaOnAllFourChannels) {
  struct Case {
    std::uint32_t dst, src, expected;
  };
  const Case cases[] = {
      // alpha 128 black over red 200: red becomes 100, alpha 0 becomes 64
      {PackArgb(0, 200, 0, 0), PackArgb(128, 0, 0, 0), PackArgb(64, 100, 0, 0)},
      // alpha 0 leaves the sheet exactly as it was
      {PackArgb(17, 1, 2, 3), PackArgb(0, 255, 255, 255), PackArgb(17, 1, 2, 3)},
      // alpha 255 replaces all four channels
      {PackArgb(0, 9, 9, 9), PackArgb(255, 10, 20, 30), PackArgb(255, 10, 20, 30)},
      // alpha 1 and 254: the rounding of the formula, no shortcut
      {PackArgb(0, 255, 0, 100), PackArgb(1, 0, 255, 0), PackArgb(0, 254, 1, 100)},
      {PackArgb(0, 255, 0, 100), PackArgb(254, 0, 255, 0), PackArgb(252, 2, 253, 1)},
      // the sheet's own alpha takes no part in the colour result
      {PackArgb(255, 90, 90, 90), PackArgb(27, 0, 0, 0), PackArgb(231, 81, 81, 81)},
  };
  for (const Case& c : cases) {
    Surface32 sheet(1, 1);
    sheet.Pixels()[0] = c.dst;
    Surface32 mark(1, 1);
    mark.Pixels()[0] = c.src;
    sheet.DrawBlended(mark, {0, 0, 1, 1});
    EXPECT_EQ(sheet.Pixel(0, 0), c.expected) << std::hex << c.dst << " under " << c.src;
  }
}

TEST(Surface32, BlendMatchesTheFormulaForEveryAlphaAndChannelValue) {
  // For each watermark alpha, every pair of sheet and watermark values meets
  // in the red and green channels; the alpha channel blends Fa itself.
  for (std::uint32_t fa = 0; fa < 256; ++fa) {
    Surface32 sheet(256, 256);
    Surface32 mark(256, 256);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        const auto ux = static_cast<std::uint8_t>(x), uy = static_cast<std::uint8_t>(y);
        sheet.Row(y)[x] = PackArgb(ux, ux, uy, 0);
        mark.Row(y)[x] = PackArgb(static_cast<std::uint8_t>(fa), uy, ux, 0);
      }
    }
    sheet.DrawBlended(mark, {0, 0, 256, 256});
    const auto formula = [fa](std::uint32_t d, std::uint32_t f) {
      if (fa == 0) return d;
      if (fa == 255) return f;
      return ((256 - fa) * d + fa * f + 128) / 256;
    };
    for (std::uint32_t y = 0; y < 256; ++y) {
      for (std::uint32_t x = 0; x < 256; ++x) {
        const std::uint32_t p = sheet.Pixel(static_cast<int>(x), static_cast<int>(y));
        const std::uint32_t expected =
            (formula(x, fa) << 24) | (formula(x, y) << 16) | (formula(y, x) << 8) | formula(0, 0);
        ASSERT_EQ(p, expected) << "alpha " << fa << " at " << x << "," << y;
      }
    }
  }
}

TEST(Surface32, BlendTakesEachPixelsOwnAlpha) {
  // Neighbouring watermark pixels of one run with different alphas, among
  // them 0 and 255, over different sheet pixels: no pixel may blend by a
  // neighbour's alpha, whether it falls in a group of four or in the tail.
  constexpr int kPixels = 11;
  Surface32 sheet(kPixels, 1);
  Surface32 mark(kPixels, 1);
  const std::uint8_t alphas[kPixels] = {0, 255, 27, 169, 1, 254, 128, 90, 255, 0, 64};
  for (int x = 0; x < kPixels; ++x) {
    const auto v = static_cast<std::uint8_t>(x * 23 + 7);
    sheet.Row(0)[x] = PackArgb(v, static_cast<std::uint8_t>(255 - v), v, 200);
    mark.Row(0)[x] = PackArgb(alphas[x], static_cast<std::uint8_t>(v / 2), 255, 0);
  }
  const Surface32 before = sheet;
  sheet.DrawBlended(mark, {0, 0, kPixels, 1});
  for (int x = 0; x < kPixels; ++x) {
    const std::uint32_t d = before.Pixel(x, 0), f = mark.Pixel(x, 0), fa = alphas[x];
    std::uint32_t expected = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const std::uint32_t dc = (d >> shift) & 0xFF, fc = (f >> shift) & 0xFF;
      const std::uint32_t channel = fa == 255 ? fc : ((256 - fa) * dc + fa * fc + 128) / 256;
      expected |= channel << shift;
    }
    EXPECT_EQ(sheet.Pixel(x, 0), expected) << "pixel " << x << ", alpha " << fa;
  }
}

// A watermark whose red channel names its column and green its row, at a
// fixed alpha, so the result shows which watermark pixel reached where.
Surface32 CoordinateMark(int width, int height) {
  Surface32 mark(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      mark.Row(y)[x] = PackArgb(255, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0);
    }
  }
  return mark;
}

TEST(Surface32, BlendMapsWatermarkPixelsByTheFloatRatio) {
  struct Case {
    int markW, markH, rectW, rectH;
    int i, j;         // offset in the rectangle
    int column, row;  // watermark pixel expected there
  };
  const Case cases[] = {
      {190, 190, 190, 190, 189, 57, 189, 57},  // equal sizes: one to one
      {190, 190, 95, 95, 1, 94, 2, 188},       // halved: every second column and row
      {190, 190, 95, 95, 47, 3, 94, 6},
      {95, 95, 190, 190, 189, 188, 94, 94},  // doubled: 2 x 2 blocks
      {95, 95, 190, 190, 1, 3, 0, 1},
      // 2/50 held as a float is just below 0.04, so offset 25 still takes column 0
      {2, 2, 50, 50, 25, 26, 0, 1},
      {3, 1, 190, 95, 189, 94, 2, 0},
  };
  for (const Case& c : cases) {
    Surface32 sheet(c.rectW + 10, c.rectH + 10);
    sheet.DrawBlended(CoordinateMark(c.markW, c.markH), {10, 10, 10 + c.rectW, 10 + c.rectH});
    const std::uint32_t p = sheet.Pixel(10 + c.i, 10 + c.j);
    EXPECT_EQ(Red(p), c.column) << c.markW << " onto " << c.rectW << " at " << c.i;
    EXPECT_EQ(static_cast<int>((p >> 8) & 0xFF), c.row) << c.markH << " onto " << c.rectH;
    EXPECT_EQ(sheet.Pixel(9, 9), 0u);
  }
}

TEST(Surface32, BlendClipsToTheSheetAndAnEmptyWatermarkDrawsNothing) {
  Surface32 sheet(285, 190);
  const Surface32 mark = CoordinateMark(95, 95);
  // Column three of the grid lies beyond a 285-wide sheet.
  sheet.DrawBlended(mark, {380, 0, 475, 95});
  sheet.DrawBlended(mark, {-50, -50, 45, 45});
  sheet.DrawBlended(Surface32(), {0, 0, 190, 190});
  EXPECT_EQ(sheet.Pixel(0, 0), PackArgb(255, 50, 50, 0));
  EXPECT_EQ(sheet.Pixel(44, 44), PackArgb(255, 94, 94, 0));
  EXPECT_EQ(sheet.Pixel(45, 45), 0u);
  EXPECT_EQ(Alpha(sheet.Pixel(284, 0)), 0);
}

}  // namespace
}  // namespace dyeloom
