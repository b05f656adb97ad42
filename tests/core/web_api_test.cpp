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

// The portrait chosen is read whichever was read before: a frame or pass
// kept from one portrait is never shown for another.
TEST(WebApi, EachCallReadsThePortraitChosen) {
  test::Fox5File set = test::MakeFox5PortraitSet();
  const std::string setBytes = test::EncodeFox5(set);
  const auto alone = [&](std::size_t shape) {
    test::Fox5File file = set;
    file.objects = {test::Fox5Object({set.objects[0].shapes[shape]})};
    return test::EncodeFox5(file);
  };
  web::WebApi api;
  web::SheetChoice choice;
  choice.codes[0] = "t58K#J;;;;;#%#";
  // The references: each portrait in a file of its own.
  std::vector<std::vector<std::uint8_t>> sheets;
  std::vector<std::string> timelines;
  for (const std::size_t shape : {0, 2, 3}) {
    api.HoldPortrait("alone.fox", alone(shape));
    sheets.push_back(api.Render(choice, SheetFormat::Png));
    timelines.push_back(api.Timeline(60000));
  }
  ASSERT_NE(sheets[0], sheets[1]);
  api.HoldPortrait("set.fox", setBytes);
  EXPECT_EQ(api.Portraits(), (std::vector<std::string>{"Male", "Female", "Unspecified"}));
  const struct {
    const char* portrait;
    std::size_t shown;  // which reference
  } choices[] = {{"2", 1}, {"3", 2},           {"male", 0},  {"Female", 1},
                 {"1", 0}, {"UNSPECIFIED", 2}, {"female", 1}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.portrait);
    choice.portrait = c.portrait;
    EXPECT_EQ(api.Render(choice, SheetFormat::Png), sheets[c.shown]);
    EXPECT_EQ(api.Timeline(60000, c.portrait), timelines[c.shown]);
    const web::PortraitFacts facts = api.Inspect(c.portrait);
    EXPECT_EQ(facts.frames, c.shown == 1 ? 2 : 1);
    EXPECT_EQ(facts.animated, c.shown == 1);
    EXPECT_EQ(api.Animation(choice).entries.size(), c.shown == 1 ? 2u : 1u);
  }
  choice.portrait = "male 2";
  EXPECT_EQ(Refusal([&] { api.Render(choice, SheetFormat::Png); }),
            "There is no portrait \"male 2\": the file has Male, Female, Unspecified");
  EXPECT_EQ(Refusal([&] { api.Areas(1, "4"); }),
            "There is no portrait 4: the file has Male, Female, Unspecified");
  EXPECT_EQ(api.FirstPortrait("t58K#J;;;;;#%#"), 2);
  EXPECT_EQ(api.FirstPortrait("w58K#J;;;;;;;%"), 3);
  EXPECT_EQ(api.FirstPortrait("t58K#J;;;;;$%#"), 1);
  api.HoldPortrait("one.fox", alone(0));
  EXPECT_EQ(api.FirstPortrait("t58K#J;;;;;#%#"), 1);
  EXPECT_EQ(api.Portraits(), std::vector<std::string>{"Male"});
}

}  // namespace
}  // namespace dyeloom
