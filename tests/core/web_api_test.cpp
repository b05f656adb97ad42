// The web binding over FOX5 portraits made here: a frame that cannot be
// shown refuses a pass with dyeloom-cli's "frame N: " text, and keeps the
// window (and so the page) from playing the portrait. The byte-for-byte
// comparison with dyeloom-cli over the samples is tests/web/api.test.mjs.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "preview/Sheet.h"
#include "preview/animation/AnimationEncoding.h"
#include "tests/support/Fox5Writer.h"
#include "web/binding/WebApi.h"

namespace dyeloom {
namespace {

using test::Fox5WithProgram;

const AnimationProgram kAllThree = test::EachOfThreeFrames();

// The message the page shows for what `call` throws; empty when it throws nothing.
std::string Refusal(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& error) {
    return web::WebApi::ErrorMessage(error);
  }
  return {};
}

TEST(WebApi, AFrameOnScreenThatCannotBeShownRefusesThePass) {
  const std::vector<test::Fox5Image> damaged = test::ThreeFox5Frames(test::Fox5Flaw::SecondDamaged);
  const std::vector<test::Fox5Image> wider = test::ThreeFox5Frames(test::Fox5Flaw::ThirdWider);
  struct Case {
    std::string bytes;
    std::string message;
    std::string window;  // the window's text for the animation it does not play
  };
  const Case cases[] = {
      {Fox5WithProgram(kAllThree, damaged), "frame 2: FOX5 data is damaged",
       "Frame 2 cannot be shown: FOX5 data is damaged"},
      {Fox5WithProgram(kAllThree, wider),
       "frame 3: It is 97x95, but frame 1, the first frame shown, is 95x95",
       "Frame 3 cannot be shown: It is 97x95, but frame 1, the first frame shown, is 95x95"},
  };
  web::WebApi api;
  const web::SheetChoice choice;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    api.HoldPortrait("blink.fox", c.bytes);
    EXPECT_EQ(Refusal([&] { api.Timeline(60000); }), c.message);
    EXPECT_EQ(Refusal([&] { api.Animate(choice, animation::AnimationFormat::Gif, 60000); }),
              c.message);
    EXPECT_EQ(Refusal([&] { api.Animation(choice); }), c.message);
    // Load Port still takes the portrait, which then does not play.
    const web::PortraitFacts facts = api.Inspect();
    EXPECT_EQ(facts.frames, 3);
    EXPECT_FALSE(facts.animated);
    EXPECT_EQ(facts.animationRefusal, c.window);
    EXPECT_EQ(Refusal([&] { api.Sheet(choice); }), "");
  }
}

TEST(WebApi, APortraitPlaysWhenItsPassShowsMoreThanOneState) {
  struct Case {
    std::optional<AnimationProgram> program;
    bool animated;
  };
  const Case cases[] = {
      {kAllThree, true},
      {std::nullopt, false},
      {AnimationProgram{{29, 1, 0}, {2, 10, 0}}, false},
  };
  web::WebApi api;
  for (const Case& c : cases) {
    api.HoldPortrait("blink.fox", Fox5WithProgram(c.program));
    const web::PortraitFacts facts = api.Inspect();
    EXPECT_EQ(facts.animated, c.animated);
    EXPECT_EQ(facts.animationRefusal, "");
  }
}

TEST(WebApi, AStateSheetNeedsAPassAndAnEntryOfIt) {
  web::WebApi api;
  api.HoldPortrait("blink.fox", Fox5WithProgram(kAllThree));
  EXPECT_EQ(Refusal([&] { api.StateSheet(0); }), "There is no such state of the animation");
  const web::AnimationFacts facts = api.Animation({});
  ASSERT_EQ(facts.entries.size(), 3u);
  EXPECT_EQ(api.StateSheet(2).height, kSheetHeight);
  EXPECT_EQ(Refusal([&] { api.StateSheet(3); }), "There is no such state of the animation");
  // Another portrait ends the pass.
  api.HoldPortrait("still.fox", Fox5WithProgram(std::nullopt));
  EXPECT_EQ(Refusal([&] { api.StateSheet(0); }), "There is no such state of the animation");
}

}  // namespace
}  // namespace dyeloom
