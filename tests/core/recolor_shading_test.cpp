// Shading 32-bit frames: the ramps each code gives its twelve colours, and
// what every kind of pixel becomes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/Bitmap.h"
#include "recolor/Shading.h"
#include "tables/TQuarnINIv2.h"
#include "tests/support/RecolorFixtures.h"

namespace dyeloom {
namespace {

using test::EmbeddedTables;

constexpr std::size_t kFur = 0, kMarkings = 1, kEyes = 3, kBadge = 4, kVest = 5, kWings = 10,
                      kAccent = 11;

// Values worked out by hand from the game palette:
//   Fur's own shades 199..206: S0 = (147, 135, 135), S3 = (107, 95, 95),
//     S4 = (91, 79, 79), S7 = (51, 43, 43).
//   FUR SEA BLUE (Fur "5") puts 80..87 there: S0 = (235, 243, 255), S7 = (7, 51, 99).
//   Eyes "#" is EYES MAHOGANY: 50 -> 23 = (95, 0, 11).
TEST(Shading, RampsAtHandComputedPositions) {
  struct Case {
    const char* code;
    std::size_t color;
    int position;
    Rgb expected;
  };
  const Case cases[] = {
      // No code: every source keeps its own colour.
      {"", kFur, 0, {29, 24, 24}},       // 4 * S7 / 7
      {"", kFur, 12, {40, 33, 33}},      // (D * 12 + S7 * 12) / 24
      {"", kFur, 24, {51, 43, 43}},      // S7
      {"", kFur, 100, {93, 81, 81}},     // (S4 * 20 + S3 * 4) / 24
      {"", kFur, 192, {147, 135, 135}},  // S0
      {"", kFur, 220, {155, 143, 143}},  // (S0 * 35 + B * 28) / 63
      {"", kFur, 255, {165, 155, 155}},  // 5 * (S0 + 51) / 6
      {"", kMarkings, 192, {255, 251, 175}},
      // The worked example's Fur, Eyes and Badge.
      {"t58K#J;;;;;$%#", kFur, 0, {4, 29, 56}},
      {"t58K#J;;;;;$%#", kFur, 192, {235, 243, 255}},
      {"t58K#J;;;;;$%#", kFur, 255, {238, 245, 255}},  // the brighter end stops at 255
      {"t58K#J;;;;;$%#", kEyes, 0, {0, 0, 0}},
      {"t58K#J;;;;;$%#", kEyes, 64, {47, 0, 5}},
      {"t58K#J;;;;;$%#", kEyes, 128, {95, 0, 11}},
      {"t58K#J;;;;;$%#", kEyes, 200, {185, 144, 149}},  // (M * 55 + 255 * 72) / 127
      {"t58K#J;;;;;$%#", kEyes, 255, {255, 255, 255}},
      {"t58K#J;;;;;$%#", kBadge, 128, {43, 31, 91}},  // BADGE INDIGO: 11 -> 175
      // The default code maps Markings onto Fur's grey: 136 -> 199.
      {"t", kMarkings, 192, {147, 135, 135}},
      // Wings "5" is FUR SEA BLUE; Accent ";" is VEST BLACK: 72 -> 200.
      {"w##########5;", kWings, 192, {235, 243, 255}},
      {"w##########5;", kFur, 192, {147, 135, 135}},
      {"w##########5;", kAccent, 192, {135, 123, 123}},
      {"w##########5;", kAccent, 24, {23, 19, 19}},  // 79 -> 207
  };
  for (const Case& c : cases) {
    const FrameShading shading(EmbeddedTables(), c.code);
    EXPECT_EQ(shading.Ramp(c.color)[static_cast<std::size_t>(c.position)], c.expected)
        << '"' << c.code << "\" colour " << c.color << " at " << c.position;
  }
}

TEST(Shading, WingsAndAccentFollowFurAndVest) {
  const auto& tables = EmbeddedTables();
  // A "t" code has Wings and Accent at index 0, as do missing characters.
  for (const std::string code : {"t58K#J;;;;;$%", "w58K#J;;;;;", "t"}) {
    const FrameShading shading(tables, code);
    const FrameShading zero(tables, "t");
    EXPECT_EQ(shading.Ramp(kWings), zero.Ramp(kFur)) << code;
    EXPECT_EQ(shading.Ramp(kAccent), zero.Ramp(kVest)) << code;
  }
  // Each takes its own character, and the ten categories stay a "t" code's.
  const FrameShading w(tables, "w58K#J;;;;;$%#M");
  EXPECT_EQ(w.Ramp(kWings), FrameShading(tables, "t$").Ramp(kFur));
  EXPECT_EQ(w.Ramp(kAccent), FrameShading(tables, "t#####%").Ramp(kVest));
  const FrameShading t(tables, "t58K#J;;;;;$%#");
  for (std::size_t p = 0; p < 10; ++p) EXPECT_EQ(w.Ramp(p), t.Ramp(p)) << p;
  // Neither "t" nor "w": the default code, not the colours without a code.
  EXPECT_EQ(FrameShading(tables, "W5").Ramp(kMarkings),
            FrameShading(tables, "t################").Ramp(kMarkings));
  EXPECT_NE(FrameShading(tables, "").Ramp(kMarkings), FrameShading(tables, "t").Ramp(kMarkings));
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
  // Hair S0 (255, 175, 195), all at R = 192.
  const Case cases[] = {
      {"Fur, alpha kept", {192, 15, 0, 200}, {147, 135, 135, 200}},
      {"Eyes", {255, 3, 0, 255}, {255, 255, 255, 255}},
      {"Fur 7/8, Markings 1/8", {192, 16, 0, 255}, {161, 150, 140, 255}},
      {"Fur 7/8, Hair 1/8", {192, 24, 0, 255}, {161, 140, 143, 255}},
      {"Markings 15/16, Hair 1/16", {192, 32, 0, 255}, {255, 246, 176, 255}},
      {"Markings 0/16, Hair 16/16", {192, 47, 0, 255}, {255, 175, 195, 255}},
      {"G 255 is black", {192, 255, 0, 9}, {0, 0, 0, 9}},
      {"unused G is grey", {77, 5, 0, 255}, {77, 77, 77, 255}},
      {"G past the blends is grey", {77, 48, 0, 255}, {77, 77, 77, 255}},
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
  FrameShading(EmbeddedTables(), "").Apply(frame);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(frame.ColorAt(static_cast<int>(i), 0), after[i]) << cases[i].what;
  }
}

TEST(Shading, RecolourPortraitByDepthAndRemapMark) {
  const auto& tables = EmbeddedTables();
  const Bitmap fur = Row32({{192, 15, 0, 255}});
  Bitmap marked = fur;
  RecolourPortrait(tables, marked, "t5", true);
  EXPECT_EQ(marked.ColorAt(0, 0), (Rgba{235, 243, 255, 255}));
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

TEST(Shading, TableValueThatIsNotANumberIsAnError) {
  TQuarnINIv2 tables;
  tables.LoadFromBytes("[Fur]\r\n0=F\r\n\r\n[F]\r\n199=x\r\n");
  Bitmap frame = Row32({{192, 15, 0, 255}});
  const Bitmap before = frame;
  EXPECT_THROW(RecolourPortrait(tables, frame, "t", true), ConvertError);
  EXPECT_EQ(frame.Pixels(), before.Pixels());
}

}  // namespace
}  // namespace dyeloom
