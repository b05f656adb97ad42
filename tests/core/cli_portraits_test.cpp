// --portrait in dyeloom-cli: every command that reads a portrait reads the one
// chosen, exactly as it reads a file holding that portrait alone; a portrait
// the file lacks is refused with the list of those it has, and nothing is
// written. Empty frames are shown and played.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/ImageWriters.h"
#include "tests/support/CliRunner.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::RunCliIn;

constexpr const char* kSetList = "Male, Female, Unspecified";

// The portrait set with one shape only: the reference a choice must match.
std::string AloneOf(const test::Fox5File& set, std::size_t shape) {
  test::Fox5File alone = set;
  alone.objects = {test::Fox5Object({set.objects[0].shapes[shape]})};
  return test::EncodeFox5(alone);
}

class CliPortraits : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::Fox5File set = test::MakeFox5PortraitSet();
  std::string setFile = dir.Write("set.fox", test::EncodeFox5(set));
  // The shapes of the set: 0 Male, 2 Female, 3 Unspecified.
  std::string maleFile = dir.Write("male.fox", AloneOf(set, 0));
  std::string femaleFile = dir.Write("female.fox", AloneOf(set, 2));
  std::string unspecifiedFile = dir.Write("unspecified.fox", AloneOf(set, 3));
  std::string bmpFile = dir.Write("one.bmp", WriteBmp(test::MakeIndexedBitmap(95, 95)));

  // A command's arguments around IN (the portrait file) and OUT (a file of
  // the given name in the folder).
  std::vector<std::string> Args(std::vector<std::string> args, const std::string& in,
                                const std::string& out) const {
    for (std::string& arg : args) {
      if (arg == "IN") arg = in;
      if (arg == "OUT") arg = dir.File(out);
    }
    return args;
  }
};

struct Command {
  std::vector<std::string> args;  // IN, OUT
  bool writes;                    // OUT is a file the command writes
};

const Command kCommands[] = {
    {{"inspect", "IN"}, false},
    {{"render", "IN", "--code", "1=t58K#J;;;;;#%#", "--code", "2=w5", "-o", "OUT"}, true},
    {{"remap", "IN", "w58K#J;;;;;;;#", "-o", "OUT"}, true},
    {{"sweep", "IN", "fur", "-o", "OUT"}, true},
    {{"areas", "IN", "-o", "OUT"}, true},
    {{"timeline", "IN"}, false},
    {{"animate", "IN", "--code", "1=t58K", "-o", "OUT"}, true},
};

std::string OutName(const Command& c, const std::string& stem) {
  const std::string& name = c.args[0];
  return stem + (name == "animate" || name == "areas" ? ".png" : name == "remap" ? ".bmp" : ".jpg");
}

TEST_F(CliPortraits, EachCommandReadsTheChosenPortraitAsAFileOfItAlone) {
  const struct {
    std::vector<std::string> choice;  // the --portrait arguments; none for the default
    const std::string* alone;
  } choices[] = {
      {{}, &maleFile},
      {{"--portrait", "2"}, &femaleFile},
      {{"--portrait", "FEMALE"}, &femaleFile},
      {{"--portrait", "unspecified"}, &unspecifiedFile},
  };
  for (const Command& c : kCommands) {
    for (const auto& choice : choices) {
      std::vector<std::string> args = Args(c.args, setFile, OutName(c, "chosen"));
      args.insert(args.end(), choice.choice.begin(), choice.choice.end());
      SCOPED_TRACE(testing::PrintToString(args));
      const CliResult chosen = RunCliIn(dir, args);
      const CliResult alone = RunCliIn(dir, Args(c.args, *choice.alone, OutName(c, "alone")));
      ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
      ASSERT_EQ(alone.exitCode, 0) << alone.err;
      EXPECT_EQ(chosen.err, "");
      if (c.args[0] == "inspect") {
        EXPECT_EQ(chosen.out, alone.out + "portraits 3: " + kSetList + "\n");
      } else if (c.writes) {
        EXPECT_EQ(test::ReadFileBytes(dir.File(OutName(c, "chosen"))),
                  test::ReadFileBytes(dir.File(OutName(c, "alone"))));
        // Lines naming the output file differ by that name only.
        EXPECT_EQ(test::Lines(chosen.out).size(), test::Lines(alone.out).size());
      } else {
        EXPECT_EQ(chosen.out, alone.out);
      }
    }
  }
  // The female portrait's own animation, not the male one's still.
  const CliResult timeline = RunCliIn(dir, {"timeline", setFile, "--portrait", "female"});
  EXPECT_EQ(timeline.out, "0 50 behind=1\n50 10 behind=2\n60 repeat\n");
}

TEST_F(CliPortraits, APortraitTheFileLacksIsRefusedAndNothingIsWritten) {
  const struct {
    const std::string* file;
    std::string choice;
    std::string message;
  } refusals[] = {
      {&setFile, "4", std::string("There is no portrait 4: the file has ") + kSetList},
      {&setFile, "0", std::string("There is no portrait 0: the file has ") + kSetList},
      {&setFile, "male 2",
       std::string("There is no portrait \"male 2\": the file has ") + kSetList},
      {&bmpFile, "2", "There is no portrait 2: the file has Portrait"},
      {&bmpFile, "female", "There is no portrait \"female\": the file has Portrait"},
  };
  for (const Command& c : kCommands) {
    for (const auto& r : refusals) {
      std::vector<std::string> args = Args(c.args, *r.file, OutName(c, "refused"));
      args.insert(args.end(), {"--portrait", r.choice});
      SCOPED_TRACE(testing::PrintToString(args));
      const CliResult result = RunCliIn(dir, args);
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "dyeloom-cli: " + r.message + "\n");
      EXPECT_FALSE(fs::exists(dir.File(OutName(c, "refused"))));
    }
  }
  // Portrait 1, by number or by label, is every other file's one portrait.
  for (const std::string choice : {"1", "portrait"}) {
    const CliResult one = RunCliIn(dir, {"inspect", bmpFile, "--portrait", choice});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, "95x95 8\nok\n") << "no portraits line for a file of one";
  }
}

// A batch renders each file's chosen portrait and skips a file without it.
TEST_F(CliPortraits, ABatchSkipsAFileWithoutThePortraitAndGoesOn) {
  const std::string two = dir.Write("two.fox", test::EncodeFox5(test::MakeFox5PortraitSet(2)));
  const std::string out = dir.File("sheets") + "/";
  for (const char* command : {"render", "animate"}) {
    SCOPED_TRACE(command);
    const CliResult batch = RunCliIn(dir, {command, setFile, bmpFile, two, "--portrait", "Female",
                                           "--code", "1=t58K", "-o", out});
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_NE(batch.err.find("one.bmp: There is no portrait \"Female\": the file has Portrait"),
              std::string::npos)
        << batch.err;
    const std::string extension = std::string(command) == "render" ? ".jpg" : ".png";
    const CliResult alone = RunCliIn(
        dir, {command, femaleFile, "--code", "1=t58K", "-o", dir.File("female" + extension)});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(test::ReadFileBytes(out + "set" + extension),
              test::ReadFileBytes(dir.File("female" + extension)));
    EXPECT_TRUE(fs::exists(out + "two" + extension));
    EXPECT_FALSE(fs::exists(out + "one" + extension));
  }
  const CliResult inspect = RunCliIn(dir, {"inspect", two, "--portrait", "female 2"});
  EXPECT_EQ(inspect.out,
            "95x95 32\nok\nframes 2\nanimation: 4 steps, one pass 60 ms, repeats\n"
            "portraits 6: Male, Female, Unspecified, Male 2, Female 2, Unspecified 2\n");
}

// An animation that blanks its portrait for a moment plays, and the empty
// frame can be chosen and shown.
TEST_F(CliPortraits, EmptyFramesAreShownAndPlayed) {
  test::Fox5File file = test::MakeFox5Portrait({test::MakeFox5Image32(95, 95, 1)});
  file.objects[0].shapes[0].frames.push_back(test::Fox5Frame{{test::Fox5Sprite{0x40, 1}}});
  file.objects[0].shapes[0].program = test::kFox5BlinkProgram;
  const std::string blank = dir.Write("blank.fox", test::EncodeFox5(file));
  const CliResult inspect = RunCliIn(dir, {"inspect", blank, "--frame", "2"});
  EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
  EXPECT_EQ(inspect.out, "95x95 32\nok\nframes 2\nanimation: 4 steps, one pass 60 ms, repeats\n");
  const CliResult timeline = RunCliIn(dir, {"timeline", blank});
  EXPECT_EQ(timeline.out, "0 50 behind=1\n50 10 behind=2\n60 repeat\n");
  const CliResult animate = RunCliIn(dir, {"animate", blank, "-o", dir.File("blank.png")});
  EXPECT_EQ(animate.exitCode, 0) << animate.err;
  // The empty frame's sheet is the sheet of a frame of see-through pixels.
  test::Fox5File clear = test::MakeFox5Portrait({test::MakeFox5Image32(95, 95, 1)});
  clear.images[0].pixels.assign(clear.images[0].pixels.size(), '\0');
  const std::string clearFile = dir.Write("clear.fox", test::EncodeFox5(clear));
  const CliResult empty =
      RunCliIn(dir, {"render", blank, "--frame", "2", "--code", "1=t", "-o", dir.File("e.png")});
  const CliResult see =
      RunCliIn(dir, {"render", clearFile, "--code", "1=t", "-o", dir.File("c.png")});
  ASSERT_EQ(empty.exitCode, 0) << empty.err;
  ASSERT_EQ(see.exitCode, 0) << see.err;
  EXPECT_EQ(test::ReadFileBytes(dir.File("e.png")), test::ReadFileBytes(dir.File("c.png")));
}

}  // namespace
}  // namespace dyeloom
