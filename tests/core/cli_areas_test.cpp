// dyeloom-cli areas as a user runs it: the legend on standard output, the
// picture it writes and in which format, --scale, --frame and --strict, and
// the portraits and arguments it refuses, as render refuses them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/ImageReaders.h"
#include "graphics/ImageWriters.h"
#include "preview/PreviewFile.h"
#include "preview/RemapAreas.h"
#include "tests/support/CliRunner.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/RecolorFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::SetRgba;

// Frame 1: fur with an outline along the top row, a 5 x 5 patch of no group
// at (10, 10) and five see-through rows at the bottom. Frame 2: hair, wings
// in the left column, a fur-to-markings blend along the top row and one
// fixed pixel at (50, 50).
Bitmap MakeAreasFrame(int frame) {
  // The branches are tested in order, so the first row wins the corner: in frame 2 pixel (0, 0)
  // counts for the top row and leaves the left column 94 pixels, not 95. The group is picked
  // through the second colour value, and the legends below depend on these exact numbers.
  Bitmap b(95, 95, PixelFormat::Bpp32);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      if (frame == 1) {
        const bool patch = x >= 10 && x < 15 && y >= 10 && y < 15;
        SetRgba(b, x, y, 100, y == 0 ? 255 : patch ? 5 : 15, 0, y >= 90 ? 0 : 255);
      } else {
        SetRgba(b, x, y, 100, y == 0 ? 20 : x == 0 ? 10 : 13, 0, 255);
      }
    }
  }
  // Written after the loop because it replaces one pixel already filled as hair, which is why the
  // hair count is one lower.
  if (frame == 2) SetRgba(b, 50, 50, 200, 100, 9, 255);
  return b;
}

// Of the 95 x 95 = 9025 pixels, the five see-through rows take 475 and appear nowhere in the
// legend. The outline takes 95 and the patch 25, which leaves 8430 for fur. Changing the frame
// means recounting here.
constexpr const char* kFrame1Legend = "Fur 8430\noutline 95\nno-group 25\n";
// 9025 pixels less 95 in the top row, 94 in the rest of the left column and 1 fixed pixel leaves
// 8835 for hair.
constexpr const char* kFrame2Legend = "Hair 8835\nWings 94\nFur-Markings 95\nfixed 1\n";

// Members are initialised in the order they are declared: dir must come before the files written
// into it, and indexed before the PNG encoded from it. Each test gets its own fixture, so files
// left by one are not seen by another.
class CliAreas : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string blink = dir.Write(
      "blink.fox",
      test::EncodeFox5(test::MakeFox5Portrait({test::Fox5ImageFromBitmap(MakeAreasFrame(1)),
                                               test::Fox5ImageFromBitmap(MakeAreasFrame(2))})));
  // Kept as a member so that tests can compute the expected legend from the very pixels stored in
  // portrait.png.
  Bitmap indexed = test::MakeIndexedBitmap(97, 91);
  std::string portrait = dir.Write("portrait.png", test::EncodePng(indexed));

  CliResult Run(const std::vector<std::string>& args) { return test::RunCliIn(dir, args); }
  // Files in the folder besides the inputs and the captured output.
  std::vector<std::string> Written() const {
    // The order of directory iteration is unspecified, so a test that compares the names, rather
    // than just checking for none, would have to sort them.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      const std::string name = entry.path().filename().string();
      // rfind with position 0 can match only at the start, so this drops names beginning with
      // "cli." and keeps those that merely contain it.
      if (name != "blink.fox" && name != "portrait.png" && name.rfind("cli.", 0) != 0) {
        names.push_back(name);
      }
    }
    return names;
  }
};

TEST_F(CliAreas, LegendListsTheAreasOfTheFrameInOrder) {
  struct Case {
    std::vector<std::string> args;  // after "areas"
    std::string legend;
  };
  // The option is accepted before or after the portrait, and as one argument or two. Without it
  // frame 1 is used. The 8-bit legend comes from the library, so that case checks that the command
  // passes it on unchanged, not that the counts are right.
  const Case cases[] = {
      {{blink}, kFrame1Legend},
      {{blink, "--frame", "2"}, kFrame2Legend},
      {{"--frame=1", blink}, kFrame1Legend},
      {{portrait}, LegendText(ComputeRemapAreas(test::EmbeddedTables(), indexed, false))},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"areas"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.legend);
    EXPECT_EQ(r.err, "");
  }
  // Without -o nothing is written.
  EXPECT_TRUE(Written().empty());
  // The 8-bit legend names every group and the fixed pixels.
  const std::vector<std::string> lines = test::Lines(Run({"areas", portrait}).out);
  // Must stop the test on failure, since front() and back() on an empty vector are undefined.
  ASSERT_EQ(lines.size(), 11u);
  // The space after the name matters: without it a line for "Fur-Markings" would match as well.
  EXPECT_EQ(lines.front().rfind("Fur ", 0), 0u);
  EXPECT_EQ(lines.back().rfind("fixed ", 0), 0u);
}

// The picture in each format, at each scale: PNG and BMP hold exactly the
// library's pixels, every one a K x K block.
TEST_F(CliAreas, PictureIsWrittenInTheFormatItsNameAsksFor) {
  struct Case {
    const char* name;
    int scale;
    // The bytes the file must start with. They also decide below how the picture is read back.
    const char* magic;
  };
  // The extension is matched without regard to case, and a name with no extension gives a JPEG.
  const Case cases[] = {
      {"areas.png", 1, "\x89PNG"}, {"areas.PNG", 3, "\x89PNG"},  {"areas.bmp", 3, "BM"},
      {"areas.Bmp", 8, "BM"},      {"areas.jpg", 2, "\xFF\xD8"}, {"areas", 1, "\xFF\xD8"},
  };
  // Computed once at the original 95 x 95 size. The scaled files are compared with it by mapping
  // their pixels back.
  const Bitmap expected =
      ComputeRemapAreas(test::EmbeddedTables(), MakeAreasFrame(2), true).picture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir.File(c.name);
    const CliResult r =
        Run({"areas", blink, "--frame", "2", "-o", out, "--scale", std::to_string(c.scale)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kFrame2Legend) << "standard output holds the legend only";
    const std::string file = test::ReadFileBytes(out);
    ASSERT_EQ(file.substr(0, std::string(c.magic).size()), c.magic);
    const int size = 95 * c.scale;
    // JPEG is lossy, so exact colours cannot be expected and just the dimensions are compared.
    if (c.magic[0] == '\xFF') {
      test::DecodedJpeg jpeg;
      ASSERT_TRUE(test::DecodeJpeg(file, jpeg));
      EXPECT_EQ(jpeg.width, size);
      EXPECT_EQ(jpeg.height, size);
      continue;
    }
    const Bitmap picture = c.magic[0] == 'B' ? ReadBmp(file) : ReadPng(file);
    ASSERT_EQ(picture.Format(), PixelFormat::Bpp24);
    ASSERT_EQ(picture.Width(), size);
    ASSERT_EQ(picture.Height(), size);
    int differing = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Integer division maps a whole block to its source pixel: at scale 3, columns 150 to 152
        // all give 50. Counting the differences yields one failure instead of thousands.
        differing += picture.ColorAt(x, y) != expected.ColorAt(x / c.scale, y / c.scale);
      }
    }
    EXPECT_EQ(differing, 0);
    // The top right pixel of the fixed pixel's block, at scale 3 (152, 150). The source colour
    // 200, 100, 9 appears at a quarter of its strength, rounded down: 50, 25, 2.
    EXPECT_EQ(picture.ColorAt(50 * c.scale + c.scale - 1, 50 * c.scale), (Rgba{50, 25, 2, 255}));
  }
}

// The trailer marks a preview sheet: sheets and sweeps written as JPEG end
// with it, the areas picture (no sheet) ends where its JPEG ends.
TEST_F(CliAreas, OnlyPreviewSheetsCarryTheTrailer) {
  struct Case {
    std::vector<std::string> args;  // before "-o OUT"
    bool trailer;
  };
  const Case cases[] = {
      {{"render", portrait}, true},
      {{"sweep", portrait, "Hair"}, true},
      {{"areas", blink}, false},
      {{"areas", blink, "--scale", "2"}, false},
  };
  const std::string trailer(kPreviewTrailer);
  for (const Case& c : cases) {
    // The argument count tells the two areas cases apart, as "areas 2" and "areas 4".
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
    const std::string out = dir.File("out.jpg");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", out});
    const CliResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string file = test::ReadFileBytes(out);
    // Guards the subtractions below, which would wrap round on a shorter file. The extra 4 bytes
    // are the JPEG's first and last markers.
    ASSERT_GT(file.size(), trailer.size() + 4);
    EXPECT_EQ(file.substr(0, 2), "\xFF\xD8");
    // With the trailer cut off where one is due, both kinds of file must end in the JPEG end
    // marker.
    const std::string jpegEnd = c.trailer ? file.substr(0, file.size() - trailer.size()) : file;
    EXPECT_EQ(file.substr(file.size() - trailer.size()) == trailer, c.trailer);
    EXPECT_EQ(jpegEnd.substr(jpegEnd.size() - 2), "\xFF\xD9") << "the JPEG's last marker";
  }
}

TEST_F(CliAreas, StrictFailsOnlyWhenAPixelHasNoGroup) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after "areas"
    int exitCode;
    std::string legend, err;
  };
  // The 25 pixels are the patch of frame 1. Neither its outline nor its 475 see-through pixels
  // count as lacking a group, and the fixed pixel of frame 2 does not fail the strict check
  // either.
  const Case cases[] = {
      {"no group",
       {blink, "--strict"},
       1,
       kFrame1Legend,
       "dyeloom-cli: " + blink + ": 25 pixels have no colour group\n"},
      {"every group", {blink, "--strict", "--frame", "2"}, 0, kFrame2Legend, ""},
      {"8-bit",
       {portrait, "--strict"},
       0,
       LegendText(ComputeRemapAreas(test::EmbeddedTables(), indexed, false)),
       ""},
      {"no group, not strict", {blink}, 0, kFrame1Legend, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"areas"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = Run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
    EXPECT_EQ(r.out, c.legend) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
  // The picture is written all the same.
  const std::string out = dir.File("strict.png");
  // Exit status 1 here reports a finding, not a failure to write.
  EXPECT_EQ(Run({"areas", blink, "--strict", "-o", out}).exitCode, 1);
  EXPECT_EQ(ReadPng(test::ReadFileBytes(out)).Width(), 95);
}

// A portrait that cannot be used gets render's message and exit status.
TEST_F(CliAreas, RefusedPortraitsGetRendersMessages) {
  // In order: no such file, too wide, not indexed, a JPEG holding nothing but its two markers,
  // plain text, and a PNG signature with nothing after it.
  const std::string cases[] = {
      dir.File("absent.png"),
      dir.Write("big.png", test::EncodePng(test::MakeIndexedBitmap(102, 95))),
      dir.Write("rgb.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, false))),
      dir.Write("photo.jpg", "\xFF\xD8\xFF\xD9"),
      dir.Write("notes.txt", "hello"),
      dir.Write("broken.png", "\x89PNG\r\n\x1a\n"),
  };
  for (const std::string& input : cases) {
    // A frame that may not exist is asked for as well, so both commands must also agree on which
    // complaint comes first.
    for (const std::vector<std::string>& frame :
         {std::vector<std::string>{}, std::vector<std::string>{"--frame", "3"}}) {
      // The two commands get different output names, so the checks at the end can tell which of
      // them wrote a file.
      std::vector<std::string> areas = {"areas", input, "-o", dir.File("a.png")};
      std::vector<std::string> render = {"render", input, "-o", dir.File("r.jpg")};
      areas.insert(areas.end(), frame.begin(), frame.end());
      render.insert(render.end(), frame.begin(), frame.end());
      const CliResult a = Run(areas), r = Run(render);
      EXPECT_EQ(a.exitCode, 1) << input;
      EXPECT_EQ(a.exitCode, r.exitCode) << input;
      EXPECT_NE(a.err, "") << input;
      EXPECT_EQ(a.err, r.err) << input;
      EXPECT_EQ(a.out, "") << input;
    }
  }
  // Here the portrait itself is good and just the frame number is out of range, so the message
  // gives the count and not the path.
  const CliResult noFrame = Run({"areas", blink, "--frame", "3"});
  EXPECT_EQ(noFrame.exitCode, 1);
  EXPECT_EQ(noFrame.err, "dyeloom-cli: There is no frame 3: the portrait has 2 frames\n");
  EXPECT_EQ(noFrame.out, "");
  EXPECT_FALSE(fs::exists(dir.File("a.png")));
  EXPECT_FALSE(fs::exists(dir.File("r.jpg")));
}

TEST_F(CliAreas, UsageMistakesExitWithTwoAndWriteNothing) {
  const std::string out = dir.File("u.png");
  // 0 and 9 lie just outside the scales accepted, as 1 and 8 both work in the picture test. The
  // remaining cases are a missing portrait, values that are not numbers, - as the output, and an
  // unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {"areas"},
      {"areas", blink, "--scale", "0"},
      {"areas", blink, "--scale", "9", "-o", out},
      {"areas", blink, "--scale", "two", "-o", out},
      {"areas", blink, "-o", "-"},
      {"areas", blink, "--frame", "x"},
      {"areas", blink, "--bogus"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    const CliResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    // The hint names the areas command, so a mistake is answered with that command's own help.
    EXPECT_NE(r.err.find("Try 'dyeloom-cli areas --help'"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out)) << shown;
  }
}

}  // namespace
}  // namespace dyeloom
