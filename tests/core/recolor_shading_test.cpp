// Shading 32-bit frames: the embedded gradients, the ramps each code gives
// its twelve colours, and what every kind of pixel becomes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/Bitmap.h"
#include "recolor/Gradients.h"
#include "recolor/Shading.h"
#include "tables/TQuarnINIv2.h"
#include "tests/support/GradientFile.h"
#include "tests/support/RecolorFixtures.h"

namespace dyeloom {
namespace {

using test::EmbeddedTables;

constexpr std::size_t kFur = 0, kMarkings = 1, kEyes = 3, kVest = 5, kWings = 10, kAccent = 11;

// The embedded gradients hold exactly the figures of the project's text file.
TEST(Gradients, EveryValueIsTheTextFiles) {
  const auto& file = test::GradientFile();
  ASSERT_EQ(file.size(), 170u);
  struct Family {
    const char* name;
    GradientFamily family;
    std::size_t count;
  };
  const Family families[] = {{"fur", GradientFamily::Fur, 25},
                             {"hair", GradientFamily::Hair, 45},
                             {"eyes", GradientFamily::Eyes, 30},
                             {"badge", GradientFamily::Badge, 40},
                             {"clothing", GradientFamily::Clothing, 30}};
  for (const Family& f : families) {
    EXPECT_EQ(GradientCount(f.family), f.count) << f.name;
    std::size_t lines = 0;
    for (const test::GradientLine& line : file) {
      if (line.family != f.name) continue;
      ++lines;
      const ShadeRamp embedded = Gradient(f.family, line.index);
      for (std::size_t red = 0; red < 256; ++red) {
        ASSERT_EQ(embedded[red], line.colors[red])
            << f.name << " " << line.index << " at red " << red;
      }
    }
    EXPECT_EQ(lines, f.count) << f.name;
    // An index the family lacks takes index 0.
    for (const int missing : {-1, static_cast<int>(f.count), 255}) {
      EXPECT_EQ(Gradient(f.family, missing), Gradient(f.family, 0)) << f.name << " " << missing;
    }
  }
}

// The view without a code: ramps from the colours' own shades in the game
// palette (resources/furc.pal), worked out by hand:
//   Eyes' own colour, index 50: (247, 223, 135).
//   Fur's own shades 199..206: S0 = (147, 135, 135), S3 = (107, 95, 95),
//     S4 = (91, 79, 79), S7 = (51, 43, 43).
TEST(Shading, WithoutACodeRampsComeFromTheOwnShades) {
  struct Case {
    std::size_t color;
    int position;
    Rgb expected;
  };
  const Case cases[] = {
      {kFur, 0, {29, 24, 24}},            // 4 * S7 / 7
      {kFur, 12, {40, 33, 33}},           // (D * 12 + S7 * 12) / 24
      {kFur, 24, {51, 43, 43}},           // S7
      {kFur, 100, {93, 81, 81}},          // (S4 * 20 + S3 * 4) / 24
      {kFur, 192, {147, 135, 135}},       // S0
      {kFur, 220, {155, 143, 143}},       // (S0 * 35 + B * 28) / 63
      {kFur, 255, {165, 155, 155}},       // 5 * (S0 + 51) / 6
      {kMarkings, 192, {255, 251, 175}},  // its S0
      {kEyes, 128, {247, 223, 135}},      // index 50
      {kWings, 192, {147, 135, 135}},     // Fur's S0
  };
  const FrameShading shading("");
  for (const Case& c : cases) {
    EXPECT_EQ(shading.Ramp(c.color)[static_cast<std::size_t>(c.position)], c.expected)
        << "colour " << c.color << " at " << c.position;
  }
}

// Under a code each slot takes its family's gradient at the code's index,
// read here from the text file. In "t58K#J;;;;;$%#" Fur "5" and Markings "8"
// are fur 18 and 21, Hair "K" hair 40, Eyes "#" eyes 0, Badge "J" badge 39,
// the five clothing slots ";" clothing 24; a "w" code's Wings "$" is fur 1
// and its Accent "%" clothing 2.
TEST(Shading, ACodeShadesEachSlotByItsGradient) {
  struct Case {
    const char* code;
    std::uint8_t red, green;
    const char* family;
    int index;
  };
  const Case cases[] = {
      {"t58K#J;;;;;$%#", 192, 15, "fur", 18},       // Fur
      {"t58K#J;;;;;$%#", 24, 4, "fur", 21},         // Markings
      {"t58K#J;;;;;$%#", 100, 13, "hair", 40},      // Hair
      {"t58K#J;;;;;$%#", 192, 3, "eyes", 0},        // Eyes
      {"t58K#J;;;;;$%#", 1, 1, "badge", 39},        // Badge
      {"t58K#J;;;;;$%#", 250, 6, "clothing", 24},   // Vest
      {"t58K#J;;;;;$%#", 192, 9, "clothing", 24},   // Bracers
      {"t58K#J;;;;;$%#", 192, 2, "clothing", 24},   // Cape
      {"t58K#J;;;;;$%#", 192, 14, "clothing", 24},  // Boots
      {"t58K#J;;;;;$%#", 192, 12, "clothing", 24},  // Trousers
      {"t58K#J;;;;;$%#", 255, 15, "fur", 18},       // the white end
      {"t58K#J;;;;;$%#", 0, 15, "fur", 18},         // the black end
      // A "t" code has Wings and Accent at index 0; a "w" code its own.
      {"t58K#J;;;;;$%#", 192, 10, "fur", 0},
      {"t58K#J;;;;;$%#", 192, 7, "clothing", 0},
      {"w58K#J;;;;;$%#$%", 192, 10, "fur", 1},
      {"w58K#J;;;;;$%#$%", 100, 7, "clothing", 2},
      {"w58K#J;;;;;$%#$%", 100, 15, "fur", 18},
      // Indices the family lacks: fur has 25 ("<" is 25), hair 45 ("P"),
      // eyes 30 ("A"); below "#" is no index either.
      {"t<", 192, 15, "fur", 0},
      {"t##P", 192, 13, "hair", 0},
      {"t##O", 192, 13, "hair", 44},
      {"t###A", 150, 3, "eyes", 0},
      {"t###@", 150, 3, "eyes", 29},
      {"t!", 192, 15, "fur", 0},
      // Neither "t" nor "w": the default code.
      {"W5", 192, 15, "fur", 0},
  };
  for (const Case& c : cases) {
    const FrameShading shading(c.code);
    EXPECT_EQ(shading.Shade(c.red, c.green), test::GradientFromFile(c.family, c.index, c.red))
        << '"' << c.code << "\" red " << int{c.red} << " green " << int{c.green};
  }
}

// Blends worked by hand from the file's figures, floor((A * (5 - k) +
// B * (k + 1) + 3) / 6) per channel.
TEST(Shading, BlendsByHandFromTheGradients) {
  // At red 100, fur 18 is (72, 122, 167) and fur 0 (94, 82, 82); at red 200,
  // hair 40 is (143, 131, 131) and fur 1 (221, 225, 247).
  ASSERT_EQ(test::GradientFromFile("fur", 18, 100), (Rgb{72, 122, 167}));
  ASSERT_EQ(test::GradientFromFile("fur", 0, 100), (Rgb{94, 82, 82}));
  ASSERT_EQ(test::GradientFromFile("hair", 40, 200), (Rgb{143, 131, 131}));
  ASSERT_EQ(test::GradientFromFile("fur", 1, 200), (Rgb{221, 225, 247}));
  struct Case {
    const char* what;
    const char* code;
    std::uint8_t red, green;
    Rgb expected;
  };
  const Case cases[] = {
      // (5 * 72 + 94 + 3) / 6 = 457 / 6, (610 + 82 + 3) / 6, (835 + 82 + 3) / 6.
      {"Fur-Wings, first step", "t58K#J;;;;;$%#", 100, 26, {76, 115, 153}},
      // (72 + 5 * 94 + 3) / 6 = 545 / 6, (122 + 410 + 3) / 6, (167 + 410 + 3) / 6.
      {"Fur-Wings, last step", "t58K#J;;;;;$%#", 100, 30, {90, 89, 96}},
      // (3 * 143 + 3 * 221 + 3) / 6 = 1095 / 6, 1071 / 6, 1137 / 6.
      {"Hair-Wings, middle step", "w58K#J;;;;;$%#$", 200, 43, {182, 178, 189}},
      // Fur and Markings both fur 18: every step is that gradient.
      {"Fur-Markings of one colour", "t55", 100, 18, {72, 122, 167}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameShading(c.code).Shade(c.red, c.green), c.expected) << c.what;
  }
}

TEST(Shading, WingsAndAccentFollowFurAndVest) {
  // A "t" code has Wings and Accent at index 0, as do missing characters.
  for (const std::string code : {"t58K#J;;;;;$%", "w58K#J;;;;;", "t"}) {
    const FrameShading shading(code);
    const FrameShading zero("t");
    EXPECT_EQ(shading.Ramp(kWings), zero.Ramp(kFur)) << code;
    EXPECT_EQ(shading.Ramp(kAccent), zero.Ramp(kVest)) << code;
  }
  // Each takes its own character, and the ten categories stay a "t" code's.
  const FrameShading w("w58K#J;;;;;$%#M");
  EXPECT_EQ(w.Ramp(kWings), FrameShading("t$").Ramp(kFur));
  EXPECT_EQ(w.Ramp(kAccent), FrameShading("t#####%").Ramp(kVest));
  const FrameShading t("t58K#J;;;;;$%#");
  for (std::size_t p = 0; p < 10; ++p) EXPECT_EQ(w.Ramp(p), t.Ramp(p)) << p;
  // Neither "t" nor "w": the default code, not the colours without a code.
  EXPECT_EQ(FrameShading("W5").Ramp(kMarkings), FrameShading("t################").Ramp(kMarkings));
  EXPECT_NE(FrameShading("").Ramp(kMarkings), FrameShading("t").Ramp(kMarkings));
}

// One row of 32-bit pixels (red, green, blue, alpha each).
Bitmap Row32(const std::vector<Rgba>& pixels) {
  Bitmap b(static_cast<int>(pixels.size()), 1, PixelFormat::Bpp32);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    std::uint8_t* p = b.Row(0) + 4 * i;
    p[0] = pixels[i].r;
    p[1] = pixels[i].g;
    p[2] = pixels[i].b;
    p[3] = pixels[i].a;
  }
  return b;
}

TEST(Shading, EachKindOfPixel) {
  struct Case {
    const char* what;
    Rgba before, after;
  };
  // Without a code: Fur S0 (147, 135, 135), Markings S0 (255, 251, 175),
  // Hair S0 (255, 175, 195), all at R = 192; Wings take Fur's.
  const Case cases[] = {
      {"Fur, alpha kept", {192, 15, 0, 200}, {147, 135, 135, 200}},
      {"Eyes", {255, 3, 0, 255}, {255, 255, 255, 255}},
      // (5 * F + M + 3) / 6: 993 / 6, 929 / 6, 853 / 6.
      {"Fur 5/6, Markings 1/6", {192, 16, 0, 255}, {165, 154, 142, 255}},
      // (2 * F + 4 * H + 3) / 6: 1317 / 6, 973 / 6, 1053 / 6.
      {"Fur-Hair, fourth step", {192, 24, 0, 255}, {219, 162, 175, 255}},
      // (4 * M + 2 * H + 3) / 6: 1533 / 6, 1357 / 6, 1093 / 6.
      {"Markings-Hair, second step", {192, 32, 0, 255}, {255, 226, 182, 255}},
      // (H + 5 * W + 3) / 6: 993 / 6, 853 / 6, 873 / 6.
      {"Hair 1/6, Wings 5/6", {192, 45, 0, 255}, {165, 142, 145, 255}},
      {"G 255 is black", {192, 255, 0, 9}, {0, 0, 0, 9}},
      {"unused G is grey", {77, 5, 0, 255}, {77, 77, 77, 255}},
      {"G 0 is grey", {77, 0, 0, 255}, {77, 77, 77, 255}},
      {"G 46, past the blends, is grey", {77, 46, 0, 255}, {77, 77, 77, 255}},
      {"G 47 is grey", {200, 47, 0, 255}, {200, 200, 200, 255}},
      {"0,0,1 is black", {0, 0, 1, 255}, {0, 0, 0, 255}},
      {"0,0,1 is black even when clear", {0, 0, 1, 0}, {0, 0, 0, 0}},
      {"blue not 0: as it is", {192, 15, 2, 255}, {192, 15, 2, 255}},
      {"clear: as it is", {192, 15, 0, 0}, {192, 15, 0, 0}},
  };
  std::vector<Rgba> before, after;
  for (const Case& c : cases) {
    before.push_back(c.before);
    after.push_back(c.after);
  }
  Bitmap frame = Row32(before);
  FrameShading("").Apply(frame);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(frame.ColorAt(static_cast<int>(i), 0), after[i]) << cases[i].what;
  }
}

TEST(Shading, RecolourPortraitByDepthAndRemapMark) {
  const auto& tables = EmbeddedTables();
  const Bitmap fur = Row32({{192, 15, 0, 255}});
  Bitmap marked = fur;
  RecolourPortrait(tables, marked, "t5", true);
  const Rgb seaBlue = test::GradientFromFile("fur", 18, 192);
  EXPECT_EQ(marked.ColorAt(0, 0), (Rgba{seaBlue.r, seaBlue.g, seaBlue.b, 255}));
  Bitmap plain = fur;
  RecolourPortrait(tables, plain, "t5", false);
  EXPECT_EQ(plain.Pixels(), fur.Pixels()) << "a frame without the remap mark is never recoloured";
  EXPECT_FALSE(fur.Remappable()) << "only a FOX5 frame can carry the mark";

  // 8-bit: exactly RemapBitmap, a "w" code as the "t" code of its ten.
  Bitmap indexed(2, 1, PixelFormat::Bpp8);
  indexed.Row(0)[0] = 199;
  indexed.Row(0)[1] = 72;
  RecolourPortrait(tables, indexed, "w5####;;;;;;", true);
  EXPECT_EQ(indexed.Pixels(), (std::vector<std::uint8_t>{80, 200}));
}

// The remap table recolours 8-bit portraits only: a value in it that is not
// a number is an error there, while a 32-bit frame is shaded from the
// gradients alone.
TEST(Shading, TableValueThatIsNotANumberIsAnErrorOnlyForEightBits) {
  TQuarnINIv2 tables;
  tables.LoadFromBytes("[Fur]\r\n0=F\r\n\r\n[F]\r\n199=x\r\n");
  Bitmap indexed(1, 1, PixelFormat::Bpp8);
  indexed.Row(0)[0] = 199;
  EXPECT_THROW(RecolourPortrait(tables, indexed, "t", true), ConvertError);
  EXPECT_EQ(indexed.Row(0)[0], 199);
  Bitmap frame = Row32({{192, 15, 0, 255}});
  RecolourPortrait(tables, frame, "t", true);
  const Rgb gray = test::GradientFromFile("fur", 0, 192);
  EXPECT_EQ(frame.ColorAt(0, 0), (Rgba{gray.r, gray.g, gray.b, 255}));
}

}  // namespace
}  // namespace dyeloom
