// dyeloom-cli animate: the sample's blink as APNG and GIF, each picture the
// sheet render makes of its frame (read back by PIL); usage errors; refusals
// that leave an existing file alone; batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/NativeFile.h"
#include "graphics/AnimationProgram.h"
#include "tests/support/CliRunner.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/PilReader.h"
#include "tests/support/SampleFiles.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

namespace fs = std::filesystem;
using test::CliResult;

using test::Fox5WithProgram;

// Frame 2 of three damaged, and shown by the program.
std::string DamagedShown() {
  // The third step carries 1 where the first carries 0, which fits frame numbers counted from 0 in
  // the program, while the refusal the tests expect counts from 1 and says frame 2.
  return Fox5WithProgram(AnimationProgram{{29, 0, 0}, {2, 10, 0}, {29, 1, 0}, {2, 10, 0}},
                         test::ThreeFox5Frames(test::Fox5Flaw::SecondDamaged));
}

// Lists the names directly inside the folder, sub-folders included but not entered. The order of a
// directory iterator is unspecified, so the names are sorted before a test compares them with a
// fixed list.
std::vector<std::string> Files(const test::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Shared by render and animate, so that both draw the same sheet and their pixels can be compared.
// The 380 x 190 expected below belongs to these options; the batch test, with one code, gets 285 x
// 190.
const std::vector<std::string> kOptions = {
    "--code", "1=w58K#J;;;;;$%#AB", "--code", "2=t5", "--large", "1", "--watermark-minis"};

// PIL reads the files back where there is /usr/bin/python3; on Windows the
// files are compared byte for byte with the Linux build's instead.
#ifndef _WIN32
// The still sheet render makes of frame k with the options, as PIL reads it.
std::string RenderedSheet(const test::TempDir& dir, const std::string& portrait, int frame,
                          const std::vector<std::string>& options) {
  // The frame is counted from 1, as --frame takes it. Failures are reported with EXPECT because a
  // fatal ASSERT cannot be used in a function that returns a value.
  std::vector<std::string> args = {"render", portrait, "--frame", std::to_string(frame)};
  args.insert(args.end(), options.begin(), options.end());
  // The name is the same for each call, so a later call overwrites the earlier sheet. Callers keep
  // the returned pixels, not the file.
  const std::string sheet = dir.File("still.png");
  args.insert(args.end(), {"-o", sheet});
  const CliResult r = test::RunCliIn(dir, args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  test::DecodedAnimation still;
  EXPECT_EQ(test::ReadWithPil(dir, sheet, still), "");
  // An empty string stands for a render or a read that failed, and keeps front() from being called
  // on an empty list.
  return still.frames.empty() ? std::string() : still.frames.front();
}

TEST(CliAnimate, TheSampleBlinksFrameForFrameAsRenderDrawsIt) {
  test::TempDir dir;
  // Index k holds the sheet of frame k + 1, so it lines up with the k-th picture read back from
  // the animation.
  std::vector<std::string> sheets;
  for (int frame = 1; frame <= 4; ++frame) {
    sheets.push_back(RenderedSheet(dir, test::SamplePath("portrait5.fox"), frame, kOptions));
  }
  // Failed renders would give empty strings, and equal sheets could not show whether animate drew
  // the right frame, so the test stops here in either case.
  ASSERT_FALSE(sheets[0].empty());
  ASSERT_NE(sheets[0], sheets[1]);  // the frames differ
  for (const char* name : {"blink.png", "blink.gif"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> args = {"animate", test::SamplePath("portrait5.fox")};
    args.insert(args.end(), kOptions.begin(), kOptions.end());
    const std::string out = dir.File(name);
    args.insert(args.end(), {"-o", out});
    const CliResult r = test::RunCliIn(dir, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const bool png = std::string(name) == "blink.png";
    EXPECT_EQ(r.out, out + ": 380 x 190 " + (png ? "APNG" : "GIF") + "\n");
    test::DecodedAnimation back;
    ASSERT_EQ(test::ReadWithPil(dir, out, back), "");
    EXPECT_EQ(back.format, png ? "PNG" : "GIF");
    EXPECT_EQ(back.width, 380);
    EXPECT_EQ(back.height, 190);
    EXPECT_EQ(back.loop, "0");
    // One pass lasts 3000 + 3 x 80 = 3240 ms. The cut test below relies on this when it asks for
    // 3100.
    EXPECT_EQ(back.durations, (std::vector<double>{3000, 80, 80, 80}));
    ASSERT_EQ(back.frames.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      // PNG keeps pixels exactly, so these must match the still sheet. EXPECT_TRUE on the
      // comparison keeps raw pixel data out of a failure message. The continue skips the GIF
      // tolerance but not the size check after the loop.
      if (png) {
        EXPECT_TRUE(back.frames[k] == sheets[k]);
        continue;
      }
      // A GIF picture has a palette of at most 256 colors, so its colors may be off a little: at
      // most 4 on average in each channel and 48 at the worst.
      const test::ChannelError e = test::CompareRgb(back.frames[k], sheets[k]);
      for (double mean : e.mean) EXPECT_LE(mean, 4.0);
      EXPECT_LE(e.worst, 48);
    }
    // By now still.png holds the sheet of frame 4, the last one RenderedSheet wrote. Four pictures
    // stored whole would take about four times its size, so the limit of 1.5 holds only if the
    // later frames cost far less.
    if (png) {
      // Small beside the still sheet: only the eyes change.
      EXPECT_LE(static_cast<double>(fs::file_size(out)),
                1.5 * static_cast<double>(fs::file_size(dir.File("still.png"))));
    }
  }
}

TEST(CliAnimate, APortraitWithoutProgramGivesOnePictureAndACutPassIsSaid) {
  test::TempDir dir;
  // Rendered first and kept as pixels, because animate then writes to the same still.png and
  // replaces the file.
  const std::string still =
      RenderedSheet(dir, test::SamplePath("portrait.png"), 1, {"--code", "1=t5"});
  const std::string out = dir.File("still.png");
  CliResult r = test::RunCliIn(
      dir, {"animate", test::SamplePath("portrait.png"), "--code", "1=t5", "-o", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  test::DecodedAnimation back;
  ASSERT_EQ(test::ReadWithPil(dir, out, back), "");
  EXPECT_EQ(back.loop, "1");  // plays once and rests
  ASSERT_EQ(back.frames.size(), 1u);
  EXPECT_TRUE(back.frames[0] == still);

  // The limit falls inside the third picture: 3000 + 80 leaves 20 of its 80 ms, and the fourth
  // picture is dropped. The notice goes to standard error, yet the exit status stays 0, as a cut
  // is not a refusal.
  const std::string cut = dir.File("cut.gif");
  r = test::RunCliIn(dir,
                     {"animate", test::SamplePath("portrait5.fox"), "--ms", "3100", "-o", cut});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "dyeloom-cli: " + test::SamplePath("portrait5.fox") + ": cut at 3100 ms\n");
  ASSERT_EQ(test::ReadWithPil(dir, cut, back), "");
  EXPECT_EQ(back.loop, "0");  // a cut pass repeats
  EXPECT_EQ(back.durations, (std::vector<double>{3000, 80, 20}));
}
#endif

TEST(CliAnimate, UsageErrorsWriteNothing) {
  test::TempDir dir;
  const std::string portrait = test::SamplePath("portrait5.fox");
  // Each row has one mistake: an output name or format animate does not take, two portraits for
  // one file, an option value out of range, or a missing output or portrait.
  const std::vector<std::vector<std::string>> cases = {
      {"animate", portrait, "-o", "-"},
      {"animate", portrait, "-o", dir.File("a.jpg")},
      {"animate", portrait, "-o", dir.File("a.apng")},
      {"animate", portrait, "-o", dir.File("a")},
      {"animate", portrait, "-o", dir.File("a.png"), "--format", "gif"},
      {"animate", portrait, "-o", dir.File("out") + "/", "--format", "jpg"},
      {"animate", portrait, portrait, "-o", dir.File("a.png")},
      {"animate", portrait, "-o", dir.File("a.png"), "--ms", "0"},
      {"animate", portrait, "-o", dir.File("a.png"), "--ms", "3600001"},
      {"animate", portrait, "-o", dir.File("a.png"), "--code", "7=t"},
      {"animate", portrait, "-o", dir.File("a.png"), "--large", "9"},
      {"animate", portrait, "-o", dir.File("a.png"), "--jobs", "0"},
      {"animate", portrait},
      {"animate", "-o", dir.File("a.png")},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    const CliResult r = test::RunCliIn(dir, args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out, "");
    // Only the closing hint is matched, so the wording for the mistake itself can change without
    // breaking the test.
    EXPECT_NE(r.err.find("Try 'dyeloom-cli animate --help'"), std::string::npos) << r.err;
  }
  // Checked once after all the rows: the two files are the captured output of the command, so
  // neither a picture nor the folder out was created.
  EXPECT_EQ(Files(dir), (std::vector<std::string>{"cli.stderr", "cli.stdout"}));
}

TEST(CliAnimate, ARefusalLeavesAnExistingFileAsItWas) {
  test::TempDir dir;
  const std::string damaged = dir.Write("damaged.fox", DamagedShown());
  const std::string narrow = dir.Write("narrow.bmp", "BM not really");
  struct Case {
    std::string portrait;
    std::string err;  // after "dyeloom-cli: "
  };
  // An empty err means that the expected text is not spelled out: the loop runs render on the same
  // portrait and requires the same standard error.
  const Case cases[] = {
      {damaged, damaged + ": frame 2: FOX5 data is damaged"},
      {dir.File("missing.fox"), ""},  // as render says it
      {narrow, ""},
  };
  for (const Case& c : cases) {
    for (const char* name : {"old.png", "old.gif"}) {
      SCOPED_TRACE(c.portrait + " " + name);
      // Written anew for each run, so that every case starts with the older picture in place.
      const std::string out = dir.Write(name, "an older picture");
      const CliResult r = test::RunCliIn(dir, {"animate", c.portrait, "-o", out});
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(r.out, "");
      if (!c.err.empty()) {
        EXPECT_EQ(r.err, "dyeloom-cli: " + c.err + "\n");
      } else {
        // This render must fail too. If it left an x.jpg, the list of permitted names at the end
        // would catch it.
        const CliResult render =
            test::RunCliIn(dir, {"render", c.portrait, "-o", dir.File("x.jpg")});
        EXPECT_EQ(r.err, render.err);
      }
      EXPECT_EQ(test::ReadFileBytes(out), "an older picture");
    }
  }
  // Nothing else was left behind: no temporary file, no new one.
  for (const std::string& name : Files(dir)) {
    EXPECT_TRUE(name == "damaged.fox" || name == "narrow.bmp" || name == "old.png" ||
                name == "old.gif" || name == "cli.stdout" || name == "cli.stderr")
        << name;
  }
}

TEST(CliAnimate, ABatchWritesOneFilePerPortraitAndSumsUp) {
  test::TempDir dir;
  const std::string in = dir.File("in");
  fs::create_directories(in);
  fs::copy_file(test::SamplePath("portrait5.fox"), in + "/blink.fox");
  fs::copy_file(test::SamplePath("portrait.png"), in + "/still.png");
  test::TempDir scratch;
  const std::string damaged = scratch.Write("damaged.fox", DamagedShown());
  const std::string out = dir.File("out") + "/";
  // The folder's portrait as the batch names it, with the system's separator.
  const std::string blink = platform::PathToUtf8(platform::PathFromUtf8(in) / "blink.fox");
  for (const char* format : {"png", "gif"}) {
    SCOPED_TRACE(format);
    const CliResult r = test::RunCliIn(dir, {"animate", in, damaged, "--code", "1=t5", "--format",
                                             format, "--ms", "3100", "--jobs", "2", "-o", out});
    // One refused portrait is enough for status 1, although the other two are written.
    EXPECT_EQ(r.exitCode, 1);
    const std::string ext = std::string(".") + format;
    const std::string name = std::string(format) == "png" ? "APNG" : "GIF";
    // The list on standard output names only what was written, blink before still, even with two
    // jobs.
    EXPECT_EQ(r.out, out + "blink" + ext + ": 285 x 190 " + name + "\n" + out + "still" + ext +
                         ": 285 x 190 " + name + "\n");
    // Notices are looked up anywhere in standard error, so their order is left open. Only the
    // summary has a fixed place, the last line.
    const std::vector<std::string> lines = test::Lines(r.err);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "dyeloom-cli: " + blink + ": cut at 3100 ms"),
              lines.end())
        << r.err;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "dyeloom-cli: " + damaged + ": frame 2: FOX5 data is damaged"),
              lines.end())
        << r.err;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "2 animated, 1 refused");
    EXPECT_TRUE(fs::exists(out + "blink" + ext));
    EXPECT_TRUE(fs::exists(out + "still" + ext));
    EXPECT_FALSE(fs::exists(out + "damaged" + ext));
  }
  // Each file is what animate writes for that portrait alone.
  const std::string alone = dir.File("alone.gif");
  // Here the .gif ending picks the format, with no --format given. Code and limit are those of the
  // batch, so the bytes can be compared with its blink.gif.
  const CliResult r = test::RunCliIn(
      dir, {"animate", in + "/blink.fox", "--code", "1=t5", "--ms", "3100", "-o", alone});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(test::ReadFileBytes(alone) == test::ReadFileBytes(out + "blink.gif"));
}

}  // namespace
}  // namespace dyeloom
