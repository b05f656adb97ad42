/*
 * Runs dyeloom-cli on portraits and checks the exact text of an animation's timeline and of the
 * animation lines inspect prints. Most portraits are small FOX5 files built around a program, a
 * list of steps that each hold an op and two arguments, written to a temporary folder and passed
 * by path. A timeline line gives a start time, a length in milliseconds and the frames on screen,
 * and the last line tells whether the pass repeats, stops or was cut. Programs count frames from 0
 * while the output counts from 1, so {29, 2, 0} appears as behind=3. Refused input exits with 1
 * and wrong usage with 2.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "graphics/ImageWriters.h"
#include "tests/support/CliRunner.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::CliResult;
using test::MakeFox5Image32;

using test::Fox5WithProgram;

// Each line starts where the one before ends: 3000 + 80 + 80 + 80 gives the 3240 at which the pass
// repeats.
constexpr const char* kSampleBlink =
    "0 3000 behind=1\n3000 80 behind=2\n3080 80 behind=3\n3160 80 behind=4\n3240 repeat\n";

// Covers a whole pass, a pass shortened by --ms, layered frames and portraits with no program. A
// limit only shortens: one equal to the pass length or far above it prints the same single pass,
// ending in repeat and not in cut.
TEST(CliTimeline, PrintsOnePassOfThePortraitsProgram) {
  test::TempDir dir;
  // Op 2 gives the lines their lengths, 20, 30 and 5 ms, and the ops before it set what they show.
  // Frame 1 is behind from the start without being chosen, and opacity 300 prints nothing while 77
  // is printed and lasts to the end. The arguments 5 and 7 name frames 6 and 8, which a file of
  // three frames lacks, so the last line is empty.
  const std::string layered =
      dir.Write("layered.fox", Fox5WithProgram(AnimationProgram{{23, 2, 0},
                                                                {30, 1, 0},
                                                                {17, 300, 0},
                                                                {2, 20, 0},
                                                                {17, 77, 0},
                                                                {27, 0, 0},
                                                                {2, 30, 0},
                                                                {28, 0, 0},
                                                                {30, 5, 0},
                                                                {29, 7, 0},
                                                                {2, 5, 0},
                                                                {12, 0, 0}}));
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // With --ms 3100 the third line starts at 3080 and keeps only 20 of its 80 ms. A portrait
  // without a program prints one line of length 0 and then stop.
  const Case cases[] = {
      {{"timeline", test::SamplePath("portrait5.fox")}, kSampleBlink},
      {{"timeline", test::SamplePath("portrait5.fox"), "--ms", "3240"}, kSampleBlink},
      {{"timeline", test::SamplePath("portrait5.fox"), "--ms", "3100"},
       "0 3000 behind=1\n3000 80 behind=2\n3080 20 behind=3\n3100 cut\n"},
      {{"timeline", test::SamplePath("portrait5.fox"), "--ms", "1"}, "0 1 behind=1\n1 cut\n"},
      {{"timeline", test::SamplePath("portrait5.fox"), "--ms", "3600000"}, kSampleBlink},
      {{"timeline", layered},
       "0 20 bg=3 behind=1 front=2\n20 30 behind=1 front=2 opacity=77\n"
       "50 5 empty opacity=77\n55 stop\n"},
      // Portraits without a program: every other format, and FOX5 without K.
      {{"timeline", test::SamplePath("portrait.png")}, "0 0 behind=1\n0 stop\n"},
      {{"timeline", test::SamplePath("portrait.fsh")}, "0 0 behind=1\n0 stop\n"},
      {{"timeline", dir.Write("still.fox", Fox5WithProgram(std::nullopt))},
       "0 0 behind=1\n0 stop\n"},
  };
  for (const Case& c : cases) {
    // The fourth argument is the value of --ms; the size check keeps cases without that option
    // from reading past the end.
    SCOPED_TRACE(c.args[1] + (c.args.size() > 2 ? " " + c.args[3] : ""));
    const CliResult r = test::RunCliIn(dir, c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// A pass is refused whole: frame 1 is sound and is shown first, yet standard output stays empty.
// Sizes are compared with the first frame shown.
TEST(CliTimeline, AFrameOnScreenThatCannotBeShownRefusesThePass) {
  test::TempDir dir;
  const AnimationProgram allThree = test::EachOfThreeFrames();
  const std::vector<test::Fox5Image> damaged = test::ThreeFox5Frames(test::Fox5Flaw::SecondDamaged);
  const std::vector<test::Fox5Image> wider = test::ThreeFox5Frames(test::Fox5Flaw::ThirdWider);
  struct Case {
    const char* name;
    std::string bytes;
    std::string err;
  };
  const Case cases[] = {
      {"damaged.fox", Fox5WithProgram(allThree, damaged), "frame 2: FOX5 data is damaged"},
      {"wider.fox", Fox5WithProgram(allThree, wider),
       "frame 3: It is 97x95, but frame 1, the first frame shown, is 95x95"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The message carries the full path, so the expected text is built from what Write returns and
    // not from the bare name.
    const std::string file = dir.Write(c.name, c.bytes);
    const CliResult r = test::RunCliIn(dir, {"timeline", file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "dyeloom-cli: " + file + ": " + c.err + "\n");
  }
  // The damaged frame is never read when the program does not show it.
  const std::string unseen = dir.Write(
      "unseen.fox",
      Fox5WithProgram(AnimationProgram{{29, 2, 0}, {2, 10, 0}, {29, 0, 0}, {2, 10, 0}}, damaged));
  const CliResult r = test::RunCliIn(dir, {"timeline", unseen});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "0 10 behind=3\n10 10 behind=1\n20 repeat\n");
}

// Both commands must refuse a file in the same words. In narrow.fox the program shows only frame
// 2, which is 95 wide, and the file is still refused for its 88 wide first frame.
TEST(CliTimeline, RefusesAsRenderDoes) {
  test::TempDir dir;
  const std::vector<std::string> files = {
      dir.Write("narrow.bmp", WriteBmp(test::MakeIndexedBitmap(88, 95))),
      dir.Write("rgb.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, false))),
      dir.Write("narrow.fox",
                Fox5WithProgram(AnimationProgram{{29, 1, 0}, {2, 10, 0}},
                                {MakeFox5Image32(88, 95, 1), MakeFox5Image32(95, 95, 2)})),
      dir.File("missing.png"),
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const CliResult timeline = test::RunCliIn(dir, {"timeline", file});
    const CliResult render = test::RunCliIn(dir, {"render", file, "-o", dir.File("sheet.jpg")});
    EXPECT_EQ(timeline.exitCode, 1);
    EXPECT_EQ(timeline.out, "");
    // Without this check, two commands that both printed nothing would pass the comparison below.
    EXPECT_NE(timeline.err, "");
    EXPECT_EQ(timeline.err, render.err);
  }
}

// The largest limit is 3600000, accepted in the first test, so 3600001 is the nearest value
// refused above it and 0 the nearest below the range.
TEST(CliTimeline, AMillisecondLimitOutsideItsRangeIsAUsageError) {
  test::TempDir dir;
  for (const char* ms : {"0", "-5", "3600001", "99999999999", "ten", ""}) {
    SCOPED_TRACE(ms);
    const CliResult r =
        test::RunCliIn(dir, {"timeline", test::SamplePath("portrait5.fox"), "--ms", ms});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Try 'dyeloom-cli timeline --help'"), std::string::npos) << r.err;
  }
  EXPECT_EQ(test::RunCliIn(dir, {"timeline"}).exitCode, 2);
}

// Checks the step count, the length of one pass and how it ends. Steps that take no time or are
// not played still count as steps.
TEST(CliInspect, Fox5PortraitsDescribeTheirAnimation) {
  test::TempDir dir;
  struct Case {
    const char* name;
    // No value means a file without a program; an empty program is a separate case that must read
    // the same.
    std::optional<AnimationProgram> program;
    std::string lines;  // after "frames 3"
  };
  // Without --ms a pass is cut at 60000 ms: 30000 + 30000 + 1 is one too many. Ops not played are
  // listed once each in rising order, so 31, 5, 22, 31 gives 5, 22, 31.
  const Case cases[] = {
      {"no K", std::nullopt, "animation: none\n"},
      {"no steps", AnimationProgram{}, "animation: none\n"},
      {"the still program", AnimationProgram{{11, 100, 0}, {29, 0, 0}},
       "animation: 2 steps, one pass 100 ms, repeats\n"},
      {"one step", AnimationProgram{{2, 250, 0}}, "animation: 1 step, one pass 250 ms, repeats\n"},
      {"a stop", AnimationProgram{{29, 1, 0}, {2, 40, 0}, {12, 0, 0}},
       "animation: 3 steps, one pass 40 ms, stops\n"},
      {"longer than the default limit",
       AnimationProgram{{2, 30000, 0}, {29, 1, 0}, {2, 30000, 0}, {29, 2, 0}, {2, 1, 0}},
       "animation: 5 steps, one pass 60000 ms, cut\n"},
      {"ops not played",
       AnimationProgram{{31, 1, 0}, {2, 10, 0}, {5, 2, 3}, {22, 0, 0}, {31, 0, 0}, {7, 0, 0}},
       "animation: 6 steps, one pass 10 ms, repeats\nnot played: ops 5, 22, 31\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.Write("p.fox", Fox5WithProgram(c.program));
    const CliResult r = test::RunCliIn(dir, {"inspect", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "95x95 32\nok\nframes 3\n" + c.lines);
  }
  // From the program alone: a damaged frame the pass shows is not read.
  std::vector<test::Fox5Image> damaged = {MakeFox5Image32(95, 95, 1), MakeFox5Image32(95, 95, 2),
                                          MakeFox5Image32(95, 95, 3)};
  // Spoils frame 3, the one the program below shows; frame 1 stays intact.
  damaged[2].block = std::string(30, '\x5D');
  const CliResult r = test::RunCliIn(
      dir, {"inspect", dir.Write("d.fox", Fox5WithProgram(AnimationProgram{{29, 2, 0}, {2, 10, 0}},
                                                          damaged))});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "95x95 32\nok\nframes 3\nanimation: 2 steps, one pass 10 ms, repeats\n");
  // Other formats have no animation line.
  EXPECT_EQ(test::RunCliIn(dir, {"inspect", test::SamplePath("portrait.png")}).out,
            "95x95 8\nok\n");
}

}  // namespace
}  // namespace dyeloom
