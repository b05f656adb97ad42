// PNG output of dyeloom-cli: every command that writes a picture writes PNG
// for a name ending in .png, holding exactly the pixels of its BMP output,
// read back through the program's own readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/ImageReaders.h"
#include "tests/support/CliRunner.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::CliResult;

// Remappable pixels of several groups and blends (blue 0), plain colours
// (blue 90) and see-through rows.
Bitmap MakeFrame() {
  Bitmap b(95, 95, PixelFormat::Bpp32);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      std::uint8_t* p = b.Row(y) + 4 * x;
      p[0] = static_cast<std::uint8_t>(x * 2 + 7);
      p[1] = static_cast<std::uint8_t>(y % 50);
      p[2] = static_cast<std::uint8_t>(x % 5 == 0 ? 90 : 0);
      p[3] = static_cast<std::uint8_t>(y % 7 == 0 ? 100 : y % 11 == 0 ? 0 : 255);
    }
  }
  return b;
}

// The red, green and blue of every pixel, rows from the top.
std::vector<std::uint8_t> RgbBytes(const Bitmap& picture) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgba c = picture.ColorAt(x, y);
      bytes.insert(bytes.end(), {c.r, c.g, c.b});
    }
  }
  return bytes;
}

TEST(CliPngOutput, EveryCommandWritesPngWithTheBmpFilesPixels) {
  const test::TempDir dir;
  const std::string portrait =
      dir.Write("portrait.png", test::EncodePng(test::MakeIndexedBitmap(95, 95)));
  const std::string frame =
      dir.Write("frame.fox",
                test::EncodeFox5(test::MakeFox5Portrait({test::Fox5ImageFromBitmap(MakeFrame())})));
  struct Case {
    const char* name;
    std::vector<std::string> args;  // -o OUT is appended
    int width, height;
    bool alpha;  // RGBA rather than RGB
  };
  const Case cases[] = {
      {"render",
       {"render", portrait, "--code", "1=t58K#J;;;;;$%#", "--code", "3=t", "--large", "1"},
       475,
       190,
       false},
      {"render, 32-bit frame", {"render", frame, "--code", "2=w58K#J;;;;;5;"}, 380, 190, false},
      {"sweep", {"sweep", portrait, "eyes", "--code", "t58K"}, 950, 285, false},
      {"remap, 8-bit", {"remap", portrait, "t58K#J;;;;;$%#"}, 95, 95, false},
      {"remap, 32-bit", {"remap", frame, "w58K#J;;;;;5;"}, 95, 95, true},
      {"areas", {"areas", frame, "--scale", "2"}, 190, 190, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> toPng = c.args, toBmp = c.args;
    toPng.insert(toPng.end(), {"-o", dir.File("out.png")});
    toBmp.insert(toBmp.end(), {"-o", dir.File("out.bmp")});
    const CliResult png = test::RunCliIn(dir, toPng);
    ASSERT_EQ(png.exitCode, 0) << png.err;
    ASSERT_EQ(test::RunCliIn(dir, toBmp).exitCode, 0);
    const std::string pngFile = test::ReadFileBytes(dir.File("out.png"));
    const std::string bmpFile = test::ReadFileBytes(dir.File("out.bmp"));
    ASSERT_EQ(pngFile.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const Bitmap fromPng = ReadPng(pngFile);
    const Bitmap fromBmp = ReadBmp(bmpFile);
    ASSERT_EQ(fromPng.Format(), c.alpha ? PixelFormat::Bpp32 : PixelFormat::Bpp24);
    ASSERT_EQ(fromPng.Width(), c.width);
    ASSERT_EQ(fromPng.Height(), c.height);
    ASSERT_EQ(fromBmp.Width(), c.width);
    ASSERT_EQ(fromBmp.Height(), c.height);
    EXPECT_TRUE(RgbBytes(fromPng) == RgbBytes(fromBmp)) << "the colours differ";
    if (c.alpha) {
      // The BMP file keeps the frame's alpha as each pixel's fourth byte,
      // rows bottom-up.
      const std::size_t pixels = 54;
      int differ = 0;
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
          const auto stored = static_cast<std::uint8_t>(
              bmpFile[pixels + (static_cast<std::size_t>(c.height - 1 - y) * c.width + x) * 4 + 3]);
          if (fromPng.ColorAt(x, y).a != stored) ++differ;
        }
      }
      EXPECT_EQ(differ, 0);
      EXPECT_EQ(fromPng.ColorAt(3, 7).a, 100);
      EXPECT_EQ(fromPng.ColorAt(3, 11).a, 0);
    }
  }
}

}  // namespace
}  // namespace dyeloom
