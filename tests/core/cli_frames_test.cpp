// Frames and 32-bit portraits in dyeloom-cli: --frame for render and remap,
// the 32-bit BMP that remap writes for a 32-bit frame, and frame numbers the
// portrait does not have.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/Fox5Graphic.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageWriters.h"
#include "preview/PreviewFile.h"
#include "preview/Sheet.h"
#include "recolor/Shading.h"
#include "tests/support/CliRunner.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/RecolorFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::RunCliIn;

// A 95 x 95 32-bit frame: remappable pixels of every rule (B = 0), some of
// them see-through, and plain colours; `seed` tells the frames apart.
Bitmap MakeFrame(int seed) {
  Bitmap b(95, 95, PixelFormat::Bpp32);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      std::uint8_t* p = b.Row(y) + 4 * x;
      p[0] = static_cast<std::uint8_t>(x * 2 + seed * 40);
      p[1] = static_cast<std::uint8_t>((y + seed) % 50);
      p[2] = static_cast<std::uint8_t>(x % 5 == 0 ? 90 : 0);
      p[3] = static_cast<std::uint8_t>(y % 7 == 0 ? 100 : 255);
    }
  }
  return b;
}

std::string MakeFox5File(std::uint16_t spritePurpose) {
  return test::EncodeFox5(test::MakeFox5Portrait(
      {test::Fox5ImageFromBitmap(MakeFrame(0)), test::Fox5ImageFromBitmap(MakeFrame(1)),
       test::Fox5ImageFromBitmap(MakeFrame(2))},
      spritePurpose));
}

Bitmap Shaded(int seed, const std::string& code) {
  Bitmap frame = MakeFrame(seed);
  RecolourPortrait(test::EmbeddedTables(), frame, code, true);
  return frame;
}

std::uint32_t U32At(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}

class CliFrames : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string remappable = dir.Write("blink.fox", MakeFox5File(0x30));
  std::string plain = dir.Write("plain.fox", MakeFox5File(0x10));
};

TEST_F(CliFrames, RemapWritesThe32BitFrameChosen) {
  struct Case {
    const char* what;
    std::vector<std::string> frameArgs;
    std::string code;
    bool remappable;
    Bitmap expected;
  };
  const Case cases[] = {
      {"frame 1 by default", {}, "w58K#J;;;;;5;", true, Shaded(0, "w58K#J;;;;;5;")},
      {"frame 2", {"--frame", "2"}, "w58K#J;;;;;5;", true, Shaded(1, "w58K#J;;;;;5;")},
      {"frame 3, no code: its own shades", {"--frame=3"}, "", true, Shaded(2, "")},
      {"not remappable: as it is", {"--frame", "2"}, "t5", false, MakeFrame(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = dir.File("out.bmp");
    std::vector<std::string> args = {"remap", c.remappable ? remappable : plain, c.code, "-o", out};
    args.insert(args.end(), c.frameArgs.begin(), c.frameArgs.end());
    const CliResult r = RunCliIn(dir, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string file = test::ReadFileBytes(out);
    EXPECT_EQ(file, WriteBmp(c.expected));
    // 32 bits, rows bottom-up, bytes blue, green, red, alpha.
    ASSERT_EQ(file.size(), 54u + 95 * 95 * 4);
    EXPECT_EQ(U32At(file, 28) & 0xFFFF, 32u);
    const std::size_t topLeft = 54 + 94 * 95 * 4;
    const Rgba first = c.expected.ColorAt(0, 0);
    EXPECT_EQ(U32At(file, topLeft), PackArgb(first.a, first.r, first.g, first.b));
    EXPECT_EQ(first.a, 100) << "alpha kept";
  }
  ASSERT_NE(Shaded(1, "w58K#J;;;;;5;").Pixels(), Shaded(1, "t58K#J;;;;;").Pixels())
      << "the frame should show the code's Wings";
}

TEST_F(CliFrames, RenderComposesTheFrameChosen) {
  const std::string out = dir.File("sheet.bmp");
  const CliResult r = RunCliIn(dir, {"render", remappable, "--frame", "3", "--code", "1=t5",
                                     "--code", "2=w##########5;", "-o", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TFox5Graphic portrait;
  portrait.LoadFromBytes(MakeFox5File(0x30));
  portrait.SelectFrame(3);
  ASSERT_EQ(portrait.Pixels(), MakeFrame(2).Pixels());
  SheetRequest request;
  request.codes[0] = "t5";
  request.codes[1] = "w##########5;";
  const Surface32 sheet =
      ComposeSheet(test::EmbeddedTables(), portrait, request, LoadWatermark(""));
  EXPECT_EQ(sheet,
            ComposeSheet(test::EmbeddedTables(), MakeFrame(2), request, LoadWatermark(""), true));
  const std::string file = test::ReadFileBytes(out);
  const std::vector<std::uint8_t> expected = EncodeBmp32(sheet);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.end()), expected);
}

TEST_F(CliFrames, FrameThePortraitDoesNotHaveExitsWithOneAndWritesNothing) {
  const std::string bmp = dir.Write("one.bmp", WriteBmp(test::MakeIndexedBitmap(95, 95)));
  struct Case {
    std::string portrait, frame, message;
  };
  const Case cases[] = {
      {remappable, "4", "There is no frame 4: the portrait has 3 frames"},
      {remappable, "0", "There is no frame 0: the portrait has 3 frames"},
      {remappable, "-1", "There is no frame -1: the portrait has 3 frames"},
      {bmp, "2", "There is no frame 2: the portrait has 1 frame"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"render", "remap"}) {
      SCOPED_TRACE(std::string(command) + " --frame " + c.frame);
      const std::string out = dir.File("never.bmp");
      std::vector<std::string> args = {command, c.portrait};
      if (std::string(command) == "remap") args.push_back("t");
      args.insert(args.end(), {"--frame", c.frame, "-o", out});
      const CliResult r = RunCliIn(dir, args);
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(out));
    }
  }
  // Not a number at all is a usage mistake.
  EXPECT_EQ(
      RunCliIn(dir, {"render", remappable, "--frame", "two", "-o", dir.File("u.bmp")}).exitCode, 2);
  // A plain picture's only frame is 1.
  EXPECT_EQ(RunCliIn(dir, {"remap", bmp, "t", "--frame", "1", "-o", dir.File("ok.bmp")}).exitCode,
            0);
}

}  // namespace
}  // namespace dyeloom
