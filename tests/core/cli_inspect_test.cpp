/*
 * Runs the inspect and remap commands of the command-line program on generated pictures and on
 * sample portraits, and checks exit code, standard output and standard error. Inputs are written
 * into a temporary folder owned by the test, and the path that the write returns becomes the
 * command's argument. inspect prints its verdict on standard output even when it refuses a
 * picture, while remap puts the same text on standard error, so both groups share the message
 * constants. The remap test also recolours the portrait in process and compares that result with
 * the file the command wrote. Exit code 1 stands for a refused picture or a file error, 2 for a
 * usage mistake.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "formats/FoxGraphic.h"
#include "graphics/ImageReaders.h"
#include "graphics/ImageWriters.h"
#include "graphics/PictureRegistry.h"
#include "recolor/Recolor.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"
#include "tests/support/CliRunner.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::CliResult;

// The text names 95x95, but the cases below accept 89 to 101 on each side and refuse 88 and 102.
// The final line feed is part of the constant because inspect's output is compared whole.
constexpr const char* kSize = "Image is the wrong size!\n95x95 is required.\n";
// Expected when the size passes but a BMP or PNG has 4, 24 or 32 bits per pixel. FOX5 files are
// judged differently: their 32-bit frames are accepted.
constexpr const char* kDepth =
    "Image is the wrong color depth!\n8-bit indexed is required.\n"
    "I suggest an exported image from FSHed.\n";

// Sixteen palette entries are all that a 4-bit index can reach. No pixel is set here, since the
// tests look only at size and depth.
Bitmap FourBit(int width, int height) {
  Bitmap b(width, height, PixelFormat::Bpp4);
  b.Palette() = test::MakePalette(16);
  return b;
}

// An 8-bit greyscale PNG has no palette, yet inspect counts it as 8-bit and usable. It takes one
// byte per pixel, so 95x95 needs 9025, and the cast makes the multiplication run in size_t.
std::string GreyPng(int width, int height) {
  return test::EncodePngRaw(width, height, PNG_COLOR_TYPE_GRAY, 8,
                            std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 9));
}

TEST(CliInspect, ReportsSizeDepthAndVerdict) {
  test::TempDir dir;
  struct Case {
    const char* file;
    std::string bytes;
    std::string out;
    int exitCode;
  };
  // Width and height are each tried just inside and just outside the limits, and 89x101 shows that
  // the sides need not match. The .jpg yields an empty picture, reported as 0x0 0, and so fails on
  // size.
  const Case cases[] = {
      {"p.bmp", WriteBmp(test::MakeIndexedBitmap(95, 95)), "95x95 8\nok\n", 0},
      {"p.png", test::EncodePng(test::MakeIndexedBitmap(95, 95)), "95x95 8\nok\n", 0},
      {"p.gif", test::EncodeGif(test::MakeIndexedBitmap(95, 95)), "95x95 8\nok\n", 0},
      {"grey.png", GreyPng(95, 95), "95x95 8\nok\n", 0},
      {"small.bmp", WriteBmp(test::MakeIndexedBitmap(89, 89)), "89x89 8\nok\n", 0},
      {"large.BMP", WriteBmp(test::MakeIndexedBitmap(101, 101)), "101x101 8\nok\n", 0},
      {"tall.png", test::EncodePng(test::MakeIndexedBitmap(89, 101)), "89x101 8\nok\n", 0},
      {"narrow.bmp", WriteBmp(test::MakeIndexedBitmap(88, 95)), "88x95 8\n" + std::string(kSize),
       1},
      {"wide.bmp", WriteBmp(test::MakeIndexedBitmap(102, 95)), "102x95 8\n" + std::string(kSize),
       1},
      {"short.gif", test::EncodeGif(test::MakeIndexedBitmap(95, 88)),
       "95x88 8\n" + std::string(kSize), 1},
      {"high.png", test::EncodePng(test::MakeIndexedBitmap(95, 102)),
       "95x102 8\n" + std::string(kSize), 1},
      {"rgb.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, false)),
       "95x95 24\n" + std::string(kDepth), 1},
      {"rgba.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, true)),
       "95x95 32\n" + std::string(kDepth), 1},
      {"four.bmp", WriteBmp(FourBit(95, 95)), "95x95 4\n" + std::string(kDepth), 1},
      {"four.png", test::EncodePng(FourBit(95, 95)), "95x95 4\n" + std::string(kDepth), 1},
      // The size test comes first.
      {"big.png", test::EncodePng(test::MakeTrueColorBitmap(200, 200, false)),
       "200x200 24\n" + std::string(kSize), 1},
      {"photo.jpg", "\xFF\xD8\xFF\xE0 whatever", "0x0 0\n" + std::string(kSize), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CliResult r = test::RunCliIn(dir, {"inspect", dir.Write(c.file, c.bytes)});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.exitCode, c.exitCode);
    // A refusal is an ordinary answer of inspect, so standard error stays empty even when the exit
    // code is 1.
    EXPECT_EQ(r.err, "");
  }
}

TEST(CliInspect, SamplePortraitsInEveryFormatAreUsable) {
  test::TempDir dir;
  for (const char* ext : {"bmp", "png", "gif", "fsh", "fox"}) {
    SCOPED_TRACE(ext);
    const CliResult r =
        test::RunCliIn(dir, {"inspect", test::SamplePath(std::string("portrait.") + ext)});
    // The whole output is compared, so this also shows that portrait.fox gets no frame or
    // animation lines, unlike the FOX5 files below.
    EXPECT_EQ(r.out, "95x95 8\nok\n");
    EXPECT_EQ(r.exitCode, 0);
  }
}

// A game file its reader rejects gives an empty picture: the size message.
TEST(CliInspect, RejectedGameFileGetsTheSizeMessage) {
  test::TempDir dir;
  // The extension, here in capitals, picks the reader, not the GIF signature in the content.
  // Standard error is left unchecked because the FOX reader traces its reason there.
  const CliResult r =
      test::RunCliIn(dir, {"inspect", dir.Write("fake.FOX", "GIF89a, not a FOX file")});
  EXPECT_EQ(r.out, "0x0 0\n" + std::string(kSize));
  EXPECT_EQ(r.exitCode, 1);
}

TEST(CliInspect, UnreadableFilesGiveTheirMessage) {
  test::TempDir dir;
  // File only builds the path and creates nothing. The name is kept because the expected message
  // quotes it in full.
  const std::string missing = dir.File("missing.png");
  struct Case {
    std::string file;
    std::string message;
  };
  // x.PCX exists, so its message can only come from the extension, which is quoted in the capitals
  // it was given.
  const Case cases[] = {
      {missing, "Cannot open file \"" + missing + "\". No such file or directory"},
      {dir.Write("x.PCX", "x"), "Unknown picture file extension (.PCX)"},
  };
  for (const Case& c : cases) {
    const CliResult r = test::RunCliIn(dir, {"inspect", c.file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    // A search rather than an equality, because the program puts its own name before the message.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // A bare GIF signature with nothing after it. The wording of the decoder's error is left open;
  // there just has to be one.
  const CliResult broken = test::RunCliIn(dir, {"inspect", dir.Write("broken.gif", "GIF89a")});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.err, "");
}

// FOX5: frame 1's size and depth, and after ok the frame count and the
// animation (the writer's usual still program); a refused
// file gives its one message on standard error.
TEST(CliInspect, Fox5FilesAddTheirFrameCount) {
  test::TempDir dir;
  using test::MakeFox5Image32;
  // Wraps the images, one per frame, in a portrait file and returns its encoded bytes. The vector
  // is taken by value so that it can be moved on.
  const auto fox5 = [](std::vector<test::Fox5Image> images) {
    return test::EncodeFox5(test::MakeFox5Portrait(std::move(images)));
  };
  // Both bad files start as a valid one-frame portrait and differ from it in one respect, so the
  // refusal can be traced to that change.
  test::Fox5File encrypted = test::MakeFox5Portrait({MakeFox5Image32(95, 95, 1)});
  encrypted.encryption = 1;
  test::Fox5File noPortrait = test::MakeFox5Portrait({MakeFox5Image32(95, 95, 1)});
  noPortrait.objects.clear();
  struct Case {
    const char* file;
    std::string bytes;
    std::string out;
    std::string err;  // a part of it
    int exitCode;
  };
  // A frame that fails the size test, such as the 88-pixel one, gets the size message and no frame
  // or animation lines.
  const Case cases[] = {
      {"three.fox",
       fox5({MakeFox5Image32(95, 95, 1), MakeFox5Image32(95, 95, 2), MakeFox5Image32(95, 95, 3)}),
       "95x95 32\nok\nframes 3\nanimation: 2 steps, one pass 100 ms, repeats\n", "", 0},
      {"indexed.FOX", fox5({test::MakeFox5Image8(101, 89, 1)}),
       "101x89 8\nok\nframes 1\nanimation: 2 steps, one pass 100 ms, repeats\n", "", 0},
      {"narrow.fox", fox5({MakeFox5Image32(88, 95, 1)}), "88x95 32\n" + std::string(kSize), "", 1},
      {"locked.fox", test::EncodeFox5(encrypted), "", "FOX5 file is encrypted", 1},
      {"empty.fox", test::EncodeFox5(noPortrait), "", "No portrait in this file", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CliResult r = test::RunCliIn(dir, {"inspect", dir.Write(c.file, c.bytes)});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.exitCode, c.exitCode);
    // An empty text is found in any string, so a case that expects silence needs an exact
    // comparison.
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
  }
  const CliResult sample = test::RunCliIn(dir, {"inspect", test::SamplePath("portrait5.fox")});
  // Four frames but six steps: the animation's step count does not follow from the number of
  // frames.
  EXPECT_EQ(sample.out, "95x95 32\nok\nframes 4\nanimation: 6 steps, one pass 3240 ms, repeats\n");
  EXPECT_EQ(sample.exitCode, 0);
}

TEST(CliInspect, MissingArgumentIsAUsageError) {
  test::TempDir dir;
  EXPECT_EQ(test::RunCliIn(dir, {"inspect"}).exitCode, 2);
}

// --- remap -----------------------------------------------------------------

std::string SamplePortrait(const char* ext) {
  return test::SamplePath(std::string("portrait.") + ext);
}

// The source indices of each category, as the sample portrait uses them.
struct CategoryRange {
  // Both ends belong to the range, so Eyes, 50 to 50, is a single index. The ranges do not
  // overlap, and a pixel therefore counts for at most one category.
  const char* name;
  int first, last;
};
constexpr CategoryRange kCategories[] = {
    {"Fur", 199, 206}, {"Markings", 136, 143}, {"Hair", 128, 135},  {"Eyes", 50, 50},
    {"Badge", 11, 11}, {"Vest", 72, 79},       {"Bracers", 80, 87}, {"Cape", 32, 39},
    {"Boots", 16, 23}, {"Trousers", 224, 231}};

TEST(CliRemap, WritesTheRecolouredPortraitWithItsPalette) {
  test::TempDir dir;
  const std::string code = "t58K#J;;;;;$%#";
  const FoxGraphicRegistration gameFormats;
  TQuarnINIv2 tables;
  tables.LoadFromBytes(resources::AsText(resources::RemapTable()));
  for (const char* ext : {"bmp", "png", "gif", "fox", "fsh"}) {
    SCOPED_TRACE(ext);
    // The source extension is part of the name, as in out-png.bmp, so each format writes its own
    // file and no result can be left over from the format before.
    const std::string out = dir.File(std::string("out-") + ext + ".bmp");
    const CliResult r = test::RunCliIn(dir, {"remap", SamplePortrait(ext), code, "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");

    const std::unique_ptr<Bitmap> portrait =
        PictureRegistry::Instance().LoadFromFile(SamplePortrait(ext));
    // RemapBitmap works in place, so it gets a copy. The loaded portrait must stay unchanged for
    // the palette comparison and the count of changed pixels.
    Bitmap expected = *portrait;
    RemapBitmap(tables, expected, code);
    const Bitmap written = ReadBmp(ReadWholeFile(out));
    EXPECT_EQ(written.Format(), PixelFormat::Bpp8);
    // Recolouring swaps pixel indices and leaves the palette entries as they were.
    EXPECT_EQ(written.Palette(), portrait->Palette());
    EXPECT_EQ(written.Pixels(), expected.Pixels());

    // Every category's area of the sample visibly changes.
    for (const CategoryRange& category : kCategories) {
      int changed = 0;
      for (std::size_t i = 0; i < portrait->Pixels().size(); ++i) {
        const int before = portrait->Pixels()[i];
        if (before >= category.first && before <= category.last) {
          changed += written.Pixels()[i] != before;
        }
      }
      EXPECT_GT(changed, 0) << category.name;
    }
  }
}

TEST(CliRemap, RefusesWhatTheWindowRefuses) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // A null message, as for fake.fsh, means that only the exit code and the absence of an output
  // file are checked.
  const Case cases[] = {
      {"narrow.bmp", WriteBmp(test::MakeIndexedBitmap(88, 95)), kSize},
      {"rgb.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, false)), kDepth},
      {"fake.fsh", "\x01", nullptr},
      {"photo.jpeg", "jpeg bytes", kSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir.File("out.bmp");
    const CliResult r =
        test::RunCliIn(dir, {"remap", dir.Write(c.name, c.bytes), "t##", "-o", out});
    EXPECT_EQ(r.exitCode, 1);
    if (c.message != nullptr) {
      std::string message = c.message;
      message.pop_back();  // the test's texts end with the line feed inspect adds
      EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    // The cases share one output name, so a file written by an earlier case would also fail the
    // later ones.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST(CliRemap, FileErrorsAndUsage) {
  test::TempDir dir;
  const std::string missing = dir.File("missing.png");
  const CliResult noPortrait =
      test::RunCliIn(dir, {"remap", missing, "t##", "-o", dir.File("o.bmp")});
  EXPECT_EQ(noPortrait.exitCode, 1);
  EXPECT_NE(noPortrait.err.find("Cannot open file \"" + missing + "\""), std::string::npos);

  // The folder does not exist and remap does not create it, so the portrait loads but the output
  // cannot be opened.
  const std::string unwritable = dir.File("no-such-dir/out.bmp");
  const CliResult noOutput =
      test::RunCliIn(dir, {"remap", SamplePortrait("bmp"), "t##", "-o", unwritable});
  EXPECT_EQ(noOutput.exitCode, 1);
  EXPECT_NE(noOutput.err.find("Cannot create file"), std::string::npos) << noOutput.err;

  // The first call lacks -o, the second lacks the code as well; both are usage mistakes although
  // the portrait itself is good.
  EXPECT_EQ(test::RunCliIn(dir, {"remap", SamplePortrait("bmp"), "t##"}).exitCode, 2);
  EXPECT_EQ(test::RunCliIn(dir, {"remap", SamplePortrait("bmp")}).exitCode, 2);
}

}  // namespace
}  // namespace dyeloom
