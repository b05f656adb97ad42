/*
 * Checks when portrait frames are decoded, how long their pictures are kept and which frames are
 * refused. The frame cache is first driven by a loader that draws pictures in memory and counts
 * its calls, then through FOX5 files encoded on the spot and opened with Fox5Animation. In the
 * refusal tests a program is played by PlayOnePass into a timeline, and CheckFramesOnScreen
 * decodes what that timeline shows. Program steps and Frame() count frames from 0, while the
 * loader, refusals and their messages count from 1, so step argument 1 is frame 2.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/FileIo.h"
#include "graphics/PortraitRules.h"
#include "preview/animation/Frames.h"
#include "preview/animation/Player.h"
#include "preview/animation/PortraitAnimation.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/SampleFiles.h"

namespace dyeloom::animation {
namespace {

using test::Fox5File;
using test::MakeFox5Image32;

// Frames that each decode to an 8-bit picture of their own, counting how
// often each frame is decoded.
struct CountingLoader {
  // Shared with the loader lambda, so the counts stay readable through a const CountingLoader and
  // outlive it if the PortraitFrames does.
  std::shared_ptr<std::map<int, int>> decodes = std::make_shared<std::map<int, int>>();

  PortraitFrames Frames(int count, PortraitFrames::ImageKey key = {}) const {
    auto counts = decodes;
    return PortraitFrames(
        count,
        [counts](int frame) {
          ++(*counts)[frame];
          auto picture = std::make_unique<Bitmap>(test::MakeIndexedBitmap(95, 95));
          // The first pixel carries the frame number, so a test can tell which frame a picture
          // came from: Frame(0) must give 1.
          picture->Row(0)[0] = static_cast<std::uint8_t>(frame);
          return picture;
        },
        std::move(key));
  }
};

TEST(PortraitFrames, DecodesEachImageOnceAndKeepsAtMost64) {
  const CountingLoader loader;
  PortraitFrames frames = loader.Frames(100);
  for (int index = 0; index < 64; ++index) EXPECT_EQ(frames.Frame(index).Row(0)[0], index + 1);
  // All 64 are kept: reading them again decodes nothing.
  for (int index = 63; index >= 0; --index) (void)frames.Frame(index);
  // A frame that was never decoded would be inserted here with count 0 and fail as well.
  for (int frame = 1; frame <= 64; ++frame) EXPECT_EQ((*loader.decodes)[frame], 1) << frame;
  // A 65th pushes out the one used least recently (frame 64, read first in
  // the second round), and only it.
  (void)frames.Frame(64);
  (void)frames.Frame(0);
  EXPECT_EQ((*loader.decodes)[1], 1) << "frame 1 was used last and stays";
  (void)frames.Frame(63);
  // The backward round read index 63 first and index 0 last, so loading index 64 drops index 63.
  // Reading that one again is its second decode.
  EXPECT_EQ((*loader.decodes)[64], 2) << "frame 64 was used least recently and left";
}

TEST(PortraitFrames, FramesThatShareAnImageShareOnePicture) {
  const CountingLoader loader;
  // Frames 1 and 3 show stored image 7, frame 2 image 8.
  PortraitFrames frames = loader.Frames(3, [](int frame) { return frame == 2 ? 8u : 7u; });
  // One frame on each of three layers and none on the fourth, at full opacity. Frames 1 and 3 have
  // key 7, so their layers must point to the same picture.
  const State state{{0, 1, 2, kNoFrame}, 255};
  const auto layers = frames.Layers(state);
  EXPECT_EQ(layers[kBg], layers[kFront]);
  EXPECT_NE(layers[kBg], layers[kBehind]);
  EXPECT_EQ(layers[kFg], nullptr);
  EXPECT_EQ(loader.decodes->size(), 2u) << "frame 3 was never decoded";
}

TEST(PortraitFrames, RefusesAFrameThatIsNotAPortrait) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Bitmap>()> make;
    std::string message;
  };
  const Case cases[] = {
      {"the loader's error",
       []() -> std::unique_ptr<Bitmap> { throw ReadError("Stream read error"); },
       "Stream read error"},
      {"too small", [] { return std::make_unique<Bitmap>(test::MakeIndexedBitmap(88, 95)); },
       std::string(kWrongSizeMessage)},
      {"not 8-bit",
       [] { return std::make_unique<Bitmap>(test::MakeTrueColorBitmap(95, 95, false)); },
       std::string(kWrongDepthMessage)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The refused picture sits at frame 2, behind a good frame 1, so the check has to go past the
    // first frame and report the right number.
    PortraitFrames frames(3, [&c](int frame) {
      return frame == 2 ? c.make() : std::make_unique<Bitmap>(test::MakeIndexedBitmap(95, 95));
    });
    try {
      // Step argument 1 puts frame 2 on screen for 10 ms. Without time passing there, the frame
      // would not be in the timeline and nothing would be refused.
      frames.CheckFramesOnScreen(PlayOnePass({{29, 0, 0}, {2, 10, 0}, {29, 1, 0}, {2, 10, 0}}, 3));
      ADD_FAILURE() << "frame 2 was not refused";
    } catch (const FrameRefusal& refusal) {
      EXPECT_EQ(refusal.Frame(), 2);
      EXPECT_EQ(refusal.what(), c.message);
    }
  }
}

// A FOX5 portrait of three frames, one picture each, with the given program.
std::string Fox5Portrait(const AnimationProgram& program, std::vector<test::Fox5Image> images) {
  Fox5File file = test::MakeFox5Portrait(std::move(images));
  file.objects[0].shapes[0].program = program;
  return test::EncodeFox5(file);
}

std::vector<test::Fox5Image> ThreeImages() {
  return {MakeFox5Image32(95, 95, 1), MakeFox5Image32(95, 95, 2), MakeFox5Image32(95, 95, 3)};
}

// Frame 1, then frame 2, 10 ms each: frame 3 is never on screen.
const AnimationProgram kFirstTwo{{29, 0, 0}, {2, 10, 0}, {29, 1, 0}, {2, 10, 0}};

TEST(Fox5Animation, ReadsOnlyTheFramesOnScreen) {
  std::vector<test::Fox5Image> images = ThreeImages();
  images[2].block = std::string(40, '\x5D');  // not LZMA data
  // Opening succeeds although the block of frame 3 is damaged, because a picture is decoded only
  // when it is asked for.
  PortraitAnimation portrait = Fox5Animation(Fox5Portrait(kFirstTwo, images));
  ASSERT_NE(portrait.program, nullptr);
  EXPECT_EQ(*portrait.program, kFirstTwo);
  EXPECT_EQ(portrait.frames.FrameCount(), 3);
  const Timeline timeline = PlayOnePass(portrait.Steps(), 3);
  EXPECT_NO_THROW(portrait.frames.CheckFramesOnScreen(timeline));
  // Each picture is the frame's own, as a still load reads it.
  const auto layers = portrait.frames.Layers(timeline.entries[1].state);
  ASSERT_NE(layers[kBehind], nullptr);
  // Entry 1 is the second 10 ms, showing frame 2. The 2 given to MakeFox5Image32 comes back in the
  // red and blue of the pixel.
  EXPECT_EQ(layers[kBehind]->ColorAt(0, 0), (Rgba{2, 0, 2, 255}));
  EXPECT_TRUE(layers[kBehind]->TrueColourPortrait());
}

TEST(Fox5Animation, RefusesAFrameOnScreenThatCannotBeShown) {
  struct Case {
    const char* name;
    AnimationProgram program;
    // Changes the three good images before they are encoded, so each case differs from a working
    // portrait only in what its lambda touches.
    std::function<void(std::vector<test::Fox5Image>&)> bend;
    int frame;
    std::string message;
  };
  const AnimationProgram allThree{{29, 0, 0}, {2, 10, 0}, {29, 1, 0},
                                  {2, 10, 0}, {29, 2, 0}, {2, 10, 0}};
  // The stop case has no wait after frame 2 appears, so that frame is only in the 0 ms resting
  // entry, which must be checked too. In the last case frame 1 is replaced by frame 3 before time
  // passes, so frame 3 sets the size and frame 1 is the one refused.
  const Case cases[] = {
      {"a damaged frame", allThree, [](auto& images) { images[2].block = std::string(40, '\x5D'); },
       3, "FOX5 data is damaged"},
      {"a damaged frame shown only when the pass stops",
       {{29, 0, 0}, {2, 10, 0}, {30, 1, 0}, {12, 0, 0}},
       [](auto& images) { images[1].block = std::string(40, '\x5D'); },
       2,
       "FOX5 data is damaged"},
      {"a frame too small for a portrait", allThree,
       [](auto& images) { images[1] = MakeFox5Image32(88, 88, 2); }, 2,
       std::string(kWrongSizeMessage)},
      {"a frame of another size than the first shown", allThree,
       [](auto& images) { images[2] = MakeFox5Image32(96, 95, 3); }, 3,
       "It is 96x95, but frame 1, the first frame shown, is 95x95"},
      {"the first frame shown sets the size",
       {{29, 2, 0}, {2, 10, 0}, {29, 0, 0}, {2, 10, 0}},
       [](auto& images) { images[2] = MakeFox5Image32(96, 95, 3); },
       1,
       "It is 95x95, but frame 3, the first frame shown, is 96x95"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<test::Fox5Image> images = ThreeImages();
    c.bend(images);
    // Outside the try block: a damaged or wrongly sized frame must not stop the file from opening,
    // only the check that follows.
    PortraitAnimation portrait = Fox5Animation(Fox5Portrait(c.program, images));
    try {
      portrait.frames.CheckFramesOnScreen(PlayOnePass(portrait.Steps(), 3));
      ADD_FAILURE() << "nothing was refused";
    } catch (const FrameRefusal& refusal) {
      EXPECT_EQ(refusal.Frame(), c.frame);
      EXPECT_EQ(refusal.what(), c.message);
    }
  }
}

TEST(Fox5Animation, TheSampleShowsItsSharedPictureOnce) {
  PortraitAnimation portrait = Fox5Animation(ReadWholeFile(test::SamplePath("portrait5.fox")));
  ASSERT_EQ(portrait.frames.FrameCount(), 4);
  // Frames 2 and 4 both show the half-closed eyes: one stored image.
  EXPECT_EQ(&portrait.frames.Frame(1), &portrait.frames.Frame(3));
  // Compares addresses, not pixels. This guards the check above, which would also hold if every
  // frame gave one and the same picture.
  EXPECT_NE(&portrait.frames.Frame(0), &portrait.frames.Frame(1));
}

TEST(Fox5Animation, AFileWhoseCommandBlockCannotBeReadIsRefusedAtOnce) {
  Fox5File file = test::MakeFox5Portrait(ThreeImages());
  // Unlike a damaged image block, this makes Fox5Animation itself throw, before there are any
  // steps to play or frames to check.
  file.encryption = 1;
  EXPECT_THROW(Fox5Animation(test::EncodeFox5(file)), GraphicsError);
}

}  // namespace
}  // namespace dyeloom::animation
