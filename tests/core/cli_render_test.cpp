// dyeloom-cli render as a user runs it: the files it writes, the portraits it
// refuses and its exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/ImageReaders.h"
#include "graphics/ImageWriters.h"
#include "preview/PreviewFile.h"
#include "preview/Sheet.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"
#include "tests/support/ByteVector.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/Messages.h"
#include "tests/support/RecolorFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::ByteVector;

namespace fs = std::filesystem;

using CliRun = test::CliResult;
using test::RunCliIn;

std::string Slurp(const std::string& path) { return test::ReadFileBytes(path); }

// What the library composes for the same portrait file and request.
Surface32 Expected(const std::string& portraitPng, const SheetRequest& request,
                   const std::string& watermark = "") {
  // Takes the portrait as PNG bytes but the watermark as a path. Decoding the same bytes the
  // command reads leaves option handling and output encoding as the things under test.
  return ComposeSheet(test::EmbeddedTables(), ReadPng(portraitPng), request,
                      LoadWatermark(watermark));
}

// Members are initialised in the order they are declared: portrait needs both the folder and the
// PNG bytes, so it has to come last.
class CliRender : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string portraitPng = test::EncodePng(test::MakeIndexedBitmap(95, 95));
  std::string portrait = dir.Write("portrait.png", portraitPng);
};

TEST_F(CliRender, JpegWithTheDefaultFieldMatchesTheLibrary) {
  const std::string out = dir.File("preview.jpg");
  const CliRun run = RunCliIn(dir, {"render", portrait, "-o", out, "--code", "1=t58K#J;;;;;$%#"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  SheetRequest request;
  // Remaps are numbered from 1 on the command line and from 0 in the request, so "1=" fills
  // codes[0].
  request.codes[0] = "t58K#J;;;;;$%#";
  // The encoder is given the output name as well, and the file must match its result byte for
  // byte.
  EXPECT_EQ(test::ToByteVector(Slurp(out)), EncodePreviewFile(Expected(portraitPng, request), out));
  EXPECT_NE(run.out.find("preview.jpg"), std::string::npos) << run.out;
}

TEST_F(CliRender, EveryOptionReachesTheSheet) {
  Bitmap mark = test::MakeTrueColorBitmap(95, 95, true);
  const std::string markFile = dir.Write("mark.png", test::EncodePng(mark));
  const std::string out = dir.File("sheet.BMP");
  // The codes come out of order, between other options, and in both spellings, "--code N=..." and
  // "--code=N=...". The upper-case .BMP must still select the BMP format.
  const CliRun run = RunCliIn(dir, {"render", portrait, "--large", "3", "--watermark-minis",
                                    "--watermark", markFile, "-o", out, "--code", "1=t", "--code",
                                    "3=tO.N/M0L1K2", "--code=5= blank first", "--code", "2="});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  SheetRequest request;
  // Remaps 4 and 6 are not given and remap 2 is given without text; all three are expected to be
  // empty. The blank at the start of remap 5 must survive.
  request.codes = {"t", "", "tO.N/M0L1K2", "", " blank first", ""};
  request.largeRemap = 3;
  request.watermarkMinis = true;
  const Surface32 sheet = Expected(portraitPng, request, markFile);
  // 475 is five times 95. Without an enlarged remap the sheet is 380 wide, so this confirms that
  // --large took effect.
  ASSERT_EQ(sheet.Width(), 475);
  EXPECT_EQ(test::ToByteVector(Slurp(out)), EncodeBmp32(sheet));
}

TEST_F(CliRender, TextAfterTheFirstEqualsSignIsKeptAsItIs) {
  const std::string out = dir.File("p.bmp");
  ASSERT_EQ(
      RunCliIn(dir, {"render", portrait, "-o", out, "--code", "4=t==#", "--large", "4"}).exitCode,
      0);
  SheetRequest request;
  // "4=t==#" is split at its first equals sign: 4 selects codes[3], and "t==#" remains as the
  // code.
  request.codes[3] = "t==#";
  request.largeRemap = 4;
  EXPECT_EQ(test::ToByteVector(Slurp(out)), EncodeBmp32(Expected(portraitPng, request)));
}

TEST_F(CliRender, RefusedPortraitsExitWithTheWindowsMessage) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // The 200x200 picture is wrong in both size and depth and must get the size message. broken.png
  // is only the PNG signature, so it fails while its header is being read.
  const Case cases[] = {
      {"big.png", test::EncodePng(test::MakeTrueColorBitmap(200, 200, false)), test::kWrongSize},
      {"narrow.png", test::EncodePng(test::MakeIndexedBitmap(88, 95)), test::kWrongSize},
      {"tall.png", test::EncodePng(test::MakeIndexedBitmap(95, 102)), test::kWrongSize},
      {"rgb.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, false)), test::kWrongDepth},
      {"rgba.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, true)), test::kWrongDepth},
      {"photo.jpg", "\xFF\xD8\xFF\xD9", test::kWrongSize},
      {"notes.txt", "hello", "Unknown picture file extension (.txt)"},
      {"broken.png", "\x89PNG\r\n\x1a\n", "Invalid PNG file (header): unexpected end of data"},
  };
  for (const Case& c : cases) {
    const std::string out = dir.File("out.jpg");
    const CliRun run = RunCliIn(dir, {"render", dir.Write(c.name, c.bytes), "-o", out});
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    // A picture refused for its size must not be told about its depth too.
    if (std::string(c.message) == test::kWrongSize) {
      EXPECT_EQ(run.err.find("color depth"), std::string::npos) << c.name;
    }
    EXPECT_FALSE(fs::exists(out)) << c.name;
  }
  const CliRun missing = RunCliIn(dir, {"render", dir.File("absent.png"), "-o", dir.File("o.jpg")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("Cannot open file"), std::string::npos) << missing.err;
}

TEST_F(CliRender, UnreadableWatermarkOrUnwritableOutputExitsWithOne) {
  const CliRun badMark = RunCliIn(
      dir, {"render", portrait, "-o", dir.File("a.jpg"), "--watermark", dir.File("gone.png")});
  EXPECT_EQ(badMark.exitCode, 1);
  EXPECT_NE(badMark.err.find("Cannot open file"), std::string::npos) << badMark.err;
  // The watermark is loaded before the output is created, so a bad one leaves no file behind.
  EXPECT_FALSE(fs::exists(dir.File("a.jpg")));

  const CliRun badOut = RunCliIn(dir, {"render", portrait, "-o", dir.File("no/such/dir/a.jpg")});
  EXPECT_EQ(badOut.exitCode, 1);
  EXPECT_NE(badOut.err.find("Cannot create file"), std::string::npos) << badOut.err;
}

TEST_F(CliRender, UsageMistakesExitWithTwo) {
  const std::string out = dir.File("u.jpg");
  // Valid remap numbers run from 1 to 6. 12 would pass as 1 if just its first digit were read,
  // "t58K" has no equals sign, and giving the same remap twice is refused rather than letting the
  // last one win.
  const std::vector<std::vector<std::string>> cases = {
      {"render", portrait, "-o", out, "--code", "7=t"},
      {"render", portrait, "-o", out, "--code", "0=t"},
      {"render", portrait, "-o", out, "--code", "12=t"},
      {"render", portrait, "-o", out, "--code", "t58K"},
      {"render", portrait, "-o", out, "--code", "1=t", "--code", "1=t"},
      {"render", portrait, "-o", out, "--large", "0"},
      {"render", portrait, "-o", out, "--large", "7"},
      {"render", portrait, "-o", out, "--large", "all"},
      {"render", portrait},
      {"render", "-o", out},
      {"render", portrait, "-o", out, "--bogus"},
  };
  for (const auto& args : cases) {
    // Joins the arguments so that a failure shows which command line caused it.
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(RunCliIn(dir, args).exitCode, 2) << shown;
    EXPECT_FALSE(fs::exists(out)) << shown;
  }
}

}  // namespace
}  // namespace dyeloom
