/*
 * Compares the 256-colour game palette at three stages: the raw resource bytes, the TLogPalette
 * record that LoadGamePalette fills from them, and the colour list that GamePaletteColors makes
 * from the record. The last test then loads one small file into two picture objects and edits the
 * first, to show that palettes are not shared.
 */
#include <gtest/gtest.h>

#include "formats/FoxGraphic.h"
#include "resources/Resources.h"
#include "tests/core/formats_fixtures.h"

namespace dyeloom {
namespace {

TEST(GamePalette, RecordHoldsEveryResourceEntryUnchanged) {
  TLogPalette palette;
  LoadGamePalette(palette);
  EXPECT_EQ(palette.version, 0x300);
  EXPECT_EQ(palette.count, 256);
  const auto bytes = resources::GamePalette();
  // The loop below reads up to byte 3 * 255 + 2 = 767, so a shorter resource has to stop the test
  // here.
  ASSERT_EQ(bytes.size(), 768u);
  for (std::size_t i = 0; i < 256; ++i) {
    const TLogPalette::Entry& e = palette.entries[i];
    EXPECT_EQ(e.red, bytes[3 * i]) << "entry " << i;
    EXPECT_EQ(e.green, bytes[3 * i + 1]) << "entry " << i;
    EXPECT_EQ(e.blue, bytes[3 * i + 2]) << "entry " << i;
    EXPECT_EQ(e.flags, 0) << "entry " << i;
  }
}

// A few entries whose colours are known, the repeated white among them: a
// repeated colour keeps every index it stands at.
TEST(GamePalette, KnownEntries) {
  struct Case {
    int index;
    Rgb color;
  };
  const Case cases[] = {
      {0, {0xC7, 0x90, 0xBA}},   {1, {0x80, 0x00, 0x00}},   {10, {0xFF, 0x37, 0x37}},
      {119, {0x5B, 0x37, 0x93}}, {120, {0xFF, 0xFF, 0xFF}}, {121, {0xEB, 0xF3, 0xE7}},
      {208, {0xFF, 0xFF, 0xFF}}, {246, {0xFF, 0xFB, 0xF0}}, {254, {0x00, 0xFF, 0xFF}},
      {255, {0xFF, 0xFF, 0xFF}},
  };
  TLogPalette palette;
  LoadGamePalette(palette);
  const std::vector<Rgb> colors = GamePaletteColors(palette);
  ASSERT_EQ(colors.size(), 256u);
  for (const Case& c : cases) EXPECT_EQ(colors[c.index], c.color) << "entry " << c.index;
}

TEST(GamePalette, EveryPictureObjectHasItsOwnCopy) {
  TFSHGraphic first;
  TFSHGraphic second;
  TFoxGraphic fox;
  for (const TLogPalette* p : {&first.GamePalette(), &second.GamePalette(), &fox.GamePalette()}) {
    EXPECT_EQ(p->version, 0x300);
    EXPECT_EQ(p->count, 256);
  }
  EXPECT_NE(&first.GamePalette(), &second.GamePalette());

  // Pictures built by two objects: changing one's palette leaves the other's.
  const std::string file =
      test::FshFile{.width = 2, .height = 1, .pixels = std::string("\x78\x00", 2)}.Bytes();
  // Both pixels index the palette, 0x78 being entry 120, the white that is overwritten below in
  // the first picture only.
  first.LoadFromBytes(file);
  second.LoadFromBytes(file);
  first.Palette()[120] = {1, 2, 3};
  // Shrinking as well as recolouring shows that neither the length nor the entries are shared.
  first.Palette().resize(4);
  ASSERT_EQ(second.Palette().size(), 256u);
  EXPECT_EQ(second.Palette()[120], (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(second.GamePalette().entries[120].red, 0xFF);
}

}  // namespace
}  // namespace dyeloom
