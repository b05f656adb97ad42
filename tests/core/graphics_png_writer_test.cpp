// The PNG writer: what each depth of bitmap becomes, read back by the
// program's own PNG reader, and the files it refuses to write.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageReaders.h"
#include "graphics/ImageWriters.h"
#include "graphics/PngWriter.h"
#include "tests/support/ImageFixtures.h"

namespace dyeloom {
namespace {

// A byte of a PNG file: 24 is the header's bit depth, 25 its colour type.
std::uint8_t At(const std::string& png, std::size_t i) { return static_cast<std::uint8_t>(png[i]); }

TEST(PngWriter, EveryDepthReadsBackWithItsColours) {
  struct Case {
    const char* name;
    Bitmap bitmap;
    PixelFormat readBack;
    int colorType;  // 2 RGB, 6 RGBA
  };
  Bitmap indexed = test::MakeIndexedBitmap(17, 9);
  indexed.Palette().resize(200);  // indices 200 and beyond read as black
  Bitmap nibbles(5, 3, PixelFormat::Bpp4);
  nibbles.Palette() = test::MakePalette(16);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x)
      nibbles.Row(y)[x] = static_cast<std::uint8_t>(0x1F + 0x23 * (x + y));
  }
  Case cases[] = {
      {"24-bit", test::MakeTrueColorBitmap(13, 7, false), PixelFormat::Bpp24, 2},
      {"32-bit keeps its alpha", test::MakeTrueColorBitmap(6, 11, true), PixelFormat::Bpp32, 6},
      {"8-bit through its palette", indexed, PixelFormat::Bpp24, 2},
      {"4-bit through its palette", nibbles, PixelFormat::Bpp24, 2},
      {"one pixel", test::MakeTrueColorBitmap(1, 1, false), PixelFormat::Bpp24, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = WritePng(c.bitmap);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(At(png, 24), 8);  // bits per sample
    EXPECT_EQ(At(png, 25), c.colorType);
    EXPECT_EQ(png.substr(png.size() - 12, 8), std::string("\0\0\0\0IEND", 8));
    const Bitmap back = ReadPng(png);
    ASSERT_EQ(back.Format(), c.readBack);
    ASSERT_EQ(back.Width(), c.bitmap.Width());
    ASSERT_EQ(back.Height(), c.bitmap.Height());
    for (int y = 0; y < back.Height(); ++y) {
      for (int x = 0; x < back.Width(); ++x) {
        Rgba want = c.bitmap.ColorAt(x, y);
        if (c.readBack != PixelFormat::Bpp32) want.a = 255;
        ASSERT_EQ(back.ColorAt(x, y), want) << "at " << x << "," << y;
      }
    }
    // The same pixels always give the same file: no time stamp, no extras.
    EXPECT_EQ(WritePng(c.bitmap), png);
  }
}

TEST(PngWriter, RowsComeFromTheSourceTopFirst) {
  std::vector<int> asked;
  const std::string png = CompressRowsToPng(
      [&asked](int row, std::uint8_t* samples) {
        asked.push_back(row);
        for (int i = 0; i < 2 * 4; ++i) samples[i] = static_cast<std::uint8_t>(row * 16 + i);
      },
      2, 3, PngChannels::Rgba);
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
  const Bitmap back = ReadPng(png);
  EXPECT_EQ(back.ColorAt(1, 2), (Rgba{36, 37, 38, 39}));
  EXPECT_EQ(back.ColorAt(0, 0), (Rgba{0, 1, 2, 3}));
}

TEST(PngWriter, PicturesWithoutPixelsAreRefused) {
  EXPECT_THROW(WritePng(Bitmap()), GraphicsError);
  EXPECT_THROW(WritePng(Bitmap(0, 5, PixelFormat::Bpp24)), GraphicsError);
  EXPECT_THROW(CompressRowsToPng([](int, std::uint8_t*) {}, 4, 0, PngChannels::Rgb), GraphicsError);
}

}  // namespace
}  // namespace dyeloom
