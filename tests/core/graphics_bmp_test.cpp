/*
 * Checks ReadBmp and WriteBmp against each other and against BMP files put together by hand. Round
 * trips cover what the writer produces; files built with BmpFile cover what it does not, such as
 * other header sizes, top-down rows, channel masks and run-length coding. Further groups feed the
 * reader impossible headers and cut files, which have to end in an error. The last group looks at
 * the written bytes themselves, so a mistake shared by reader and writer cannot cancel out.
 * Expected pixels are listed from the top row down, although most of the files store the bottom
 * row first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/ImageReaders.h"
#include "graphics/ImageWriters.h"
#include "tests/core/bmp_fixtures.h"
#include "tests/support/ImageFixtures.h"

namespace dyeloom {
namespace {

using test::BmpFile;
using test::Bytes;

// Flattens the picture to palette indices, top row first and left to right, the order in which the
// expected lists are written.
std::vector<int> Indices(const Bitmap& b) {
  std::vector<int> out;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) out.push_back(b.IndexAt(x, y));
  }
  return out;
}

// Same order as Indices, but with each pixel resolved to its colour, so palette and channel layout
// take part in the comparison.
std::vector<Rgba> Colors(const Bitmap& b) {
  std::vector<Rgba> out;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) out.push_back(b.ColorAt(x, y));
  }
  return out;
}

// --- what WriteBmp writes reads back unchanged ------------------------------

Bitmap Indexed(PixelFormat format, int width, int height, int paletteSize) {
  Bitmap b(width, height, format);
  // 2, 16 or 256 values for 1, 4 or 8 bits; the remainder below keeps each index within what the
  // depth can hold.
  const int levels = 1 << b.BitsPerPixel();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Steps of 5 and 3 make neighbouring pixels and rows differ. In the 6 x 3 picture with 40
      // colours the largest value is 5 * 5 + 2 * 3 = 31, so the short palette still covers all its
      // pixels.
      const int v = (x * 5 + y * 3) % levels;
      std::uint8_t* row = b.Row(y);
      if (format == PixelFormat::Bpp8) row[x] = static_cast<std::uint8_t>(v);
      // Two pixels share a byte, the even column in the high half. The values are combined with
      // OR, so this relies on the rows of a new bitmap starting as zero.
      if (format == PixelFormat::Bpp4) row[x / 2] |= static_cast<std::uint8_t>(x % 2 ? v : v << 4);
      // The leftmost pixel is the highest bit: column 9 lands in byte 1, shifted left by 7 - 1 =
      // 6.
      if (format == PixelFormat::Bpp1) row[x / 8] |= static_cast<std::uint8_t>(v << (7 - x % 8));
    }
  }
  b.Palette() = test::MakePalette(paletteSize, 3);
  return b;
}

TEST(BmpRoundTrip, KeepsDepthPaletteAndPixels) {
  struct Case {
    const char* name;
    Bitmap bitmap;
  };
  Bitmap rgb565(7, 3, PixelFormat::Bpp16);
  for (std::size_t i = 0; i < rgb565.Pixels().size(); ++i) {
    // The cast wraps the value at 256, as for i = 7, where 270 becomes 14, so both bytes of a
    // pixel vary over the picture.
    rgb565.Pixels()[i] = static_cast<std::uint8_t>(i * 37 + 11);
  }
  const Case cases[] = {
      {"1 bit", Indexed(PixelFormat::Bpp1, 13, 5, 2)},
      {"4 bits", Indexed(PixelFormat::Bpp4, 9, 4, 16)},
      {"8 bits, full palette", test::MakeIndexedBitmap(95, 95)},
      {"8 bits, short palette", Indexed(PixelFormat::Bpp8, 6, 3, 40)},
      {"16 bits", rgb565},
      {"24 bits, odd width", test::MakeTrueColorBitmap(5, 4, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap read = ReadBmp(WriteBmp(c.bitmap));
    EXPECT_EQ(read.Format(), c.bitmap.Format());
    EXPECT_EQ(read.Width(), c.bitmap.Width());
    EXPECT_EQ(read.Height(), c.bitmap.Height());
    EXPECT_EQ(read.Palette(), c.bitmap.Palette());
    EXPECT_EQ(Colors(read), Colors(c.bitmap));
    // Indices are compared besides the colours, because two palette entries of the same colour
    // could be exchanged without any colour changing.
    EXPECT_EQ(Indices(read), Indices(c.bitmap));
  }
}

TEST(BmpRoundTrip, ThirtyTwoBitsWithoutMasksReadOpaque) {
  const Bitmap source = test::MakeTrueColorBitmap(4, 3, true);
  const Bitmap read = ReadBmp(WriteBmp(source));
  ASSERT_EQ(read.Format(), PixelFormat::Bpp32);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      Rgba expected = source.ColorAt(x, y);
      // The writer stores the alpha byte but marks the file as uncompressed without masks, and
      // there the reader takes the fourth byte as unused. The source's alpha is therefore replaced
      // before comparing.
      expected.a = 255;
      EXPECT_EQ(read.ColorAt(x, y), expected) << x << "," << y;
    }
  }
}

// --- header variants --------------------------------------------------------

TEST(BmpHeaders, CoreHeaderWithThreeBytePalette) {
  BmpFile f;
  // A 12-byte header has no field for the number of colours. The three entries expected below have
  // to follow from the room between the header and the pixel rows, since 8 bits alone would mean
  // 256.
  f.headerSize = 12;
  f.width = 3;
  f.height = 2;
  f.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  // Bottom row first, rows padded to 4 bytes.
  f.pixels = Bytes({2, 1, 0, 0, 0, 1, 2, 0});
  const Bitmap b = ReadBmp(f.Bytes());
  EXPECT_EQ(b.Format(), PixelFormat::Bpp8);
  EXPECT_EQ(b.Palette(), f.palette);
  EXPECT_EQ(Indices(b), (std::vector<int>{0, 1, 2, 2, 1, 0}));
}

TEST(BmpHeaders, TopDownRowsComeFirst) {
  BmpFile f;
  f.width = 2;
  // A negative height marks a file whose first row is the top one, so the rows come back in file
  // order without being turned over.
  f.height = -2;
  f.palette = test::MakePalette(4);
  f.pixels = Bytes({1, 2, 0, 0, 3, 0, 0, 0});
  EXPECT_EQ(Indices(ReadBmp(f.Bytes())), (std::vector<int>{1, 2, 3, 0}));
}

TEST(BmpHeaders, PaletteSizeFollowsColorsUsedAndData) {
  struct Case {
    const char* name;
    int bits;
    std::uint32_t colorsUsed;
    int entriesInFile;
    // The smallest of three bounds: the colours announced (0 standing for the full depth), the
    // entries present before the pixels, and 2 to the power of the depth. So 100000 announced with
    // 20 present gives 20, and 256 announced at 1 bit gives 2.
    std::size_t expected;
  };
  const Case cases[] = {
      {"8 bits, 0 means 256", 8, 0, 256, 256},
      {"8 bits, colours used", 8, 16, 16, 16},
      {"8 bits, absurd colours used, bounded by the data", 8, 100000, 20, 20},
      {"4 bits, 0 means 16", 4, 0, 16, 16},
      {"1 bit, 0 means 2", 1, 0, 2, 2},
      {"1 bit, no more than its depth reaches", 1, 256, 256, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFile f;
    f.width = 1;
    f.height = 1;
    f.bits = c.bits;
    f.colorsUsed = c.colorsUsed;
    f.palette = test::MakePalette(c.entriesInFile);
    f.pixels = Bytes({0, 0, 0, 0});
    const Bitmap b = ReadBmp(f.Bytes());
    ASSERT_EQ(b.Palette().size(), c.expected);
    // Compares with the front of the supplied palette: in the last case the file carries 256
    // entries and only the first two are kept.
    EXPECT_EQ(b.Palette(), std::vector<Rgb>(f.palette.begin(), f.palette.begin() + c.expected));
  }
}

TEST(BmpHeaders, IndicesBeyondThePaletteAreKept) {
  BmpFile f;
  f.width = 2;
  f.height = 1;
  f.colorsUsed = 2;
  f.palette = test::MakePalette(2);
  f.pixels = Bytes({200, 1, 0, 0});
  const Bitmap b = ReadBmp(f.Bytes());
  EXPECT_EQ(Indices(b), (std::vector<int>{200, 1}));
  // Index 200 has no entry in a palette of two, and its colour reads as opaque black instead of
  // reaching past the palette's end.
  EXPECT_EQ(b.ColorAt(0, 0), (Rgba{0, 0, 0, 255}));
}

// One pixel of each bit-field layout, with the colour it must give.
TEST(BmpHeaders, BitFieldsAndDefaultMasks) {
  struct Case {
    const char* name;
    std::uint32_t headerSize;
    int bits;
    std::uint32_t compression;
    std::array<std::uint32_t, 4> masks;
    // Number of masks that follow a 40-byte header. Longer headers hold the masks inside
    // themselves, so their cases fill in masks but leave this at 0.
    int maskCount;
    // The bytes form a little-endian number: 1, 2, 3, 4 is 0x04030201, so the mask 0xFF000000
    // selects 4 and 0x000000FF selects 1. A channel wider than 8 bits keeps its top 8, which is
    // why the full 32-bit mask also gives 4.
    std::string pixel;  // one pixel, padded to 4 bytes
    PixelFormat format;
    // The 5-5-5 case shows the 16-bit conversion: 0x4210 holds 16 in each channel. Red and blue
    // widen to 16 * 8 + 4 = 132, while green is first widened to six bits, 33, and then becomes 33
    // * 4 + 2 = 134. Without an alpha mask the result is opaque.
    Rgba expected;
  };
  // clang-format off
  const Case cases[] = {
      {"16 bits, no masks: 5-5-5", 40, 16, 0, {}, 0, Bytes({0x1F, 0x7C, 0, 0}),
       PixelFormat::Bpp16, {255, 0, 255, 255}},
      {"16 bits, 5-6-5 masks after the header", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, 3,
       Bytes({0xE0, 0x07, 0, 0}), PixelFormat::Bpp16, {0, 255, 0, 255}},
      {"16 bits, 5-5-5 masks in a V5 header", 124, 16, 3, {0x7C00, 0x03E0, 0x001F}, 0,
       Bytes({0x10, 0x42, 0, 0}), PixelFormat::Bpp16, {132, 134, 132, 255}},
      {"24 bits", 40, 24, 0, {}, 0, Bytes({1, 2, 3, 0}), PixelFormat::Bpp24, {3, 2, 1, 255}},
      {"32 bits, no masks: fourth byte is no alpha", 40, 32, 0, {}, 0, Bytes({1, 2, 3, 4}),
       PixelFormat::Bpp32, {3, 2, 1, 255}},
      {"32 bits, V4 header with an alpha mask", 108, 32, 3,
       {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 0, Bytes({1, 2, 3, 4}),
       PixelFormat::Bpp32, {3, 2, 1, 4}},
      {"32 bits, V5 header with BI_RGB ignores its masks", 124, 32, 0,
       {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, 0, Bytes({1, 2, 3, 4}),
       PixelFormat::Bpp32, {3, 2, 1, 255}},
      {"32 bits, 56-byte header with masks", 56, 32, 3,
       {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, 0, Bytes({1, 2, 3, 4}),
       PixelFormat::Bpp32, {1, 2, 3, 4}},
      {"32 bits, 52-byte header, no alpha mask", 52, 32, 3,
       {0x0000FF00, 0x00FF0000, 0xFF000000}, 0, Bytes({1, 2, 3, 4}), PixelFormat::Bpp32,
       {2, 3, 4, 255}},
      {"32 bits, four masks after the header", 40, 32, 6,
       {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}, 4, Bytes({1, 2, 3, 4}),
       PixelFormat::Bpp32, {4, 3, 2, 1}},
      {"32 bits, a full 32-bit mask", 40, 32, 3, {0xFFFFFFFF, 0, 0}, 3, Bytes({1, 2, 3, 4}),
       PixelFormat::Bpp32, {4, 0, 0, 255}},
      {"32 bits, 10-bit channels keep their top bits", 40, 32, 3,
       {0x3FF00000, 0x000FFC00, 0x000003FF}, 3, Bytes({0xFF, 0x03, 0xF0, 0x3F}),
       PixelFormat::Bpp32, {255, 0, 255, 255}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFile f;
    f.headerSize = c.headerSize;
    f.width = 1;
    f.height = 1;
    f.bits = c.bits;
    f.compression = c.compression;
    f.masks = c.masks;
    f.maskCount = c.maskCount;
    f.pixels = c.pixel;
    const Bitmap b = ReadBmp(f.Bytes());
    EXPECT_EQ(b.Format(), c.format);
    const Rgba got = b.ColorAt(0, 0);
    // The channels are cast to int because 8-bit values would be streamed as characters.
    EXPECT_EQ(got, c.expected) << int(got.r) << " " << int(got.g) << " " << int(got.b) << " "
                               << int(got.a);
  }
}

// --- run-length coding ------------------------------------------------------

TEST(BmpRle, EightBitRunsLiteralsDeltasAndLineEnds) {
  BmpFile f;
  f.width = 5;
  f.height = 3;
  f.compression = 1;
  f.palette = test::MakePalette(256);
  f.pixels = Bytes({
      2, 7,              // bottom row: 7 7
      0, 3, 1, 2, 9, 0,  // literal 1 2 9, padded
      0, 0,              // end of line -> middle row
      0, 2, 2, 1,        // delta: 2 right, 1 up -> top row at x 2
      2, 5,              // 5 5 at x 2..3
      0, 1,              // end of bitmap
  });
  const Bitmap b = ReadBmp(f.Bytes());
  // Pixels that the coding skips stay 0: the whole middle row and columns 0, 1 and 4 of the top
  // one. The bottom row is full before its end-of-line marker, so a full row must not advance by
  // itself, or the marker would move up a second time.
  EXPECT_EQ(Indices(b), (std::vector<int>{0, 0, 5, 5, 0,  //
                                          0, 0, 0, 0, 0,  //
                                          7, 7, 1, 2, 9}));
}

TEST(BmpRle, FourBitRunsAlternateNibbles) {
  BmpFile f;
  f.width = 6;
  f.height = 2;
  f.bits = 4;
  f.compression = 2;
  f.palette = test::MakePalette(16);
  // clang-format off
  f.pixels = Bytes({
      5, 0x12,           // 1 2 1 2 1
      0, 0,              // next row up
      0, 3, 0xAB, 0xC0,  // literal A B C (2 bytes, already even)
      3, 0x40,           // 4 0 4
      0, 1,              // end of bitmap
  });
  // clang-format on
  const Bitmap b = ReadBmp(f.Bytes());
  EXPECT_EQ(b.Format(), PixelFormat::Bpp4);
  // The run 3, 0x40 starts at the odd column 3 and still begins with its high half, giving 4 0 4.
  // The low half of 0xC0 is filler for the literal's odd length, and the last pixel of the bottom
  // row stays 0 because its run covers only five of six columns.
  EXPECT_EQ(Indices(b), (std::vector<int>{10, 11, 12, 4, 0, 4,  //
                                          1, 2, 1, 2, 1, 0}));
}

TEST(BmpRle, MissingEndMarkerIsAcceptedOnlyAfterTheLastRow) {
  BmpFile f;
  f.width = 2;
  f.height = 2;
  f.compression = 1;
  f.palette = test::MakePalette(4);
  // Both rows are filled, 1 1 below and 3 3 above, and the second end-of-line moves beyond the top
  // row. Nothing is left to draw when the data stops.
  f.pixels = Bytes({2, 1, 0, 0, 2, 3, 0, 0});
  EXPECT_EQ(Indices(ReadBmp(f.Bytes())), (std::vector<int>{3, 3, 1, 1}));
  // Here the data stops with the top row still to come, which counts as a cut file.
  f.pixels = Bytes({2, 1, 0, 0});
  EXPECT_THROW(ReadBmp(f.Bytes()), Error);
}

// Runs that leave their row or the picture are refused, never written.
TEST(BmpRle, RunsOutsideThePictureAreErrors) {
  struct Case {
    const char* name;
    int bits;
    // Coded data for a picture 4 wide and 3 high. A move to column 3 leaves room for one pixel, so
    // the run of 2 after it is refused although it would fit in an empty row. Markers and moves
    // may step above the picture; it is the run after them that has nowhere to go.
    std::string pixels;
  };
  const Case cases[] = {
      {"run past the row", 8, Bytes({5, 1, 0, 1})},
      {"run after a move reaches past the row", 8, Bytes({0, 2, 3, 0, 2, 1, 0, 1})},
      {"literal past the row", 8, Bytes({0, 5, 1, 2, 3, 4, 5, 0, 0, 1})},
      {"run above the last row", 8, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1})},
      {"move above the picture then a run", 8, Bytes({0, 2, 0, 200, 1, 1, 0, 1})},
      {"4-bit run past the row", 4, Bytes({5, 0x11, 0, 1})},
      {"4-bit literal past the row", 4, Bytes({0, 5, 0x12, 0x34, 0x50, 0, 0, 1})},
      {"literal cut short", 8, Bytes({0, 4, 1, 2})},
      {"delta cut short", 8, Bytes({0, 2, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFile f;
    f.width = 4;
    f.height = 3;
    f.bits = c.bits;
    // The coding has to match the depth, as a mismatch is refused from the header with the same
    // GraphicsError and the runs would never be looked at.
    f.compression = c.bits == 8 ? 1 : 2;
    f.palette = test::MakePalette(16);
    f.pixels = c.pixels;
    EXPECT_THROW(ReadBmp(f.Bytes()), GraphicsError);
  }
}

// --- hostile headers --------------------------------------------------------

TEST(BmpHostile, RefusedHeaders) {
  struct Case {
    const char* name;
    // Alters one aspect of a small 2 x 2 file, so that the refusal can be put down to that change.
    // The lambdas capture nothing and therefore convert to a plain function pointer.
    void (*change)(BmpFile&);
  };
  const Case cases[] = {
      {"zero width", [](BmpFile& f) { f.width = 0; }},
      {"negative width", [](BmpFile& f) { f.width = -4; }},
      {"height of INT_MIN", [](BmpFile& f) { f.height = INT32_MIN; }},
      {"2^31 pixels",
       [](BmpFile& f) {
         // 65536 * 32768 is 2147483648, one more than a signed 32-bit count can hold.
         f.width = 65536;
         f.height = 32768;
       }},
      {"wider than any picture", [](BmpFile& f) { f.width = 0x7FFFFFFF; }},
      {"pixels beyond the limit, fits the dimension limit",
       [](BmpFile& f) {
         // About 4.29 thousand million pixels, although each side taken alone is still an accepted
         // size.
         f.width = 65535;
         f.height = 65535;
       }},
      {"rows shorter than the header says",
       [](BmpFile& f) {
         // 16 million one-byte pixels are announced while the file carries 16 bytes of them.
         f.height = 4000;
         f.width = 4000;
       }},
      {"2 bits per pixel", [](BmpFile& f) { f.bits = 2; }},
      {"JPEG compression", [](BmpFile& f) { f.compression = 4; }},
      {"RLE8 on a 4-bit picture",
       [](BmpFile& f) {
         f.bits = 4;
         f.compression = 1;
       }},
      {"RLE4 on an 8-bit picture", [](BmpFile& f) { f.compression = 2; }},
      {"bit fields on 24 bits",
       [](BmpFile& f) {
         f.bits = 24;
         f.compression = 3;
       }},
      {"unknown header size", [](BmpFile& f) { f.headerSize = 64; }},
      {"pixel offset past the end",
       [](BmpFile& f) {
         f.pixelOffset = 100000;
         // Without this the file would be filled up to the offset, which would then no longer lie
         // past its end.
         f.padToOffset = false;
       }},
      {"pixel offset inside the headers", [](BmpFile& f) { f.pixelOffset = 20; }},
      {"mask with a gap",
       [](BmpFile& f) {
         f.bits = 32;
         f.compression = 3;
         f.maskCount = 3;
         // The first mask has two separate groups of set bits, so it does not describe one
         // continuous channel.
         f.masks = {0x00FF00FF, 0x0000FF00, 0x000000FF};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFile f;
    f.width = 2;
    f.height = 2;
    f.palette = test::MakePalette(4);
    // 16 bytes are enough for a 2 x 2 picture even at 32 bits, or at 24 bits with padded rows. The
    // cases that change only depth, coding or masks thus cannot fail merely for lack of pixels.
    f.pixels = std::string(16, '\1');
    c.change(f);
    EXPECT_THROW(ReadBmp(f.Bytes()), GraphicsError);
  }
}

TEST(BmpHostile, WrongMagicAndEmptyInput) {
  std::string file = WriteBmp(test::MakeIndexedBitmap(4, 4));
  // Only the second letter is wrong, so a check of the first byte alone would let the file
  // through.
  file[1] = 'A';
  EXPECT_THROW(ReadBmp(file), GraphicsError);
  EXPECT_THROW(ReadBmp(""), GraphicsError);
  // Shorter than the two-byte magic itself, so the length has to be tested before the letters are
  // read.
  EXPECT_THROW(ReadBmp("B"), GraphicsError);
}

// Every prefix of a valid file short of its pixel rows fails cleanly.
TEST(BmpHostile, TruncatedAnywhere) {
  BmpFile rle;
  rle.width = 5;
  rle.height = 3;
  rle.compression = 1;
  rle.palette = test::MakePalette(8);
  // The top row is drawn by the pair 5, 1 in the last four bytes. Each cut tried below ends before
  // that pair, so the leniency towards a missing end marker never applies.
  rle.pixels = Bytes({3, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 0, 5, 1, 0, 1});
  BmpFile fields;
  fields.headerSize = 108;
  fields.width = 3;
  fields.height = 2;
  fields.bits = 32;
  fields.compression = 3;
  fields.masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
  // 3 x 2 pixels of 4 bytes each; these rows need no padding.
  fields.pixels = std::string(24, '\x40');
  const std::string files[] = {
      WriteBmp(test::MakeIndexedBitmap(9, 7)),
      WriteBmp(test::MakeTrueColorBitmap(5, 3, false)),
      rle.Bytes(),
      fields.Bytes(),
  };
  for (const std::string& file : files) {
    // The last row's padding may be missing, so stop before its pixels.
    for (std::size_t cut = 0; cut + 4 < file.size(); ++cut) {
      SCOPED_TRACE(cut);
      // The longest piece tried lacks five bytes. In the 9-pixel rows, padded to 12, that is three
      // bytes of padding and two real pixels, so no piece is complete.
      EXPECT_THROW(ReadBmp(file.substr(0, cut)), GraphicsError);
    }
  }
}

// --- WriteBmp's layout ------------------------------------------------------

std::uint32_t Get32(const std::string& s, std::size_t at) {
  // Little-endian. Each char is made unsigned first, or a byte of 0x80 and above would spread its
  // sign over the higher bits. The top byte is widened to 32 bits before the shift, which as an
  // int would run into the sign bit.
  return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
         static_cast<std::uint8_t>(s[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}

TEST(WriteBmp, ThirtyTwoBitSheetLayout) {
  Bitmap sheet(285, 190, PixelFormat::Bpp32);
  // In memory row 189 is the bottom one and a pixel is stored red first; in the file that row
  // comes first and blue leads. Marking two opposite corners checks both reversals.
  sheet.Row(189)[0] = 10;          // bottom-left: red 10
  sheet.Row(189)[3] = 77;          // and alpha 77
  sheet.Row(0)[4 * 284 + 2] = 20;  // top-right: blue 20
  const std::string file = WriteBmp(sheet);
  const std::uint32_t offset = Get32(file, 10);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(Get32(file, 2), file.size());
  EXPECT_EQ(offset, 54u);
  EXPECT_EQ(Get32(file, 14), 40u);
  EXPECT_EQ(Get32(file, 30), 0u);  // uncompressed
  EXPECT_EQ(file.size() - offset, 285u * 190u * 4u);
  // Bottom row first, blue, green, red, alpha.
  EXPECT_EQ(Bytes({0, 0, 10, 77}), file.substr(offset, 4));
  // The last four bytes are the top-right pixel, and the first of them is its blue.
  EXPECT_EQ(static_cast<std::uint8_t>(file[file.size() - 4]), 20);
}

TEST(WriteBmp, IndexedRowsArePaddedAndPaletteWritten) {
  Bitmap b = test::MakeIndexedBitmap(3, 2);
  b.Palette().resize(5);
  const std::string file = WriteBmp(b);
  EXPECT_EQ(Get32(file, 46), 5u);           // colours used
  EXPECT_EQ(Get32(file, 10), 54u + 5 * 4);  // pixels after the palette
  // Three index bytes are padded to 4 per row, giving 54 + 20 + 8 = 82 bytes in all.
  EXPECT_EQ(file.size(), 54u + 20 + 2 * 4);
  // The palette ends at 54 + 20 = 74. Index 5 is written as it stands although the shortened
  // palette has only entries 0 to 4.
  EXPECT_EQ(file.substr(74, 4), Bytes({3, 4, 5, 0}));  // bottom row, padded
}

TEST(WriteBmp, RefusesAPictureWithoutPixels) {
  EXPECT_THROW(WriteBmp(Bitmap()), GraphicsError);
  // A height of 5 does not help when the width is 0: there is still no pixel to write.
  EXPECT_THROW(WriteBmp(Bitmap(0, 5, PixelFormat::Bpp8)), GraphicsError);
}

}  // namespace
}  // namespace dyeloom
