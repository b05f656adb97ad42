// A FOX5 file may hold several portraits (a species file holds one per
// gender); each stands alone, and choosing one decodes nothing of the
// others. A frame whose sprites name no image is an empty picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "formats/Fox5Graphic.h"
#include "formats/FoxGraphic.h"
#include "graphics/Bitmap.h"
#include "graphics/HeldPortrait.h"
#include "graphics/ImageWriters.h"
#include "graphics/PortraitChoice.h"
#include "graphics/PortraitRules.h"
#include "preview/Sheet.h"
#include "preview/Sweep.h"
#include "preview/animation/Player.h"
#include "preview/animation/PortraitAnimation.h"
#include "tests/support/ErrorText.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/Messages.h"
#include "tests/support/RecolorFixtures.h"

namespace dyeloom {
namespace {

using test::EncodeFox5;
using test::Fox5File;
using test::Fox5Frame;
using test::Fox5Shape;
using test::Fox5Sprite;
using test::MakeFox5Image32;
using Labels = std::vector<std::string>;

// Builds a shape of one frame with one sprite of purpose 0x30. `image` counts from 1, so 1 names
// `images[0]`, and 0 names no image. The tests below take purpose 4 as a portrait shape and read
// the gender from the low bits of `state`: 1 and 0x31 give Female, 2 and 0x12 give Male.
Fox5Shape ShapeOf(std::optional<std::uint8_t> purpose, std::uint8_t state,
                  std::optional<std::pair<std::uint8_t, std::uint8_t>> ratio, std::uint16_t image) {
  Fox5Shape shape;
  shape.purpose = purpose;
  shape.state = state;
  shape.ratio = ratio;
  shape.frames = {Fox5Frame{{Fox5Sprite{0x30, image}}}};
  return shape;
}

// A file of the given shapes in one object, each naming its own image.
Fox5File FileOf(std::vector<Fox5Shape> shapes) {
  Fox5File file;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    // The seed equals the number a sprite uses for the image, so a shape made with `ShapeOf(...,
    // n)` shows seed n. The seeds expected below rely on this.
    file.images.push_back(MakeFox5Image32(95, 95, static_cast<int>(i) + 1));
  }
  // The shapes are moved only here, after the loop, because the loop still needs their count.
  file.objects.push_back({std::move(shapes), ""});
  return file;
}

// The ratios 1:1 and 2:1. When a file has a 1:1 portrait with frames, portraits of other ratios
// are left out of the list.
constexpr std::pair<std::uint8_t, std::uint8_t> kOne{1, 1};
constexpr std::pair<std::uint8_t, std::uint8_t> kTwo{2, 1};

// The fixture keeps the format registration alive for the length of each test. Fox5EmptyFrames is
// another name for the same class, so its tests get the same registration but are reported as a
// suite of their own.
class Fox5Portraits : public testing::Test {
 protected:
  const FoxGraphicRegistration gameFormats_;
};
using Fox5EmptyFrames = Fox5Portraits;

// The seed of the image a loaded 32-bit frame shows (its blue channel).
int SeedOf(const Bitmap& picture) { return picture.ColorAt(0, 0).b; }

// Each case gives the labels in list order and, in the same order, the seed of the image that
// portrait shows first. A wrong choice of shapes therefore shows even when the labels happen to
// agree. For example, the 1:1 shape after a 2:1 copy must give Female with seed 2, not Male with
// seed 1.
TEST_F(Fox5Portraits, AFileListsItsPortraitsWithLabels) {
  // With purpose 4, state 1 and ratio 1:1 this would be listed as Female if it had a frame.
  // Emptied, it must drop out, which leaves Male with seed 2 as the only portrait.
  Fox5Shape noFrames = ShapeOf(4, 1, kOne, 1);
  noFrames.frames.clear();
  const struct {
    const char* what;
    Fox5File file;
    Labels labels;
    std::vector<int> seeds;  // the image each portrait's frame 1 shows
  } cases[] = {
      {"one set, with a walk shape and a 2:1 copy",
       test::MakeFox5PortraitSet(),
       {"Male", "Female", "Unspecified"},
       {1, 3, 5}},
      {"two sets",
       test::MakeFox5PortraitSet(2),
       {"Male", "Female", "Unspecified", "Male 2", "Female 2", "Unspecified 2"},
       {1, 3, 5, 7, 9, 11}},
      {"no gender: other low bits, a pose in the high bits, no state",
       FileOf({ShapeOf(4, 0, kOne, 1), ShapeOf(4, 8, kOne, 2), ShapeOf(4, 0x31, kOne, 3)}),
       {"Portrait", "Portrait 2", "Female"},
       {1, 2, 3}},
      {"one portrait", test::MakeFox5Portrait({MakeFox5Image32(95, 95, 1)}), {"Unspecified"}, {1}},
      {"no 1:1 portrait: every portrait shape",
       FileOf({ShapeOf(11, 2, kOne, 1), ShapeOf(4, 2, kTwo, 2), ShapeOf(4, 1, std::nullopt, 3)}),
       {"Male", "Female"},
       {2, 3}},
      {"a 1:1 portrait after copies of other ratios",
       FileOf({ShapeOf(4, 2, kTwo, 1), ShapeOf(4, 1, kOne, 2), ShapeOf(4, 2, kTwo, 3)}),
       {"Female"},
       {2}},
      {"no portrait shape: the first shape with a frame",
       FileOf({ShapeOf(11, 0x12, kOne, 1), ShapeOf(21, 1, kOne, 2)}),
       {"Male"},
       {1}},
      {"a portrait shape without frames is none",
       FileOf({noFrames, ShapeOf(4, 2, kOne, 2)}),
       {"Male"},
       {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = EncodeFox5(c.file);
    EXPECT_EQ(Fox5PortraitLabels(bytes), c.labels);
    // The labels must be the same when the file is given by name and bytes, the way that also
    // serves pictures of other formats.
    EXPECT_EQ(PortraitLabelsOf("a.fox", bytes), c.labels);
    for (std::size_t p = 0; p < c.seeds.size(); ++p) {
      TFox5Graphic picture;
      // The arguments are the frame, then the portrait, and both count from 1, hence p + 1 for the
      // entry at p.
      picture.LoadFromBytes(bytes, 1, static_cast<int>(p) + 1);
      EXPECT_EQ(SeedOf(picture), c.seeds[p]) << "portrait " << p + 1;
      EXPECT_EQ(picture.Frames().portrait, static_cast<int>(p) + 1);
    }
  }
}

// Each portrait has its own frames, program and size check; images of the
// other portraits are never read, so a damaged one refuses only its own.
TEST_F(Fox5Portraits, EachPortraitStandsAlone) {
  Fox5File file = test::MakeFox5PortraitSet();
  // In this set Male shows `images[0]`, Female `images[2]` and `images[3]`, and Unspecified
  // `images[4]`. Breaking the first and the last leaves Female whole between two bad neighbours.
  file.images[0] = MakeFox5Image32(120, 120, 1);                                // Male
  file.images[4].block = test::EncodeLzmaBlock("").substr(0, 13) + "\x5a\x5a";  // Unspecified
  const std::string bytes = EncodeFox5(file);

  // A wrong size is not thrown: the load comes back with a refusal text and the size that was
  // found. Damaged data, as for portrait 3 below, is thrown as an error.
  const PortraitLoad male = LoadPortraitBytes("set.fox", bytes, 1, 1);
  EXPECT_EQ(male.refusal, kWrongSizeMessage);
  EXPECT_EQ(male.width, 120);
  EXPECT_EQ(test::ErrorText([&] { LoadPortraitBytes("set.fox", bytes, 1, 3); }),
            test::kDamagedFox5);
  for (int frame = 1; frame <= 2; ++frame) {
    const PortraitLoad female = LoadPortraitBytes("set.fox", bytes, frame, 2);
    ASSERT_EQ(female.refusal, "") << frame;
    const PictureFrames frames = female.picture->Frames();
    EXPECT_EQ(frames.count, 2);
    EXPECT_EQ(frames.portrait, 2);
    // The next check reads through this pointer, so a null one has to end the test here.
    ASSERT_NE(frames.program, nullptr);
    EXPECT_EQ(*frames.program, test::kFox5BlinkProgram);
    // Female's frames 1 and 2 show seeds 3 and 4, which is 2 + frame.
    EXPECT_EQ(SeedOf(*female.picture), 2 + frame);
  }
  // The frame number is checked against the chosen portrait, not the file: Female has a frame 2,
  // Male does not. The answer is this error and not the size refusal, although Male's image is 120
  // x 120, so the number is checked first.
  EXPECT_EQ(test::ErrorText([&] { LoadPortraitBytes("set.fox", bytes, 2, 1); }),
            "There is no frame 2: the portrait has 1 frame");

  // An animation plays its own portrait's program over its own frames.
  animation::PortraitAnimation female = animation::Fox5Animation(bytes, 2);
  ASSERT_NE(female.program, nullptr);
  EXPECT_EQ(female.frames.FrameCount(), 2);
  const animation::Timeline pass = animation::PlayOnePass(female.Steps(), 2);
  EXPECT_NO_THROW(female.frames.CheckFramesOnScreen(pass));
  // Frames of an animation count from 0, so `Frame(1)` is the second one, with seed 4. The loading
  // functions count from 1.
  EXPECT_EQ(SeedOf(female.frames.Frame(1)), 4);
  // Male's only image is the 120 x 120 one, yet its animation can be built and its frames counted.
  const animation::PortraitAnimation still = animation::Fox5Animation(bytes, 1);
  EXPECT_EQ(still.frames.FrameCount(), 1);

  // A held portrait reads the chosen one's frames.
  HeldPortrait held("set.fox", bytes);
  EXPECT_EQ(held.PortraitLabels(), (Labels{"Male", "Female", "Unspecified"}));
  // The choice has to come before `Load` and `Frames`, since both read from the chosen portrait.
  // Here frames count from 1 again: `Load(2)` gives seed 4 and `Frames()(1)` gives seed 3.
  held.ChoosePortrait(2);
  EXPECT_EQ(SeedOf(*UsablePortrait(held.Load(2))), 4);
  EXPECT_EQ(SeedOf(*held.Frames()(1)), 3);
}

// The set holds three portraits, so 4 is the first number past the end, while 0 and -1 lie below
// the start. A BMP counts as a file with one portrait labelled Portrait, so 2 is already too many
// for it.
TEST_F(Fox5Portraits, APortraitTheFileLacksIsRefusedWithTheList) {
  const std::string set = EncodeFox5(test::MakeFox5PortraitSet());
  const std::string bmp = WriteBmp(test::MakeIndexedBitmap(95, 95));
  const struct {
    std::string name, bytes;
    int portrait;
    std::string message;
  } cases[] = {
      {"set.fox", set, 4, "There is no portrait 4: the file has Male, Female, Unspecified"},
      {"set.fox", set, 0, "There is no portrait 0: the file has Male, Female, Unspecified"},
      {"set.fox", set, -1, "There is no portrait -1: the file has Male, Female, Unspecified"},
      {"one.bmp", bmp, 2, "There is no portrait 2: the file has Portrait"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(test::ErrorText([&] { LoadPortraitBytes(c.name, c.bytes, 1, c.portrait); }),
              c.message);
    // The animation reader takes FOX5 bytes only, so the BMP case is left out. For the others it
    // must give the same message as the loader.
    if (c.name == "set.fox") {
      EXPECT_EQ(test::ErrorText([&] { animation::Fox5Animation(c.bytes, c.portrait); }), c.message);
    }
  }
  // A refused choice leaves the picture as it was.
  TFox5Graphic picture;
  // Starts from frame 2 of portrait 2 because neither number is 1. If the refused call reset the
  // picture or kept its frame 1 or portrait 9, the checks below would show it.
  picture.LoadFromBytes(set, 2, 2);
  EXPECT_EQ(test::ErrorText([&] { picture.LoadFromBytes(set, 1, 9); }),
            "There is no portrait 9: the file has Male, Female, Unspecified");
  EXPECT_EQ(picture.Frames().portrait, 2);
  EXPECT_EQ(picture.Frame(), 2);
  EXPECT_EQ(SeedOf(picture), 4);
}

TEST(PortraitChoice, ANumberOrALabelInAnyCaseNamesAPortrait) {
  // The first label of a name stays bare and the next one gets " 2", so each label names one
  // portrait.
  const Labels labels =
      NumberedLabels({"Male", "Female", "Unspecified", "Male", "Female", "Unspecified"});
  EXPECT_EQ(labels,
            (Labels{"Male", "Female", "Unspecified", "Male 2", "Female 2", "Unspecified 2"}));
  // A choice is a number from 1 to the count, or a whole label in any case. The refused ones are
  // near misses: a number out of range, a sign, a trailing space, the start of a label, and a
  // label the list lacks.
  const struct {
    std::string choice;
    int portrait;  // 0: refused
  } cases[] = {
      {"1", 1},  {"6", 6},  {"female", 2}, {"FEMALE 2", 5}, {"Unspecified 2", 6},
      {"7", 0},  {"0", 0},  {"-1", 0},     {"", 0},         {"female 3", 0},
      {"2 ", 0}, {"+2", 0}, {"fem", 0},    {"Portrait", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.choice + "\"");
    if (c.portrait != 0) {
      EXPECT_EQ(FindPortrait(labels, c.choice), c.portrait);
      continue;
    }
    // Only the end of the message, the list of labels, is compared here, because the start depends
    // on the choice. The two checks after the loop pin the whole text: a word is quoted, a number
    // is not.
    const std::string message = test::ErrorText([&] { FindPortrait(labels, c.choice); });
    EXPECT_NE(message.find(": the file has Male, Female, Unspecified, Male 2, Female 2, "
                           "Unspecified 2"),
              std::string::npos)
        << message;
  }
  EXPECT_EQ(test::ErrorText([&] { FindPortrait({"Portrait"}, "male"); }),
            "There is no portrait \"male\": the file has Portrait");
  EXPECT_EQ(test::ErrorText([&] { FindPortrait({"Portrait"}, "3"); }),
            "There is no portrait 3: the file has Portrait");
}

// The first three codes differ only in their twelfth character, which decides the gender of a code
// starting with t. A code starting with w has it in the fourteenth: the one ending in `#$%` gives
// 3, where its twelfth would give 2. Portrait 1 is the fallback for a code that is empty, too
// short, of another kind or with another character there, and for a gender the labels lack.
// "Unspecified 2" alone does not stand for "Unspecified".
TEST(PortraitChoice, ACodesGenderChoosesTheFirstPortraitOfIt) {
  const Labels set{"Male", "Female", "Unspecified", "Male 2", "Female 2", "Unspecified 2"};
  const struct {
    const char* code;
    Labels labels;
    int portrait;
  } cases[] = {
      {"t58K#J;;;;;$%#", set, 1},
      {"t58K#J;;;;;#%#", set, 2},
      {"t58K#J;;;;;%%#", set, 3},
      {"w58K#J;;;;;;;%#", set, 3},
      {"w58K#J;;;;;;;#", set, 2},
      {"w58K#J;;;;;#$%", set, 3},
      {"t58K#J;;;;;", set, 1},
      {"t58K#J;;;;;!%#", set, 1},
      {"", set, 1},
      {"x58K#J;;;;;#%#", set, 1},
      {"t58K#J;;;;;#%#", {"Male", "Unspecified"}, 1},
      {"t58K#J;;;;;%%#", {"Portrait", "Unspecified 2"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(PortraitForCode(c.labels, c.code), c.portrait);
  }
}

// Empty frames: transparent pictures the size and bits of the portrait's
// first frame that has a picture.
TEST_F(Fox5EmptyFrames, AFrameWithoutADrawableImageIsTransparent) {
  // Only the 0x30 sprites and the one without a purpose could draw, and those name image 0, which
  // is no image. The shadow and markup sprites name real images, so a reader that ignored the
  // purpose would show a picture here.
  const std::vector<Fox5Sprite> empties[] = {
      {},                              // no sprite
      {{0x30, 0}},                     // image 0
      {{0x40, 1}},                     // a shadow
      {{0x40, 1}, {0x80, 2}},          // shadow and markup
      {{0x30, 0}, {std::nullopt, 0}},  // image 0 twice
  };
  for (const bool eightBit : {false, true}) {
    for (const auto& sprites : empties) {
      SCOPED_TRACE(std::string(eightBit ? "8-bit, " : "32-bit, ") + std::to_string(sprites.size()) +
                   " sprites");
      // Image 2 differs from image 1 in size, and in bits in the 8-bit pass, so taking the size
      // from a markup sprite's image would show.
      Fox5File file = test::MakeFox5Portrait(
          {eightBit ? test::MakeFox5Image8(93, 97, 5) : MakeFox5Image32(93, 97, 5),
           MakeFox5Image32(95, 95, 6)});
      // Frame 1 is empty; frame 2 shows image 1, so that is the size.
      auto& frames = file.objects[0].shapes[0].frames;
      frames = {Fox5Frame{sprites}, Fox5Frame{{Fox5Sprite{0x30, 1}}}, Fox5Frame{sprites}};
      const std::string bytes = EncodeFox5(file);
      // Frame 1 comes before the frame that gives the size and frame 3 after it, so the search has
      // to work from both sides.
      for (const int frame : {1, 3}) {
        const PortraitLoad load = LoadPortraitBytes("e.fox", bytes, frame);
        ASSERT_EQ(load.refusal, "");
        const Bitmap& picture = *load.picture;
        EXPECT_EQ(picture.Width(), 93);
        EXPECT_EQ(picture.Height(), 97);
        EXPECT_EQ(picture.Format(), eightBit ? PixelFormat::Bpp8 : PixelFormat::Bpp32);
        EXPECT_EQ(picture.Frames().frame, frame);
        // All bytes zero means alpha 0 in a 32-bit picture but only index 0 in an 8-bit one, whose
        // palette must be that of frame 2.
        EXPECT_EQ(picture.Pixels(), std::vector<std::uint8_t>(picture.Pixels().size(), 0));
        if (eightBit) {
          EXPECT_EQ(picture.Palette(), LoadPortraitBytes("e.fox", bytes, 2).picture->Palette());
        }
      }
    }
  }
}

// Frame 1 is empty in each case and needs the size of the portrait's first picture. That makes it
// the one kind of frame that fails through another: whatever is wrong with that picture becomes
// the error for frame 1.
TEST_F(Fox5EmptyFrames, APortraitWithoutAnyPictureAndImagesPastTheListAreDamaged) {
  const struct {
    const char* what;
    std::vector<Fox5Frame> frames;
    std::string message;
  } cases[] = {
      {"every frame empty", {Fox5Frame{{}}, Fox5Frame{{{0x40, 1}}}}, test::kDamagedFox5},
      {"an image past the list", {Fox5Frame{{}}, Fox5Frame{{{0x30, 9}}}}, test::kDamagedFox5},
      {"the first picture of a format no reader knows",
       {Fox5Frame{{}}, Fox5Frame{{{0x30, 2}}}},
       "FOX5 image format 7 is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fox5File file =
        test::MakeFox5Portrait({MakeFox5Image32(95, 95, 1), MakeFox5Image32(95, 95, 2)});
    // Set in all three cases, but only the last one names image 2. The first two must report
    // damage without tripping over this format.
    file.images[1].format = 7;
    file.objects[0].shapes[0].frames = c.frames;
    const std::string bytes = EncodeFox5(file);
    EXPECT_EQ(test::ErrorText([&] { LoadPortraitBytes("e.fox", bytes, 1); }), c.message);
  }
  // The empty frame of a first picture too large for a portrait gets its
  // size refusal, from the image list.
  Fox5File large = test::MakeFox5Portrait({MakeFox5Image32(130, 95, 1)});
  large.objects[0].shapes[0].frames = {Fox5Frame{{}}, Fox5Frame{{{0x30, 1}}}};
  EXPECT_EQ(LoadPortraitBytes("e.fox", EncodeFox5(large), 1).refusal, kWrongSizeMessage);
}

// An animation that blanks a layer plays: the empty frame shows what is
// below it.
TEST_F(Fox5EmptyFrames, AnAnimationShowsNothingOnAnEmptyFramesLayer) {
  // The portrait has one image: frame 1 shows it and frame 2 is empty. The program gives two
  // states that last, and in the first of them the empty frame is in front of the face.
  Fox5File file = test::MakeFox5Portrait({MakeFox5Image32(95, 95, 1)});
  file.objects[0].shapes[0].frames = {Fox5Frame{{{0x30, 1}}}, Fox5Frame{{}}};
  file.objects[0].shapes[0].program =
      AnimationProgram{{29, 0, 0}, {30, 1, 0}, {2, 20, 0}, {29, 1, 0}, {30, 0, 0}, {2, 20, 0}};
  animation::PortraitAnimation portrait = animation::Fox5Animation(EncodeFox5(file));
  const animation::Timeline pass = animation::PlayOnePass(portrait.Steps(), 2);
  ASSERT_NO_THROW(portrait.frames.CheckFramesOnScreen(pass));
  ASSERT_EQ(pass.entries.size(), 2u);
  const auto first = portrait.frames.Layers(pass.entries[0].state);
  // The empty frame is a real bitmap on its layer, not a null pointer. It is see-through, so the
  // face on the layer behind, with its seed 1 in blue, stays visible.
  ASSERT_NE(first[animation::kFront], nullptr);
  EXPECT_EQ(first[animation::kFront]->ColorAt(4, 4).a, 0);
  EXPECT_EQ(first[animation::kBehind]->ColorAt(4, 4), (Rgba{5, 4, 1, 255}));
}

// An empty frame draws black in every view, whatever its bits, as a picture
// of see-through pixels does; on a layer it draws nothing, so a frame above
// or below it shows as that frame alone does.
TEST_F(Fox5EmptyFrames, AnEmptyFrameDrawsBlackAloneAndNothingOnALayer) {
  // Every view is compared with the same view of `clear`, a 32-bit picture of see-through pixels,
  // so no colours need to be written down here.
  const TQuarnINIv2& tables = test::EmbeddedTables();
  const Bitmap clear(95, 95, PixelFormat::Bpp32);
  SheetRequest minis;
  minis.codes = {"t58K#J;;;;;#%#", "w58K#J;;;;;;;#", "", "t", "", ""};
  minis.watermarkMinis = true;
  // Copies the codes and the watermark setting, so the two requests differ only in the large
  // remap.
  SheetRequest large = minis;
  large.largeRemap = 2;
  const auto pixels = [](const Surface32& s) { return s.Pixels(); };
  for (const bool eightBit : {true, false}) {
    SCOPED_TRACE(eightBit ? "8-bit" : "32-bit");
    Fox5File file = test::MakeFox5Portrait(
        {eightBit ? test::MakeFox5Image8(95, 95, 1) : MakeFox5Image32(95, 95, 1)});
    // Frame 2 has only a shadow sprite of image 1, so it is empty but takes its size and bits from
    // the face.
    file.objects[0].shapes[0].frames = {Fox5Frame{{{0x30, 1}}}, Fox5Frame{{{0x40, 1}}}};
    const std::string bytes = EncodeFox5(file);
    // These two own the bitmaps. The layers below hold plain pointers to them, so both must
    // outlive the loop over the states.
    const std::unique_ptr<Bitmap> face = UsablePortrait(LoadPortraitBytes("e.fox", bytes, 1));
    const std::unique_ptr<Bitmap> empty = UsablePortrait(LoadPortraitBytes("e.fox", bytes, 2));

    // In the 8-bit pass the empty picture is all index 0 with the face's palette. It must still
    // draw as `clear` does, not in the colour of palette entry 0.
    EXPECT_EQ(pixels(PortraitPreview(tables, *empty)), pixels(PortraitPreview(tables, clear)));
    for (const SheetRequest& request : {minis, large}) {
      EXPECT_EQ(pixels(ComposeSheet(tables, *empty, request, BuiltInWatermark())),
                pixels(ComposeSheet(tables, clear, request, BuiltInWatermark())));
    }
    EXPECT_EQ(pixels(ComposeSweep(tables, *empty, FindSweepCategory("fur"), "t")),
              pixels(ComposeSweep(tables, clear, FindSweepCategory("fur"), "t")));

    // Layers left out of a list are null, so the first two states have nothing on the fourth.
    // `alone` is the single picture whose views the layered ones must match pixel for pixel.
    const struct {
      const char* what;
      std::array<const Bitmap*, 4> layers;
      const Bitmap* alone;  // what the state shows
    } states[] = {
        {"the frame behind, the empty one in front",
         {nullptr, face.get(), empty.get()},
         face.get()},
        {"the empty frame behind, the frame in front",
         {nullptr, empty.get(), face.get()},
         face.get()},
        {"the empty frame alone", {nullptr, empty.get(), nullptr, nullptr}, &clear},
    };
    for (const auto& s : states) {
      SCOPED_TRACE(s.what);
      LayeredPortrait layered;
      layered.layers = s.layers;
      // The size is set by hand and has to match the 95 x 95 bitmaps on the layers.
      layered.width = 95;
      layered.height = 95;
      EXPECT_EQ(pixels(PortraitPreview(tables, layered)),
                pixels(PortraitPreview(tables, *s.alone)));
      EXPECT_EQ(pixels(ComposeSheet(tables, layered, large, BuiltInWatermark())),
                pixels(ComposeSheet(tables, *s.alone, large, BuiltInWatermark())));
    }
  }
}

}  // namespace
}  // namespace dyeloom
