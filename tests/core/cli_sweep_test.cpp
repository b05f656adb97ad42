// dyeloom-cli sweep as a user runs it: the sheet it writes for each category,
// the views in it, and the portraits and arguments it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/ImageReaders.h"
#include "preview/PreviewFile.h"
#include "preview/Sweep.h"
#include "recolor/Recolor.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/Messages.h"
#include "tests/support/RecolorFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

namespace fs = std::filesystem;
using test::CliResult;

// Turns encoder output into the string type ReadFileBytes returns. The iterator range copies every
// byte, zeros included.
std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class CliSweep : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Not square, so every view is stretched into its cell.
  Bitmap portraitBitmap = test::MakeIndexedBitmap(97, 91);
  // Declaration order matters: the PNG is encoded from the bitmap above, and the portrait file is
  // written from the PNG into the folder.
  std::string portraitPng = test::EncodePng(portraitBitmap);
  std::string portrait = dir.Write("portrait.png", portraitPng);

  CliResult Run(const std::vector<std::string>& args) { return test::RunCliIn(dir, args); }
};

TEST_F(CliSweep, EachCategoryGivesTheLibrarysSheetInRowsOfTen) {
  struct Case {
    const char* category;  // as typed
    int index;             // 0 to 9
    int width, height;
  };
  // A category is given by name in any case or by a number from 1, so "10" is index 9. Ten views
  // of 95 pixels make the width 950, and the height is 95 per started row: Hair has 45 views,
  // hence five rows and 475.
  const Case cases[] = {
      {"fur", 0, 950, 285},   {"2", 1, 950, 285},    {"HAIR", 2, 950, 475}, {"Eyes", 3, 950, 285},
      {"5", 4, 950, 380},     {"vest", 5, 950, 285}, {"7", 6, 950, 285},    {"Cape", 7, 950, 285},
      {"boots", 8, 950, 285}, {"10", 9, 950, 285},
  };
  const Bitmap decoded = ReadPng(portraitPng);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    // Each category overwrites the same file, so it has to be read back before the next run.
    const std::string out = dir.File("sweep.bmp");
    const CliResult r = Run({"sweep", portrait, c.category, "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The complete output is one line: the path as it was given, the size and the format.
    EXPECT_EQ(r.out,
              out + ": " + std::to_string(c.width) + " x " + std::to_string(c.height) + " BMP\n");
    const Surface32 expected = ComposeSweep(test::EmbeddedTables(), decoded, c.index);
    ASSERT_EQ(expected.Width(), c.width);
    ASSERT_EQ(expected.Height(), c.height);
    EXPECT_EQ(test::ReadFileBytes(out), AsText(EncodeBmp32(expected)));
  }
}

TEST_F(CliSweep, ViewKIsThePortraitUnderTheBaseWithTheCategorySetToK) {
  const std::string out = dir.File("hair.BMP");
  const CliResult r = Run({"sweep", portrait, "Hair", "--code", "t58K#J;;;;;$%#", "-o", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Bitmap sheet = ReadBmp(test::ReadFileBytes(out));
  // The size is asserted first because the loops below read pixels at fixed places up to the last
  // row and column.
  ASSERT_EQ(sheet.Width(), 950);
  ASSERT_EQ(sheet.Height(), 475);

  struct Case {
    int view;
    std::string code;  // the base with the Hair character set to the view's index
  };
  // The fourth character of the code is Hair, and view k uses the character k places after "#".
  // View 9 gives "," (35 + 9 = 44) and view 40 gives "K" (35 + 40 = 75), which is the base code
  // itself.
  const Case cases[] = {{0, "t58##J;;;;;$%#"},
                        {9, "t58,#J;;;;;$%#"},
                        {23, "t58:#J;;;;;$%#"},
                        {40, "t58K#J;;;;;$%#"},
                        {44, "t58O#J;;;;;$%#"}};
  for (const Case& c : cases) {
    // Every view starts from the unchanged portrait, because RemapBitmap recolours in place and
    // the changes would otherwise add up.
    Bitmap view = portraitBitmap;
    RemapBitmap(test::EmbeddedTables(), view, c.code);
    // View 23 is in column 3 of row 2, so its cell starts at 285, 190.
    const int left = 95 * (c.view % 10), top = 95 * (c.view / 10);
    for (int y = 0; y < 95; ++y) {
      for (int x = 0; x < 95; ++x) {
        // Nearest-pixel scaling by integer division from 97x91 to 95x95. Rows 0 and 1 of the cell
        // both take source row 0, row 94 takes row 90, and column 94 takes column 95, so the index
        // stays inside the portrait.
        const Rgb want = view.Palette()[view.Row(y * 91 / 95)[x * 97 / 95]];
        const Rgba got = sheet.ColorAt(left + x, top + y);
        // ASSERT stops at the first wrong pixel instead of reporting up to 9025 of them per view.
        ASSERT_EQ((Rgb{got.r, got.g, got.b}), want) << "view " << c.view << " at " << x << "," << y;
      }
    }
  }
  // The last row ends after view 44: the rest of it stays black.
  const Rgba corner = sheet.ColorAt(949, 474);
  EXPECT_EQ((Rgb{corner.r, corner.g, corner.b}), (Rgb{0, 0, 0}));
}

TEST_F(CliSweep, StandardOutputGetsTheFilesBytes) {
  struct Case {
    std::vector<std::string> flags;
    const char* fileName;
  };
  // The file's format follows from its name, while standard output is JPEG unless --bmp is given.
  const Case cases[] = {{{}, "s.jpg"}, {{"--bmp"}, "s.bmp"}};
  for (const Case& c : cases) {
    std::vector<std::string> toFile = {"sweep", portrait, "eyes", "-o", dir.File(c.fileName)};
    std::vector<std::string> toStdout = {"sweep", portrait, "eyes", "-o", "-"};
    toStdout.insert(toStdout.end(), c.flags.begin(), c.flags.end());
    ASSERT_EQ(Run(toFile).exitCode, 0) << c.fileName;
    const CliResult r = Run(toStdout);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.outBytes, test::ReadFileBytes(dir.File(c.fileName))) << c.fileName;
  }
}

TEST_F(CliSweep, RefusalsAndMistakesExitWithOneOrTwoAndWriteNothing) {
  struct Case {
    std::string name;
    std::vector<std::string> args;  // after "sweep"; OUT is appended
    int exitCode;
    std::string message;
  };
  // 102 is one pixel over the widest accepted portrait, and its depth is right, so only the size
  // can be at fault.
  const std::string big = dir.Write("big.png", test::EncodePng(test::MakeIndexedBitmap(102, 95)));
  const std::string rgb =
      dir.Write("rgb.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, false)));
  const std::string photo = dir.Write("photo.jpg", "\xFF\xD8\xFF\xD9");
  // An unknown category gives 2 even when the portrait is missing too, so the arguments are
  // checked before the file is opened. --bmp is refused beside a named file although out.bmp asks
  // for the same format.
  const Case cases[] = {
      {"missing portrait", {dir.File("absent.png"), "fur"}, 1, "Cannot open file"},
      {"too wide", {big, "fur"}, 1, test::kWrongSize},
      {"truecolour", {rgb, "fur"}, 1, test::kWrongDepth},
      {"no raster picture", {photo, "fur"}, 1, test::kWrongSize},
      {"category 0", {portrait, "0"}, 2, "\"0\""},
      {"category 11", {portrait, "11"}, 2, "\"11\""},
      {"unknown category", {portrait, "Tail"}, 2, "\"Tail\""},
      {"category missing", {portrait}, 2, "CATEGORY is required"},
      {"bad category before missing portrait", {dir.File("absent.png"), "Wings"}, 2, "Wings"},
      {"--bmp with a file", {portrait, "fur", "--bmp"}, 2, "--bmp"},
  };
  for (const Case& c : cases) {
    const std::string out = dir.File("out.bmp");
    std::vector<std::string> args = {"sweep"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", out});
    const CliResult r = Run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
    // The message is searched for because other text may surround it, such as the program's name.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_FALSE(fs::exists(out)) << c.name;
  }
}

}  // namespace
}  // namespace dyeloom
