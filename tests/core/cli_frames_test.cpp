// Frames and 32-bit portraits in dyeloom-cli: --frame for inspect, render and
// remap, the 32-bit BMP that remap writes for a 32-bit frame, frame numbers
// the portrait does not have, and frames that cannot be shown, which refuse
// their own choice and nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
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
#include "tests/support/SampleFiles.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::RunCliIn;

// A 95 x 95 32-bit frame: remappable pixels of every rule (B = 0), some of
// them see-through, and plain colours; `seed` tells the frames apart.
Bitmap MakeSeededFrame(int seed) {
  Bitmap b(95, 95, PixelFormat::Bpp32);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      // Pixels are four bytes each, stored blue, green, red, alpha, the same order in which remap
      // writes them to its 32-bit BMP.
      std::uint8_t* p = b.Row(y) + 4 * x;
      // The cast keeps only the low eight bits, so values may wrap: with seed 2, x = 94 gives 188
      // + 80 = 268, stored as 12.
      p[0] = static_cast<std::uint8_t>(x * 2 + seed * 40);
      // Green stays within 0 to 49, and the seed shifts the pattern by one row per frame: row 0
      // holds 0, 1 and 2 for seeds 0, 1 and 2.
      p[1] = static_cast<std::uint8_t>((y + seed) % 50);
      p[2] = static_cast<std::uint8_t>(x % 5 == 0 ? 90 : 0);
      // Row 0 counts as a multiple of seven, so the top-left pixel has alpha 100 for every seed.
      // The remap test relies on that when it checks that alpha is kept.
      p[3] = static_cast<std::uint8_t>(y % 7 == 0 ? 100 : 255);
    }
  }
  return b;
}

std::string MakeFox5File(std::uint16_t spritePurpose) {
  // The images go in by ascending seed, so frame N on the command line, which counts from 1, is
  // the picture of seed N - 1. The tests pair the two numbers that way throughout.
  return test::EncodeFox5(test::MakeFox5Portrait(
      {test::Fox5ImageFromBitmap(MakeSeededFrame(0)), test::Fox5ImageFromBitmap(MakeSeededFrame(1)),
       test::Fox5ImageFromBitmap(MakeSeededFrame(2))},
      spritePurpose));
}

// Builds the expected picture in process, without the command line: the seeded frame is recoloured
// in place and returned. The seed counts from 0, so `--frame 2` is compared with Shaded(1, code).
Bitmap Shaded(int seed, const std::string& code) {
  Bitmap frame = MakeSeededFrame(seed);
  RecolourPortrait(test::EmbeddedTables(), frame, code, true);
  return frame;
}

std::uint32_t U32At(const std::string& s, std::size_t at) {
  // Reads four bytes as a little-endian number. Each char goes through uint8_t first, because
  // where char is signed a byte of 0x80 or more would otherwise widen with its upper bits set and
  // spoil the other bytes. The caller must make sure that at + 3 lies inside the string.
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}

class CliFrames : public ::testing::Test {
 protected:
  // Must stay declared before the two paths: members are initialised in the order of declaration,
  // and both initialisers write into this directory.
  test::TempDir dir;
  // The two files hold the same three pictures and differ only in the sprite purpose. With 0x30
  // remap applies the code, with 0x10 it writes the frame unchanged.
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
  // The third case shows that an empty code still sends a remappable frame through the
  // recolouring, while the last shows that a real code leaves the other file's pixels alone. The
  // frame option is given in both spellings, `--frame 2` and `--frame=3`.
  const Case cases[] = {
      {"frame 1 by default", {}, "w58K#J;;;;;5;", true, Shaded(0, "w58K#J;;;;;5;")},
      {"frame 2", {"--frame", "2"}, "w58K#J;;;;;5;", true, Shaded(1, "w58K#J;;;;;5;")},
      {"frame 3, no code: its own shades", {"--frame=3"}, "", true, Shaded(2, "")},
      {"not remappable: as it is", {"--frame", "2"}, "t5", false, MakeSeededFrame(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = dir.File("out.bmp");
    // The code is always passed, even when empty, because it is a positional argument that remap
    // requires.
    std::vector<std::string> args = {"remap", c.remappable ? remappable : plain, c.code, "-o", out};
    args.insert(args.end(), c.frameArgs.begin(), c.frameArgs.end());
    const CliResult r = RunCliIn(dir, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string file = test::ReadFileBytes(out);
    EXPECT_EQ(file, WriteBmp(c.expected));
    // 32 bits, rows bottom-up, bytes blue, green, red, alpha.
    ASSERT_EQ(file.size(), 54u + 95 * 95 * 4);
    // The bit count is a 16-bit field at offset 28 of a BMP. The mask drops the two bytes of the
    // next field, which U32At reads along with it.
    EXPECT_EQ(U32At(file, 28) & 0xFFFF, 32u);
    // With rows stored bottom-up, the top row comes last, after 94 others of 380 bytes: 54 + 35720
    // = 35774. Rows of 32-bit pixels need no padding.
    const std::size_t topLeft = 54 + 94 * 95 * 4;
    const Rgba first = c.expected.ColorAt(0, 0);
    EXPECT_EQ(U32At(file, topLeft), PackArgb(first.a, first.r, first.g, first.b));
    EXPECT_EQ(first.a, 100) << "alpha kept";
  }
  // Guards the table above: if both codes gave the same pixels on frame 2, a match there would
  // prove little about the code being applied.
  ASSERT_NE(Shaded(1, "w58K#J;;;;;5;").Pixels(), Shaded(1, "t58K#J;;;;;").Pixels())
      << "the frame should show the code's Wings";
}

TEST_F(CliFrames, RenderComposesTheFrameChosen) {
  const std::string out = dir.File("sheet.bmp");
  const CliResult r = RunCliIn(dir, {"render", remappable, "--frame", "3", "--code", "1=t5",
                                     "--code", "2=w##########5;", "-o", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TFox5Graphic portrait;
  // The loader counts frames from 1, as the command line does, so 3 selects the picture of seed 2.
  portrait.LoadFromBytes(MakeFox5File(0x30), 3);
  ASSERT_EQ(portrait.Pixels(), MakeSeededFrame(2).Pixels());
  SheetRequest request;
  request.codes[0] = "t5";
  request.codes[1] = "w##########5;";
  const Surface32 sheet =
      ComposeSheet(test::EmbeddedTables(), portrait, request, LoadWatermark(""));
  // Composing from the loaded portrait and from the bare bitmap must give the same sheet, so the
  // expected bytes below do not depend on the FOX5 reader alone.
  EXPECT_EQ(sheet, ComposeSheet(test::EmbeddedTables(), MakeSeededFrame(2), request,
                                LoadWatermark(""), true));
  const std::string file = test::ReadFileBytes(out);
  const std::vector<std::uint8_t> expected = EncodeBmp32(sheet);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.end()), expected);
}

TEST_F(CliFrames, FrameThePortraitDoesNotHaveExitsWithOneAndWritesNothing) {
  const std::string bmp = dir.Write("one.bmp", WriteBmp(test::MakeIndexedBitmap(95, 95)));
  struct Case {
    std::string portrait, frame, message;
  };
  // The third case passes -1 as a separate argument, which must be taken as the option's value and
  // not as another option. The last one pins the singular "1 frame".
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
      // Only remap takes a code, and leaving it out would be a usage mistake with exit status 2,
      // hiding the refusal under test.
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

// Frame 1 is too large for a portrait, frame 2 is a good one: each command
// reads the frame it is given and no other.
TEST_F(CliFrames, EachCommandReadsTheFrameItIsGiven) {
  const std::string file = dir.Write(
      "mixed.fox",
      test::EncodeFox5(test::MakeFox5Portrait(
          {test::MakeFox5Image32(120, 120, 1), test::Fox5ImageFromBitmap(MakeSeededFrame(1))})));
  // Inspect reports this on standard output after the size line, with exit status 1. Render sends
  // it to standard error behind the program's name.
  const std::string wrongSize = "Image is the wrong size!\n95x95 is required.";

  const CliResult first = RunCliIn(dir, {"inspect", file});
  EXPECT_EQ(first.exitCode, 1);
  EXPECT_EQ(first.out, "120x120 32\n" + wrongSize + "\n");
  const CliResult second = RunCliIn(dir, {"inspect", file, "--frame", "2"});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.out, "95x95 32\nok\nframes 2\nanimation: 2 steps, one pass 100 ms, repeats\n");

  const std::string sheetFile = dir.File("sheet.bmp");
  const CliResult render =
      RunCliIn(dir, {"render", file, "--frame", "2", "--code", "1=t5", "-o", sheetFile});
  ASSERT_EQ(render.exitCode, 0) << render.err;
  SheetRequest request;
  request.codes[0] = "t5";
  const Surface32 sheet =
      ComposeSheet(test::EmbeddedTables(), MakeSeededFrame(1), request, LoadWatermark(""), true);
  const std::vector<std::uint8_t> expected = EncodeBmp32(sheet);
  const std::string written = test::ReadFileBytes(sheetFile);
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), expected);

  const std::string frameFile = dir.File("frame.bmp");
  ASSERT_EQ(RunCliIn(dir, {"remap", file, "t5", "--frame", "2", "-o", frameFile}).exitCode, 0);
  EXPECT_EQ(test::ReadFileBytes(frameFile), WriteBmp(Shaded(1, "t5")));

  const std::string never = dir.File("never.bmp");
  const CliResult refused = RunCliIn(dir, {"render", file, "-o", never});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "dyeloom-cli: " + wrongSize + "\n");
  EXPECT_FALSE(fs::exists(never));
}

// A frame that cannot be shown refuses exactly its own choice, with its own
// message: the file, and every other frame, stay usable.
TEST_F(CliFrames, AFrameThatCannotBeShownRefusesOnlyItself) {
  // Keeps the first 13 bytes of a valid block and follows them with 300 bytes of 0x5a. Only this
  // image's data is spoilt; the rest of the file's structure stays intact.
  const auto noise = [](test::Fox5Image& image) {
    image.block = test::EncodeLzmaBlock("").substr(0, 13) + std::string(300, '\x5a');
  };
  struct Case {
    const char* what;
    int bad;  // the frame, from 1
    // Changes the file's structure before it is encoded. A std::function is needed because the
    // first case's lambda captures `noise`, which a plain function pointer could not hold.
    std::function<void(test::Fox5File&)> bend;
    std::string message;
  };
  const Case cases[] = {
      {"frame 1 damaged", 1, [&](test::Fox5File& f) { noise(f.images[0]); },
       "FOX5 data is damaged"},
      {"frame 2 naming an image past the list", 2,
       [](test::Fox5File& f) {
         // Index 1 is frame 2. Its sprite names image 9 in a file of three images, while the
         // images themselves stay good, so frames 1 and 3 must still open.
         f.objects[0].shapes[0].frames[1] = test::Fox5Frame{{test::Fox5Sprite{0x30, 9}}};
       },
       "FOX5 data is damaged"},
      {"frame 3 of image format 2", 3, [](test::Fox5File& f) { f.images[2].format = 2; },
       "FOX5 image format 2 is not supported"},
      {"frame 3 of 101 x 102", 3,
       [](test::Fox5File& f) { f.images[2] = test::MakeFox5Image32(101, 102, 3); },
       "Image is the wrong size!\n95x95 is required."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built afresh for each case, so that one case's damage does not carry over into the next.
    test::Fox5File bent = test::MakeFox5Portrait({test::Fox5ImageFromBitmap(MakeSeededFrame(0)),
                                                  test::Fox5ImageFromBitmap(MakeSeededFrame(1)),
                                                  test::Fox5ImageFromBitmap(MakeSeededFrame(2))});
    c.bend(bent);
    const std::string file = dir.Write("bent.fox", test::EncodeFox5(bent));
    for (int frame = 1; frame <= 3; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      const std::string number = std::to_string(frame);
      const CliResult inspect = RunCliIn(dir, {"inspect", file, "--frame", number});
      const std::string out = dir.File("frame" + number + ".bmp");
      // A good frame of one case can be the bad frame of the next, and its leftover file would
      // fail the check that nothing was written. Removing a file that does not exist is no error.
      fs::remove(out);  // from the case before
      const CliResult remap = RunCliIn(dir, {"remap", file, "t5", "--frame", number, "-o", out});
      if (frame == c.bad) {
        EXPECT_EQ(inspect.exitCode, 1);
        // Both streams are searched because inspect may report a refusal on standard output, as it
        // does for a wrong size.
        EXPECT_NE((inspect.out + inspect.err).find(c.message), std::string::npos) << inspect.err;
        EXPECT_EQ(remap.exitCode, 1);
        EXPECT_EQ(remap.err, "dyeloom-cli: " + c.message + "\n");
        EXPECT_FALSE(fs::exists(out));
        continue;
      }
      EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
      // The count stays at 3 although one of the frames cannot be shown.
      EXPECT_EQ(inspect.out,
                "95x95 32\nok\nframes 3\nanimation: 2 steps, one pass 100 ms, repeats\n");
      ASSERT_EQ(remap.exitCode, 0) << remap.err;
      EXPECT_EQ(test::ReadFileBytes(out), WriteBmp(Shaded(frame - 1, "t5")));
    }
    // inspect and render without --frame take frame 1.
    const int good = c.bad == 1 ? 2 : 1;
    EXPECT_EQ(RunCliIn(dir, {"inspect", file}).exitCode, c.bad == 1 ? 1 : 0);
    const CliResult render = RunCliIn(
        dir, {"render", file, "--frame", std::to_string(good), "-o", dir.File("sheet.jpg")});
    EXPECT_EQ(render.exitCode, 0) << render.err;
  }
}

// The sample blinks: a reader that gave frame 1 for every frame would show
// no blink at all.
TEST_F(CliFrames, TheSamplesFramesAreEachTheirOwn) {
  const std::string sample = test::SamplePath("portrait5.fox");
  std::vector<std::string> frames;
  for (int frame = 1; frame <= 4; ++frame) {
    const std::string out = dir.File("sample" + std::to_string(frame) + ".bmp");
    const CliResult r =
        RunCliIn(dir, {"remap", sample, "", "--frame", std::to_string(frame), "-o", out});
    // Stops at the first failure, so the comparisons below can index all four entries.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    frames.push_back(test::ReadFileBytes(out));
  }
  // The list counts from 0, so frames[1] is frame 2. Whole files are compared, which works because
  // the frames go through the same command with the same empty code.
  EXPECT_NE(frames[1], frames[0]) << "frame 2 is frame 1";
  EXPECT_NE(frames[2], frames[0]) << "frame 3 is frame 1";
  EXPECT_NE(frames[2], frames[1]);
  EXPECT_EQ(frames[3], frames[1]) << "frames 2 and 4 show one picture";
}

}  // namespace
}  // namespace dyeloom
