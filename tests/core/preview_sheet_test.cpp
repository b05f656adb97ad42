// Composing the preview sheet: its width from the fields, the large preview,
// the mini-images, the watermark over them, and errors that leave no sheet.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/Bitmap.h"
#include "preview/Sheet.h"
#include "recolor/Recolor.h"
#include "recolor/Shading.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/LargePictures.h"
#include "tests/support/RecolorFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

constexpr const char* kDefaultField1 = "t58K#J;;;;;$%#";

using test::Recoloured;

// The palette is read without a range check, so the pixel's index must lie within it. Alpha is 0,
// as in sheet pixels that no watermark has touched.
std::uint32_t Colour(const Bitmap& b, int x, int y) {
  const Rgb c = b.Palette()[b.Row(y)[x]];
  return PackArgb(0, c.r, c.g, c.b);
}

// The blend of one watermark pixel over one sheet pixel, channel by channel.
std::uint32_t Blend(std::uint32_t d, std::uint32_t f) {
  // The weights 256 - fa and fa add up to 256, and 128 rounds to nearest. Black at alpha 128 over
  // a channel of 200 gives (128 x 200 + 0 + 128) / 256 = 100.
  const std::uint32_t fa = f >> 24;
  if (fa == 0) return d;
  // Full alpha needs its own case: the formula would leave 1/256 of the sheet, so black over 255
  // would give 1 instead of 0. The result keeps the watermark's alpha of 255. The case of alpha 0
  // above gives what the formula would give as well.
  if (fa == 255) return f;
  std::uint32_t out = 0;
  // The loop covers the alpha byte too, so a half-transparent watermark leaves alpha on the sheet:
  // 128 over 0 gives 64. A channel cannot exceed 255, so nothing carries into the next one.
  for (int s = 0; s < 32; s += 8) {
    out |= ((((256 - fa) * ((d >> s) & 0xFF) + fa * ((f >> s) & 0xFF) + 128) / 256) << s);
  }
  return out;
}

// Field n is codes[n - 1]. A large of 1 to 6 names the field that recolours the large view, and 0
// leaves it without a code.
SheetRequest Fields(std::array<std::string, 6> codes, int large = 0, bool minis = false) {
  SheetRequest r;
  r.codes = std::move(codes);
  r.largeRemap = large;
  r.watermarkMinis = minis;
  return r;
}

// Compares the whole 32-bit value, so a cell with alpha but no colour would fail too. The right
// and bottom edges are exclusive. The first mismatch leaves this helper, which keeps one wrong
// cell from reporting thousands of pixels.
void ExpectBlack(const Surface32& sheet, const Rect& r) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      ASSERT_EQ(sheet.Pixel(x, y), 0u) << "at " << x << "," << y;
    }
  }
}

// The view at rect is `view` scaled by `scale`, blended with `mark` taking
// every `step`-th watermark pixel (or none when mark is empty).
void ExpectView(const Surface32& sheet, const Rect& rect, const Bitmap& view, int scale,
                const Surface32& mark, int markStep) {
  for (int y = 0; y < rect.Height(); ++y) {
    for (int x = 0; x < rect.Width(); ++x) {
      // Whole-number division repeats view pixels: at scale 2, columns 4 and 5 of the large view
      // both show column 2.
      std::uint32_t expected = Colour(view, x / scale, y / scale);
      // Step 1 suits a watermark as large as the view. On a mini-image a 190-pixel watermark needs
      // step 2, so column 94 takes watermark column 188.
      if (!mark.Empty()) expected = Blend(expected, mark.Pixel(x * markStep, y * markStep));
      ASSERT_EQ(sheet.Pixel(rect.left + x, rect.top + y), expected)
          << "at " << rect.left + x << "," << rect.top + y;
    }
  }
}

TEST(Sheet, WidthFollowsTheRightmostColumnInUse) {
  struct Case {
    std::array<std::string, 6> codes;
    int width;
  };
  // The width is 190 for the large view plus 95 for each column up to the last one in use. Fields
  // 1 and 4 share the first column, 2 and 5 the second, 3 and 6 the third. With no text at all the
  // first column still remains, giving 285.
  const Case cases[] = {
      {{"", "", "", "", "", ""}, 285},   {{"t", "", "", "", "", ""}, 285},
      {{"", "", "", "t", "", ""}, 285},  {{"", "x", "", "", "", ""}, 380},
      {{"", "", "", "", "t", ""}, 380},  {{"", "", "t", "", "", ""}, 475},
      {{"", "", "", "", "", "t"}, 475},  {{"t", "t", "", "t", "", "t"}, 475},
      {{"", " ", "", "", "", ""}, 380},  // a blank is text: the field is not empty
      {{"", "", "", "", "", "  "}, 475},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SheetWidth(c.codes), c.width)
        << '[' << c.codes[0] << '|' << c.codes[1] << '|' << c.codes[2] << '|' << c.codes[3] << '|'
        << c.codes[4] << '|' << c.codes[5] << ']';
  }
}

TEST(Sheet, MiniImagesFormThreeColumnsOfTwoRows) {
  // Field f lies in column (f - 1) % 3 and row (f - 1) / 3. Field 5 has column 1 and row 1, so it
  // starts at 190 + 95 = 285 across and 95 down.
  const std::array<Rect, 6> expected = {Rect{190, 0, 285, 95},   Rect{285, 0, 380, 95},
                                        Rect{380, 0, 475, 95},   Rect{190, 95, 285, 190},
                                        Rect{285, 95, 380, 190}, Rect{380, 95, 475, 190}};
  for (int field = 1; field <= 6; ++field) {
    const Rect r = MiniImageRect(field);
    const Rect& e = expected[static_cast<std::size_t>(field - 1)];
    EXPECT_EQ(r.left, e.left) << field;
    EXPECT_EQ(r.top, e.top) << field;
    EXPECT_EQ(r.right, e.right) << field;
    EXPECT_EQ(r.bottom, e.bottom) << field;
  }
}

TEST(Sheet, StartUpStateGivesWatermarkedLargePreviewAndOneRecolouredMini) {
  const Bitmap portrait = test::MakeDistinctPortrait();
  const Surface32 mark = LoadWatermark("");
  const Surface32 sheet = ComposeSheet(test::EmbeddedTables(), portrait,
                                       Fields({kDefaultField1, "", "", "", "", ""}), mark);
  ASSERT_EQ(sheet.Width(), 285);
  ASSERT_EQ(sheet.Height(), 190);
  // No field is chosen for the large view, so it shows the portrait's own colours at twice the
  // size under the watermark.
  ExpectView(sheet, {0, 0, 190, 190}, portrait, 2, mark, 1);
  const Bitmap mini = Recoloured(portrait, kDefaultField1);
  // If the code changed nothing, the next check would pass even for a mini-image that was never
  // recoloured.
  ASSERT_NE(mini.Pixels(), portrait.Pixels()) << "the code should recolour this portrait";
  // The empty watermark states that the mini-image carries none, since watermarkMinis is off.
  ExpectView(sheet, MiniImageRect(1), mini, 1, Surface32(), 1);
  // Field 4's cell is on the sheet because field 1 shares its column, yet nothing is drawn there.
  ExpectBlack(sheet, {190, 95, 285, 190});
}

TEST(Sheet, EmptyFieldsLeaveTheirCellsBlack) {
  const Bitmap portrait = test::MakeDistinctPortrait();
  const Surface32 none;
  struct Case {
    int field;
    int width;
  };
  // One field from each column, so the three possible widths all occur.
  for (const Case c : {Case{4, 285}, Case{3, 475}, Case{5, 380}}) {
    std::array<std::string, 6> codes{};
    codes[static_cast<std::size_t>(c.field - 1)] = kDefaultField1;
    const Surface32 sheet = ComposeSheet(test::EmbeddedTables(), portrait, Fields(codes), none);
    ASSERT_EQ(sheet.Width(), c.width) << "field " << c.field;
    ExpectView(sheet, MiniImageRect(c.field), Recoloured(portrait, kDefaultField1), 1, none, 1);
    for (int other = 1; other <= 6; ++other) {
      const Rect r = MiniImageRect(other);
      // Cells past the right edge do not exist on the sheet and must not be read: with only field
      // 4 in use the sheet ends at 285, which leaves out fields 2, 3, 5 and 6.
      if (other != c.field && r.right <= sheet.Width()) ExpectBlack(sheet, r);
    }
  }
  // An empty initializer gives six empty codes.
  const Surface32 empty = ComposeSheet(test::EmbeddedTables(), portrait, Fields({}), none);
  ASSERT_EQ(empty.Width(), 285);
  ExpectBlack(empty, {190, 0, 285, 190});
}

TEST(Sheet, LargePreviewTakesTheChosenFieldsRecolouring) {
  const Bitmap portrait = test::MakeDistinctPortrait();
  const Surface32 mark = LoadWatermark("");
  const std::string code = "tO.N/M0L1K2";
  // Field 1 recolours the large preview: the same colours as its mini-image.
  const Surface32 sheet =
      ComposeSheet(test::EmbeddedTables(), portrait, Fields({code, "", "", "", "", ""}, 1), mark);
  ExpectView(sheet, {0, 0, 190, 190}, Recoloured(portrait, code), 2, mark, 1);
  ExpectView(sheet, MiniImageRect(1), Recoloured(portrait, code), 1, Surface32(), 1);

  // Field 2 is chosen but empty: the portrait keeps its own colours.
  const Surface32 unchanged =
      ComposeSheet(test::EmbeddedTables(), portrait, Fields({code, "", "", "", "", ""}, 2), mark);
  ExpectView(unchanged, {0, 0, 190, 190}, portrait, 2, mark, 1);
  // Choosing field 2 for the large view does not widen the sheet; only text in a field does.
  EXPECT_EQ(unchanged.Width(), 285);

  // Field 6 recolours the large one and its own mini-image only.
  const Surface32 six = ComposeSheet(test::EmbeddedTables(), portrait,
                                     Fields({code, "", "", "", "", kDefaultField1}, 6), mark);
  // Fields 1 and 6 hold different codes, so a view that took the wrong field's code would differ.
  ExpectView(six, {0, 0, 190, 190}, Recoloured(portrait, kDefaultField1), 2, mark, 1);
  ExpectView(six, MiniImageRect(1), Recoloured(portrait, code), 1, Surface32(), 1);
  ExpectView(six, MiniImageRect(6), Recoloured(portrait, kDefaultField1), 1, Surface32(), 1);
}

TEST(Sheet, BlankFieldIsRecolouredAsTheDefaultCode) {
  const Bitmap portrait = test::MakeDistinctPortrait();
  const Surface32 sheet = ComposeSheet(test::EmbeddedTables(), portrait,
                                       Fields({"", "", "", " ", "", ""}), Surface32());
  // A single blank is text, so the field gets a mini-image, and its colours must be those of
  // kDefaultColorCode.
  ExpectView(sheet, MiniImageRect(4), Recoloured(portrait, std::string(kDefaultColorCode)), 1,
             Surface32(), 1);
}

TEST(Sheet, WatermarkOnMiniImagesTakesEverySecondPixel) {
  const Bitmap portrait = test::MakeDistinctPortrait();
  const Surface32 mark = LoadWatermark("");
  const Surface32 sheet =
      ComposeSheet(test::EmbeddedTables(), portrait,
                   Fields({kDefaultField1, "", "", "", "t$%&'()*+,-", ""}, 0, true), mark);
  // Field 5 lies in the second column, which gives 190 + 2 x 95.
  ASSERT_EQ(sheet.Width(), 380);
  ExpectView(sheet, {0, 0, 190, 190}, portrait, 2, mark, 1);
  ExpectView(sheet, MiniImageRect(1), Recoloured(portrait, kDefaultField1), 1, mark, 2);
  ExpectView(sheet, MiniImageRect(5), Recoloured(portrait, "t$%&'()*+,-"), 1, mark, 2);
  // A cell without a code gets no watermark either, even when mini-images are watermarked.
  ExpectBlack(sheet, MiniImageRect(2));
  ExpectBlack(sheet, MiniImageRect(4));
}

TEST(Sheet, SmallWatermarkIsDoubledOnTheLargePreviewAndUnscaledOnMinis) {
  const Bitmap portrait = test::MakeDistinctPortrait();
  Surface32 mark(95, 95);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      // Alpha runs through x * 5 + y modulo 256, so it takes the values 0, at (0, 0), and 255, at
      // (51, 0), as well as many between. This exercises the three branches of Blend.
      mark.Row(y)[x] = PackArgb(static_cast<std::uint8_t>((x * 5 + y) % 256), 250,
                                static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    }
  }
  const Surface32 sheet = ComposeSheet(test::EmbeddedTables(), portrait,
                                       Fields({kDefaultField1, "", "", "", "", ""}, 0, true), mark);
  for (int y = 0; y < 190; ++y) {
    for (int x = 0; x < 190; ++x) {
      // Portrait and watermark are both 95 pixels wide, so each of their pixels covers the same 2
      // x 2 block of the large view.
      ASSERT_EQ(sheet.Pixel(x, y), Blend(Colour(portrait, x / 2, y / 2), mark.Pixel(x / 2, y / 2)))
          << x << "," << y;
    }
  }
  // The watermark is already as large as the mini-image, hence step 1.
  ExpectView(sheet, MiniImageRect(1), Recoloured(portrait, kDefaultField1), 1, mark, 1);
}

TEST(Sheet, OtherPortraitSizesAreScaledByWholePixels) {
  // Neither size divides evenly into 190 or 95, and the second has different scales across and
  // down.
  for (const auto& [w, h] : {std::pair{101, 101}, std::pair{89, 101}}) {
    const Bitmap portrait = test::MakeDistinctPortrait(w, h);
    const Surface32 sheet = ComposeSheet(test::EmbeddedTables(), portrait,
                                         Fields({"t", "", "", "", "", ""}), Surface32());
    const Bitmap mini = Recoloured(portrait, "t");
    for (int y = 0; y < 190; ++y) {
      for (int x = 0; x < 190; ++x) {
        // The source column is x * w / 190 rounded down, multiplied before dividing. For w = 101
        // the last column, 189, takes 19089 / 190 = 100, the portrait's last.
        ASSERT_EQ(sheet.Pixel(x, y), Colour(portrait, x * w / 190, y * h / 190)) << x << "," << y;
      }
    }
    for (int y = 0; y < 95; ++y) {
      for (int x = 0; x < 95; ++x) {
        // The mini-image samples the portrait directly and not the large view. For w = 101 its
        // last column, 94, takes 9494 / 95 = 99, so portrait column 100 is not shown.
        ASSERT_EQ(sheet.Pixel(190 + x, y), Colour(mini, x * w / 95, y * h / 95)) << x << "," << y;
      }
    }
  }
}

TEST(Sheet, IndicesBeyondAShortPaletteShowBlackAfterRecolouring) {
  // A portrait whose palette has 40 colours: the codes send many pixels to
  // indices the palette does not have, which show black; every view matches
  // the portrait recoloured pixel by pixel and then looked up.
  Bitmap portrait = test::MakeDistinctPortrait();
  portrait.Palette().resize(40);
  const Surface32 mark = LoadWatermark("");
  // Six filled fields make the sheet 475 wide, and field 3 also recolours the large view.
  const std::array<std::string, 6> codes = {
      kDefaultField1, "t################", "tO.N/M0L1K2", " ", "t", "t$%&'()*+,-"};
  const Surface32 sheet =
      ComposeSheet(test::EmbeddedTables(), portrait, Fields(codes, 3, true), mark);
  // Unlike Colour, this lookup checks the index first, because recoloured pixels may point past
  // the 40 entries.
  const auto colour = [](const Bitmap& b, int x, int y) {
    const std::size_t index = b.Row(y)[x];
    if (index >= b.Palette().size()) return std::uint32_t{0};
    const Rgb c = b.Palette()[index];
    return PackArgb(0, c.r, c.g, c.b);
  };
  const Bitmap large = Recoloured(portrait, codes[2]);
  int black = 0;
  for (int y = 0; y < 190; ++y) {
    for (int x = 0; x < 190; ++x) {
      // The watermark is blended over the black pixels as over any others.
      ASSERT_EQ(sheet.Pixel(x, y), Blend(colour(large, x / 2, y / 2), mark.Pixel(x, y)))
          << x << "," << y;
    }
  }
  for (int field = 1; field <= 6; ++field) {
    const Bitmap mini = Recoloured(portrait, codes[static_cast<std::size_t>(field - 1)]);
    const Rect rect = MiniImageRect(field);
    for (int y = 0; y < 95; ++y) {
      for (int x = 0; x < 95; ++x) {
        const std::uint32_t expected = colour(mini, x, y);
        // The comparison adds 0 or 1. It looks at the colour before the watermark is blended in,
        // as the blend may change the alpha of a black pixel.
        black += expected == 0;
        ASSERT_EQ(sheet.Pixel(rect.left + x, rect.top + y),
                  Blend(expected, mark.Pixel(x * 2, y * 2)))
            << "field " << field << " at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(black, 0);  // the case this test is about did occur
}

TEST(Sheet, ComposingLeavesThePortraitAloneAndRepeatsExactly) {
  const Bitmap portrait = test::MakeDistinctPortrait();
  // A copy made before composing, to compare the portrait with afterwards.
  const Bitmap before = portrait;
  const Surface32 mark = LoadWatermark("");
  const SheetRequest request =
      Fields({kDefaultField1, "t################", "tO.N/M0L1K2", " ", "t", "t$%&"}, 3, true);
  const Surface32 first = ComposeSheet(test::EmbeddedTables(), portrait, request, mark);
  // The same inputs again: anything the first call left behind that affects drawing would make the
  // sheets differ.
  const Surface32 second = ComposeSheet(test::EmbeddedTables(), portrait, request, mark);
  EXPECT_TRUE(first == second);
  EXPECT_EQ(portrait.Pixels(), before.Pixels());
  EXPECT_EQ(portrait.Palette(), before.Palette());
}

TEST(Sheet, TableErrorPassesToTheCaller) {
  TQuarnINIv2 broken;
  // Section Fur sends colour 0 to section FUR BAD, whose one entry holds a word where a number is
  // needed.
  broken.LoadFromBytes("[Fur]\n0=FUR BAD\n[FUR BAD]\n199=eighty\n");
  const Bitmap portrait = test::MakeDistinctPortrait();
  // Fur colour 0 names a section whose value is not a number.
  const std::string code = "t##########";
  // No field is chosen for the large view here, so the error comes from recolouring mini-image 1.
  // In the second call field 2 recolours the large view as well. Both throw, so the caller
  // receives no sheet.
  EXPECT_THROW(ComposeSheet(broken, portrait, Fields({code, "", "", "", "", ""}), Surface32()),
               ConvertError);
  EXPECT_THROW(ComposeSheet(broken, portrait, Fields({"", code, "", "", "", ""}, 2), Surface32()),
               ConvertError);
}

TEST(Sheet, BuiltInWatermarkIsSoftBlackOverTheWholeSquare) {
  const Surface32 mark = LoadWatermark("");
  ASSERT_EQ(mark.Width(), 190);
  ASSERT_EQ(mark.Height(), 190);
  // The lowest starts at the top of the range and the other two at 0, so the first pixel examined
  // replaces any start value that does not fit.
  int lowest = 255, highest = 0, bandHighest = 0;
  for (int y = 0; y < 190; ++y) {
    for (int x = 0; x < 190; ++x) {
      const std::uint32_t p = mark.Pixel(x, y);
      // The mask leaves out alpha, the only channel that may differ from 0.
      ASSERT_EQ(p & 0xFFFFFF, 0u) << "not black at " << x << "," << y;
      const int a = static_cast<int>(p >> 24);
      lowest = std::min(lowest, a);
      highest = std::max(highest, a);
      if (y < 20) bandHighest = std::max(bandHighest, a);  // the bands, away from the emblem
    }
  }
  // An alpha of at least 27 darkens bright pixels everywhere, and one of at most 169 lets the
  // picture through everywhere. Over white, 27 gives 228 and 169 gives 87.
  EXPECT_EQ(lowest, 27);
  EXPECT_EQ(highest, 169);
  EXPECT_GE(bandHighest, 80);
  EXPECT_LE(bandHighest, 90);
}

TEST(Sheet, CustomWatermarkKeepsAlphaOnlyWhenTruecolourWithAlpha) {
  test::TempDir dir;
  const Bitmap rgba = test::MakeTrueColorBitmap(95, 95, true);
  const Surface32 soft = LoadWatermark(dir.Write("soft.png", test::EncodePng(rgba)));
  // A 95-pixel watermark keeps its size when loaded; fitting it to the views is left to
  // ComposeSheet.
  ASSERT_EQ(soft.Width(), 95);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      const Rgba c = rgba.ColorAt(x, y);
      ASSERT_EQ(soft.Pixel(x, y), PackArgb(c.a, c.r, c.g, c.b)) << x << "," << y;
    }
  }

  // Plain truecolour, and greyscale with alpha: opaque, so the watermark
  // replaces whatever it covers.
  std::vector<std::uint8_t> greyAlpha;
  // The grey values repeat after 251 pixels and a row has 190, so neighbouring rows differ and a
  // shifted row would show.
  for (int i = 0; i < 190 * 190; ++i) {
    greyAlpha.push_back(static_cast<std::uint8_t>(i % 251));
    greyAlpha.push_back(0);  // fully transparent in the file
  }
  const std::string files[] = {
      dir.Write("rgb.png", test::EncodePng(test::MakeTrueColorBitmap(190, 190, false))),
      dir.Write("greyalpha.png",
                test::EncodePngRaw(190, 190, PNG_COLOR_TYPE_GRAY_ALPHA, 8, greyAlpha)),
  };
  const Bitmap portrait = test::MakeDistinctPortrait();
  for (const std::string& file : files) {
    const Surface32 mark = LoadWatermark(file);
    ASSERT_EQ(mark.Width(), 190) << file;
    // For the grey file this means that the alpha of 0 stored with its pixels is dropped. If it
    // were kept, the watermark would be invisible.
    for (const std::uint32_t p : mark.Pixels()) ASSERT_EQ(p >> 24, 255u) << file;
    const Surface32 sheet =
        ComposeSheet(test::EmbeddedTables(), portrait,
                     Fields({kDefaultField1, "", "", "", "", ""}, 0, true), mark);
    for (int y = 0; y < 190; ++y) {
      // The whole value is compared: an opaque watermark pixel replaces the sheet's, its alpha of
      // 255 included.
      for (int x = 0; x < 190; ++x) ASSERT_EQ(sheet.Pixel(x, y), mark.Pixel(x, y)) << file;
    }
    for (int y = 0; y < 95; ++y) {
      for (int x = 0; x < 95; ++x) {
        ASSERT_EQ(sheet.Pixel(190 + x, y), mark.Pixel(2 * x, 2 * y)) << file;
      }
    }
    // Even an opaque watermark leaves the cell of an empty field black.
    ExpectBlack(sheet, MiniImageRect(4));
  }
}

// Computes a sample from its position, so expected values need no copy of the large picture in
// memory. The casts wrap at 256. In channel 0 neighbouring columns differ by 7 and neighbouring
// rows by 1, so a sample taken one column or one row off shows.
std::uint8_t WatermarkSample(int x, int y, int channel) {
  switch (channel) {
    case 0: return static_cast<std::uint8_t>(x * 7 + y);
    case 1: return static_cast<std::uint8_t>(x ^ y);
    case 2: return static_cast<std::uint8_t>(y * 3);
    default: return static_cast<std::uint8_t>(x + y * 5);
  }
}

// A watermark far larger than a picture the program holds whole: it is read
// row by row and reduced to the samples the large view takes, and the sheet
// shows exactly those samples. Sheet column i takes watermark column
// floor(i x (2600 / 190)), the ratio a 32-bit float (13.684211, a little
// above 2600 / 190); for 3000 and 2300 the float lies a little below, so
// column 95 takes 1499 and row 95 takes 1149, not 1500 and 1150.
TEST(Sheet, LargeCustomWatermarkIsReducedAsItIsRead) {
  struct Sample {
    int sheet, mark;  // a sheet column (or row) of the large view and the one it takes
  };
  struct Case {
    const char* what;
    int width, height, colorType;
    bool interlace;
    std::array<Sample, 6> columns, rows;
  };
  // The samples are the first two and last two even-odd neighbours at the edges, and the pair
  // around the middle. Position 95 is half of 190, where the exact product is a whole number, so
  // the rounding of the ratio alone decides between 1499 and 1500.
  const Case cases[] = {
      {"2600 x 2600 RGBA",
       2600,
       2600,
       PNG_COLOR_TYPE_RGB_ALPHA,
       false,
       {{{0, 0}, {1, 13}, {94, 1286}, {95, 1300}, {188, 2572}, {189, 2586}}},
       {{{0, 0}, {1, 13}, {94, 1286}, {95, 1300}, {188, 2572}, {189, 2586}}}},
      {"3000 x 2300 grey with alpha, interlaced",
       3000,
       2300,
       PNG_COLOR_TYPE_GRAY_ALPHA,
       true,
       {{{0, 0}, {1, 15}, {94, 1484}, {95, 1499}, {188, 2968}, {189, 2984}}},
       {{{0, 0}, {1, 12}, {94, 1137}, {95, 1149}, {188, 2275}, {189, 2287}}}},
  };
  const Bitmap portrait = test::MakeDistinctPortrait();
  const Bitmap mini = Recoloured(portrait, kDefaultField1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string file = dir.File("mark.png");
    test::WriteLargePng(file, c.width, c.height, c.colorType, c.interlace, &WatermarkSample);
    const Surface32 mark = LoadWatermark(file);
    // The watermark is held at the large view's size, not at the file's.
    ASSERT_EQ(mark.Width(), 190);
    ASSERT_EQ(mark.Height(), 190);
    // Mini-image 1 (field 1's code) watermarked too: it takes every second
    // sample.
    const Surface32 sheet =
        ComposeSheet(test::EmbeddedTables(), portrait,
                     Fields({kDefaultField1, "", "", "", "", ""}, 0, true), mark);
    ASSERT_EQ(sheet.Width(), 285);
    const bool grey = c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
    for (const Sample& column : c.columns) {
      for (const Sample& row : c.rows) {
        const int x = column.sheet, y = row.sheet, sx = column.mark, sy = row.mark;
        SCOPED_TRACE(testing::Message()
                     << "sheet " << x << "," << y << ", mark " << sx << "," << sy);
        // The grey file uses channel 0 for red, green and blue and becomes opaque, its own alpha
        // ignored. The RGBA file keeps channel 3 as alpha.
        const std::uint32_t expected =
            grey ? PackArgb(255, WatermarkSample(sx, sy, 0), WatermarkSample(sx, sy, 0),
                            WatermarkSample(sx, sy, 0))
                 : PackArgb(WatermarkSample(sx, sy, 3), WatermarkSample(sx, sy, 0),
                            WatermarkSample(sx, sy, 1), WatermarkSample(sx, sy, 2));
        EXPECT_EQ(mark.Pixel(x, y), expected);
        EXPECT_EQ(sheet.Pixel(x, y), Blend(Colour(portrait, x / 2, y / 2), expected));
        // Mini-image column m takes watermark column 2 x m, so only even positions have a
        // counterpart there. Position 188 belongs to mini column 94, which is sheet column 284,
        // the last one.
        if (x % 2 == 0 && y % 2 == 0) {
          EXPECT_EQ(sheet.Pixel(190 + x / 2, y / 2), Blend(Colour(mini, x / 2, y / 2), expected));
        }
      }
    }
  }
}

TEST(Sheet, UnusableCustomWatermarkIsAnError) {
  test::TempDir dir;
  // The file was never written, so opening it fails before its format matters.
  EXPECT_THROW(LoadWatermark(dir.File("deleted.png")), FileOpenError);
  EXPECT_THROW(LoadWatermark(dir.Write("mark.txt", "text")), GraphicsError);
  // The PNG signature and header chunk take 8 + 25 = 33 bytes, so a cut at 60 leaves the size
  // readable but the picture incomplete. Only the common base class Error is required here.
  EXPECT_THROW(
      LoadWatermark(dir.Write(
          "cut.png", test::EncodePng(test::MakeTrueColorBitmap(20, 20, true)).substr(0, 60))),
      Error);
  // EXPECT_THROW does not show the message, so the same load is repeated to read it. That the load
  // throws at all is already required above.
  try {
    LoadWatermark(dir.Write("mark.txt", "text"));
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Unknown picture file extension (.txt)");
  }
}

// A 32-bit portrait with every kind of alpha, and pixels marked for each
// colour, blend and rule of the shading.
Bitmap MakePortrait32() {
  Bitmap b(95, 95, PixelFormat::Bpp32);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      std::uint8_t* p = b.Row(y) + 4 * x;
      p[0] = static_cast<std::uint8_t>(x * 3 + y);
      p[1] = static_cast<std::uint8_t>((x + 2 * y) % 50);
      p[2] = static_cast<std::uint8_t>(y % 3 == 0 ? 0 : y);
      // Columns go in fours: opaque, fully transparent, then two of varying alpha. At (2, 10) it
      // is 10 + 110 = 120.
      p[3] = static_cast<std::uint8_t>(x % 4 == 0 ? 255 : x % 4 == 1 ? 0 : x * 5 + y * 11);
    }
  }
  return b;
}

// A 32-bit pixel on the sheet: laid over black by its alpha, alpha 0.
std::uint32_t OverBlack(Rgba c) {
  // The formula below would turn an opaque 255 into (255 x 255 + 128) >> 8 = 254, so opaque pixels
  // are passed through unchanged.
  if (c.a == 255) return PackArgb(0, c.r, c.g, c.b);
  // The black background adds nothing to the sum, so only the pixel's share and the rounding
  // remain: 200 at alpha 128 gives 25728 >> 8 = 100.
  const auto over = [&](int v) { return static_cast<std::uint8_t>((c.a * v + 128) >> 8); };
  return PackArgb(0, over(c.r), over(c.g), over(c.b));
}

// The 32-bit counterpart of ExpectView. The pixel is laid over black first and the watermark
// blended after; in the other order semi-transparent pixels would dim the watermark too. The
// watermark is read at step 1, which fits the large view; mini-images are checked with an empty
// one.
void ExpectView32(const Surface32& sheet, const Rect& rect, const Bitmap& view, int scale,
                  const Surface32& mark) {
  for (int y = 0; y < rect.Height(); ++y) {
    for (int x = 0; x < rect.Width(); ++x) {
      std::uint32_t expected = OverBlack(view.ColorAt(x / scale, y / scale));
      if (!mark.Empty()) expected = Blend(expected, mark.Pixel(x, y));
      ASSERT_EQ(sheet.Pixel(rect.left + x, rect.top + y), expected)
          << "at " << rect.left + x << "," << rect.top + y;
    }
  }
}

TEST(Sheet, ThirtyTwoBitViewsAreShadedAndLaidOverBlackPixelByPixel) {
  const Bitmap portrait = MakePortrait32();
  const Surface32 mark = LoadWatermark("");
  // Shading works in place, so it is applied to a copy and the portrait stays usable for the other
  // cases.
  const auto shaded = [&](const std::string& code) {
    Bitmap view = portrait;
    FrameShading(code).Apply(view);
    return view;
  };
  struct Case {
    const char* what;
    bool remappable;
    int large;
    Bitmap largeView, mini1, mini2;
  };
  // In the last case field 1 is chosen for the large view and both fields have codes, yet the
  // three views must show the untouched portrait.
  const Case cases[] = {
      // Without a code the large view still takes its own shades.
      {"remappable", true, 0, shaded(""), shaded("t5"), shaded("w##########5;")},
      {"remappable, large by field 2", true, 2, shaded("w##########5;"), shaded("t5"),
       shaded("w##########5;")},
      {"not remappable: colours as they are", false, 1, portrait, portrait, portrait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Surface32 sheet =
        ComposeSheet(test::EmbeddedTables(), portrait,
                     Fields({"t5", "w##########5;", "", "", "", ""}, c.large), mark, c.remappable);
    ASSERT_EQ(sheet.Width(), 380);
    ExpectView32(sheet, {0, 0, 190, 190}, c.largeView, 2, mark);
    ExpectView32(sheet, MiniImageRect(1), c.mini1, 1, Surface32());
    ExpectView32(sheet, MiniImageRect(2), c.mini2, 1, Surface32());
    // The cells of fields 4 and 5, checked as one rectangle.
    ExpectBlack(sheet, {190, 95, 380, 190});
  }
  // The cases differ where they should: the shading shows on the sheet.
  ASSERT_NE(shaded("t5").Pixels(), shaded("").Pixels());
  ASSERT_NE(shaded("").Pixels(), portrait.Pixels());
  // A plain 32-bit bitmap is no FOX5 frame: never shaded.
  EXPECT_EQ(
      ComposeSheet(test::EmbeddedTables(), portrait, Fields({"t5", "", "", "", "", ""}), mark),
      ComposeSheet(test::EmbeddedTables(), portrait, Fields({"t5", "", "", "", "", ""}), mark,
                   false));
}

}  // namespace
}  // namespace dyeloom
