// Loading a portrait as Load Port and dyeloom-cli do: a size outside the
// portrait range is refused from the header, before any pixel is decoded;
// game files may be larger than other inputs (up to kMaxPortraitFileBytes).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Error.h"
#include "formats/FoxGraphic.h"
#include "graphics/ImageWriters.h"
#include "graphics/PortraitRules.h"
#include "tests/core/bmp_fixtures.h"
#include "tests/core/formats_fixtures.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/LargePictures.h"
#include "tests/support/Messages.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

namespace fs = std::filesystem;

struct SizeCase {
  const char* what;
  const char* name;
  std::string bytes;
  long long width, height;
  int bits;
};

std::vector<SizeCase> WrongSizeCases() {
  const std::string cutPng = test::EncodePng(test::MakeIndexedBitmap(1000, 1000));
  return {
      {"4200 x 4200 PNG, header only", "huge.png", test::PngHeaderClaiming(4200, 4200), 4200, 4200,
       8},
      {"1000 x 1000 PNG cut short", "cut.png", cutPng.substr(0, cutPng.size() / 4), 1000, 1000, 8},
      {"4200 x 4200 BMP, header only", "huge.bmp", test::BmpHeaderClaiming(4200, 4200), 4200, 4200,
       8},
      {"0 x 95 BMP", "empty.bmp", test::BmpHeaderClaiming(0, 95), 0, 95, 8},
      {"1000 x 1000 GIF cut short", "cut.gif", test::GifHeaderClaiming(1000, 1000), 1000, 1000, 8},
      {"5000 x 5000 FOX frame without data", "huge.fox",
       test::FoxFile{.width = 5000, .height = 5000, .pixels = ""}.Bytes(), 5000, 5000, 8},
      {"200 x 200 FSH shape cut short", "cut.fsh",
       test::FshFile{.width = 200, .height = 200, .pixels = "abc"}.Bytes(), 200, 200, 8},
  };
}

// The program's registry with the game formats, as in the program.
class PortraitLoadTest : public testing::Test {
 protected:
  const FoxGraphicRegistration gameFormats_;
};

TEST_F(PortraitLoadTest, AWrongSizeIsRefusedFromTheHeader) {
  for (const SizeCase& c : WrongSizeCases()) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const PortraitLoad load = LoadPortraitFile(dir.Write(c.name, c.bytes));
    EXPECT_EQ(load.refusal, test::kWrongSize);
    EXPECT_EQ(load.width, c.width);
    EXPECT_EQ(load.height, c.height);
    EXPECT_EQ(load.bitsPerPixel, c.bits);
    ASSERT_NE(load.picture, nullptr);
    EXPECT_TRUE(load.picture->Empty());
  }
}

TEST(PortraitLoadCli, InspectAndRenderRefuseAWrongSizeFromTheHeader) {
  for (const SizeCase& c : WrongSizeCases()) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string file = dir.Write(c.name, c.bytes);
    const test::CliResult inspect = test::RunCliIn(dir, {"inspect", file});
    EXPECT_EQ(inspect.exitCode, 1);
    EXPECT_EQ(inspect.out, std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                               std::to_string(c.bits) + "\n" + std::string(test::kWrongSize) +
                               "\n");
    const test::CliResult remap =
        test::RunCliIn(dir, {"remap", file, "t58K#J;;;;;", "-o", dir.File("out.bmp")});
    EXPECT_EQ(remap.exitCode, 1);
    EXPECT_EQ(remap.err, "dyeloom-cli: " + std::string(test::kWrongSize) + "\n");
    EXPECT_FALSE(fs::exists(dir.File("out.bmp")));
  }
}

// A game file far beyond what any other input may be is still read (the
// portrait file limit is larger): only its header and the frame that is
// used matter.
TEST_F(PortraitLoadTest, AGameFileIsNotRefusedForItsSizeAlone) {
  const std::string pixels = test::PatternPixels(95 * 95);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"big.fox", test::FoxFile{.pixels = pixels}.Bytes()},
               {"big.fsh", test::FshFile{.pixels = pixels}.Bytes()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string file = dir.Write(c.name, c.bytes);
    // Sparse where the file system allows: the size costs no disk.
    fs::resize_file(file, (std::uintmax_t{80} << 20));
    const PortraitLoad load = LoadPortraitFile(file);
    EXPECT_EQ(load.refusal, "");
    test::ExpectGamePicture(*load.picture, 95, 95, pixels);
  }
}

}  // namespace
}  // namespace dyeloom
