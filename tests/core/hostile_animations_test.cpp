// FOX5 portraits whose own programs are hostile: each pass ends within its
// limits (at most kMaxEntries entries, no later than the limit), however the
// steps spin, loop or change the picture: cut when it keeps making entries,
// stopped when no time passes. scripts/memcheck.sh also measures the
// peak memory of dyeloom-cli timeline and animate on each: with
// DYELOOM_HOSTILE_DIR set, the files are written there and kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/FoxGraphic.h"
#include "graphics/AnimationProgram.h"
#include "graphics/HeldPortrait.h"
#include "preview/animation/Player.h"
#include "preview/animation/PortraitPass.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using animation::kMaxEntries;

// The ops of the steps used here.
constexpr std::uint16_t kShowActive = 1, kWait = 2, kLoop = 3, kJump = 4;

struct HostileAnimation {
  std::string name;
  std::string bytes;
  animation::PassEnd end;  // how the pass ends
};

std::vector<test::Fox5Image> Frames(int count) {
  std::vector<test::Fox5Image> images;
  for (int i = 0; i < count; ++i) images.push_back(test::MakeFox5Image32(95, 95, i * 3));
  return images;
}

std::vector<HostileAnimation> HostileAnimations() {
  std::vector<HostileAnimation> cases;
  // A new picture every millisecond, through more frames than are kept
  // decoded at once, for the whole pass.
  {
    AnimationProgram program;
    for (std::int16_t frame = 0; frame < 80; ++frame) {
      program.push_back({kShowActive, frame, 0});
      program.push_back({kWait, 1, 0});
    }
    program.push_back({kLoop, 0, 32767});
    cases.push_back({"fox5_program_new_picture_each_ms", test::Fox5WithProgram(program, Frames(80)),
                     animation::PassEnd::Cut});
  }
  // Loops inside loops that let no time pass.
  {
    const AnimationProgram program = {
        {kShowActive, 0, 0}, {kLoop, 1, 32767}, {kLoop, 0, 32767}, {kLoop, 1, 32767}};
    cases.push_back({"fox5_program_loops_without_time", test::Fox5WithProgram(program),
                     animation::PassEnd::Stop});
  }
  // The most steps a `K` tag holds, waiting 1 ms between frames that repeat,
  // then a jump back over all of them.
  {
    AnimationProgram program;
    while (program.size() + 3 < 65535) {
      program.push_back({kShowActive, static_cast<std::int16_t>(program.size() / 2 % 3), 0});
      program.push_back({kWait, 1, 0});
    }
    program.push_back({kJump, 0, 0});
    cases.push_back(
        {"fox5_program_of_65535_steps", test::Fox5WithProgram(program), animation::PassEnd::Cut});
  }
  // A program that jumps to itself, and steps the player does not know.
  {
    const AnimationProgram program = {{kShowActive, 2, 0}, {kJump, 1, 0}, {999, -1, -1}};
    cases.push_back({"fox5_program_jumping_to_itself", test::Fox5WithProgram(program),
                     animation::PassEnd::Stop});
  }
  return cases;
}

TEST(HostileAnimations, EveryPassEndsWithinItsLimits) {
  const FoxGraphicRegistration foxFormats;
  const test::TempDir temp;
  const char* keep = std::getenv("DYELOOM_HOSTILE_DIR");
  const std::filesystem::path dir = keep != nullptr && *keep != '\0' ? keep : temp.Path();
  std::filesystem::create_directories(dir);
  const std::vector<HostileAnimation> cases = HostileAnimations();
  for (const HostileAnimation& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (dir / (c.name + ".fox")).string();
    std::ofstream(file, std::ios::binary) << c.bytes;
    const animation::PortraitPass pass = animation::PlayPortraitPass(HeldPortrait::Read(file));
    const animation::Timeline& timeline = pass.timeline;
    ASSERT_FALSE(timeline.entries.empty());
    EXPECT_LE(timeline.entries.size(), kMaxEntries);
    EXPECT_LE(timeline.endTime, animation::kDefaultPassLimitMs);
    EXPECT_EQ(timeline.end, c.end);
  }
  if (keep != nullptr && *keep != '\0') {
    std::ofstream(dir / "animations.count") << cases.size() << "\n";
  }
}

}  // namespace
}  // namespace dyeloom
