/*
 * Checks ReadGif by encoding known bitmaps as GIF bytes in memory and comparing what comes back,
 * or by spoiling such bytes and expecting a GraphicsError. The reading tests vary one property of
 * the file at a time: which colour table applies, row order, screen placement, table size. The
 * hostile tests start from a good encoding, find its image descriptor and patch fields at fixed
 * offsets from it, so they depend on the byte layout that EncodeGif writes. One further file is
 * read from the source tree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/ImageReaders.h"
#include "tests/support/ImageFixtures.h"

namespace dyeloom {
namespace {

// Each row starts two indices further on than the one above (row 3 of 16 colours starts at 6), so
// rows that land out of order next to each other show up in a pixel comparison.
Bitmap Small(int width, int height, int colors, int seed) {
  Bitmap b(width, height, PixelFormat::Bpp8);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.Row(y)[x] = static_cast<std::uint8_t>((x + 2 * y) % colors);
  }
  b.Palette() = test::MakePalette(colors, seed);
  return b;
}

TEST(GifReader, GlobalTablePortrait) {
  const Bitmap portrait = test::MakeIndexedBitmap(95, 95);
  const Bitmap b = ReadGif(test::EncodeGif(portrait));
  EXPECT_EQ(b.Format(), PixelFormat::Bpp8);
  EXPECT_EQ(b.Width(), 95);
  EXPECT_EQ(b.Height(), 95);
  EXPECT_EQ(b.Palette(), portrait.Palette());
  EXPECT_EQ(b.Pixels(), portrait.Pixels());
}

// The table that applies to the first image: its own when it has one.
TEST(GifReader, LocalTableWinsOverGlobal) {
  struct Case {
    const char* name;
    bool local;
    bool globalToo;
  };
  const Case cases[] = {
      {"global only", false, false},
      {"local only", true, false},
      {"local and a different global", true, true},
  };
  const Bitmap image = Small(10, 7, 16, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::GifOptions options;
    options.localTable = c.local;
    // Seed 99 gives the global table other colours than the image's seed 40, so a reader that
    // picked the global one would fail the palette check.
    if (c.globalToo) options.globalTable = test::MakePalette(16, 99);
    const Bitmap b = ReadGif(test::EncodeGif(image, options));
    EXPECT_EQ(b.Palette(), image.Palette());
    EXPECT_EQ(b.Pixels(), image.Pixels());
  }
}

TEST(GifReader, InterlacedRowsLandInPlace) {
  // Interlacing stores rows 0, 8, 16... first, then 4, 12..., then 2, 6..., then the odd ones.
  // Short heights leave passes empty: height 1 has only the first, 3 is stored as 0, 2, 1, and 5
  // is the smallest here that uses all four.
  for (int height : {1, 2, 3, 5, 8, 9, 17, 95}) {
    SCOPED_TRACE(height);
    const Bitmap image = Small(6, height, 64, 1);
    test::GifOptions options;
    options.interlace = true;
    EXPECT_EQ(ReadGif(test::EncodeGif(image, options)).Pixels(), image.Pixels());
  }
}

// Only the first image counts, at its own size, wherever it sits on the screen.
TEST(GifReader, FirstImageAtItsOwnSize) {
  const Bitmap first = Small(12, 9, 32, 2);
  const Bitmap second = Small(30, 30, 32, 3);
  test::GifOptions options;
  options.screenWidth = 40;
  options.screenHeight = 35;
  options.left = 5;
  options.top = 7;
  options.comment = true;
  options.secondFrame = &second;
  const Bitmap b = ReadGif(test::EncodeGif(first, options));
  EXPECT_EQ(b.Width(), 12);
  EXPECT_EQ(b.Height(), 9);
  EXPECT_EQ(b.Pixels(), first.Pixels());
}

// GIF tables hold 2, 4, 8... entries, so five colours need a table of 8. Only the first five are
// compared; the last three are filler.
TEST(GifReader, TableSizeIsTheFilesPowerOfTwo) {
  const Bitmap image = Small(4, 4, 5, 0);
  const Bitmap b = ReadGif(test::EncodeGif(image));
  ASSERT_EQ(b.Palette().size(), 8u);
  EXPECT_EQ(std::vector<Rgb>(b.Palette().begin(), b.Palette().begin() + 5), image.Palette());
}

// --- hostile files ----------------------------------------------------------

void Put16(std::string& s, std::size_t at, int v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// Offset of the first image descriptor (after header, screen, global table).
std::size_t ImageDescriptorOffset(const std::string& gif) {
  const auto flags = static_cast<std::uint8_t>(gif[10]);
  std::size_t at = 13;
  // The top bit says a global table is present, and the low three bits n give 2^(n+1) entries of
  // three bytes. For n = 1 that is 3 << 2 = 12 bytes, which puts the descriptor at 25.
  if (flags & 0x80) at += 3u << ((flags & 7) + 1);
  EXPECT_EQ(gif[at], ',');
  return at;
}

TEST(GifHostile, RefusedFiles) {
  const std::string good = test::EncodeGif(Small(8, 8, 4, 0));
  const std::size_t image = ImageDescriptorOffset(good);
  struct Case {
    const char* name;
    std::string file;
  };
  std::string wide = good, zero = good, tall = good, noTable = good, noImage = good,
              badMagic = good, badRecord = good, shortRaster = good;
  // After the comma come left and top, two bytes each, so width is at +5 and height at +7.
  Put16(wide, image + 5, 65535);
  Put16(wide, image + 7, 65535);
  Put16(tall, image + 7, 2000);  // the raster holds only 8 rows
  Put16(zero, image + 5, 0);
  noTable[10] = static_cast<char>(noTable[10] & 0x7F);  // no global table, bytes left behind
  // Removing the table's bytes as well makes the descriptor follow the screen block directly, so
  // the reader meets a valid record and has only the missing table to object to.
  noTable.erase(13, image - 13);
  noImage = good.substr(0, image) + ";";
  badMagic[0] = 'J';
  badRecord[image] = '!' + 1;
  // Drop the LZW data but keep the trailer: the raster ends early.
  shortRaster = good.substr(0, image + 10 + 1) + std::string("\x02\x02\x4C\x01\x00;", 6);
  const Case cases[] = {
      {"empty", ""},
      {"wrong magic", badMagic},
      {"65535 x 65535 image", wide},
      {"more rows than the raster holds", tall},
      {"zero width", zero},
      {"no colour table", noTable},
      {"no image", noImage},
      {"unknown record", badRecord},
      {"incomplete raster", shortRaster},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(ReadGif(c.file), GraphicsError);
  }
}

// Files that once made a reader misbehave, kept as they were found.
TEST(GifHostile, RegressionFiles) {
  for (const char* name : {"gif_large_image_over_tiny_raster.gif"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(DYELOOM_SOURCE_DIR) + "/tests/data/regressions/" + name,
                     std::ios::binary);
    // Without this check a missing file would read as an empty string, which ReadGif also refuses,
    // and the test would pass without testing anything.
    ASSERT_TRUE(in) << name;
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    EXPECT_THROW(ReadGif(file), GraphicsError);
  }
}

TEST(GifHostile, TruncatedAnywhere) {
  test::GifOptions interlaced;
  interlaced.interlace = true;
  interlaced.comment = true;
  const std::string files[] = {test::EncodeGif(test::MakeIndexedBitmap(20, 20)),
                               test::EncodeGif(Small(9, 11, 8, 0), interlaced)};
  // The longest prefix tried is three bytes short of the file: it lacks the trailer, the closing
  // empty block and the last byte before them.
  for (const std::string& file : files) {
    // The trailer and the raster's closing empty block are not needed.
    for (std::size_t cut = 0; cut + 2 < file.size(); ++cut) {
      SCOPED_TRACE(cut);
      EXPECT_THROW(ReadGif(file.substr(0, cut)), GraphicsError);
    }
  }
}

}  // namespace
}  // namespace dyeloom
