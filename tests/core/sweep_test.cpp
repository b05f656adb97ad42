// The colour sweep: its layout per category, each view recoloured by the base
// code with only the swept category changed, the base code rules, category
// names and numbers, and the errors that give no sheet.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/Error.h"
#include "graphics/Bitmap.h"
#include "preview/Sweep.h"
#include "recolor/Recolor.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

#include "tests/support/RecolorFixtures.h"

namespace dyeloom {
namespace {

using test::Recoloured;

// The cell at (left, top) holds `view` stretched nearest-neighbour to 95 x 95,
// in the palette's colours with alpha 0.
void ExpectView(const Surface32& sheet, int left, int top, const Bitmap& view) {
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      const Rgb c = view.Palette()[view.Row(y * view.Height() / 95)[x * view.Width() / 95]];
      ASSERT_EQ(sheet.Pixel(left + x, top + y), PackArgb(0, c.r, c.g, c.b))
          << "at " << left + x << "," << top + y;
    }
  }
}

void ExpectBlackArea(const Surface32& sheet, const Rect& r) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      ASSERT_EQ(sheet.Pixel(x, y), 0u) << "at " << x << "," << y;
    }
  }
}

TEST(Sweep, SheetHoldsOneViewPerColourInRowsOfTen) {
  struct Case {
    int category;
    int views, width, height;
  };
  const Case cases[] = {
      {0, 25, 950, 285}, {1, 25, 950, 285}, {2, 45, 950, 475}, {3, 30, 950, 285}, {4, 40, 950, 380},
      {5, 30, 950, 285}, {6, 30, 950, 285}, {7, 30, 950, 285}, {8, 30, 950, 285}, {9, 30, 950, 285},
  };
  const Bitmap portrait = test::MakeDistinctPortrait();
  for (const Case& c : cases) {
    EXPECT_EQ(SweepColorCount(test::EmbeddedTables(), c.category), c.views) << c.category;
    const Surface32 sheet = ComposeSweep(test::EmbeddedTables(), portrait, c.category);
    EXPECT_EQ(sheet.Width(), c.width) << c.category;
    EXPECT_EQ(sheet.Height(), c.height) << c.category;
  }
}

TEST(Sweep, ViewsAreLaidOutByIndexAndTheLastRowEndsInBlack) {
  const Rect first = SweepViewRect(0), tenth = SweepViewRect(9), eleventh = SweepViewRect(10),
             last = SweepViewRect(44);
  EXPECT_EQ((std::array{first.left, first.top, first.right, first.bottom}),
            (std::array{0, 0, 95, 95}));
  EXPECT_EQ((std::array{tenth.left, tenth.top}), (std::array{855, 0}));
  EXPECT_EQ((std::array{eleventh.left, eleventh.top}), (std::array{0, 95}));
  EXPECT_EQ((std::array{last.left, last.top, last.right, last.bottom}),
            (std::array{380, 380, 475, 475}));

  // Fur has 25 colours: views 25 to 29 of the third row are never drawn.
  const Surface32 sheet = ComposeSweep(test::EmbeddedTables(), test::MakeDistinctPortrait(), 0);
  ExpectBlackArea(sheet, {475, 190, 950, 285});
}

TEST(Sweep, EachViewChangesOnlyTheSweptCategory) {
  // A non-square portrait: each view is stretched into its cell.
  const Bitmap portrait = test::MakeDistinctPortrait(101, 89);
  const Bitmap before = portrait;
  struct Case {
    int category;
    std::string base;
    int index;
    std::string code;  // what view `index` must be recoloured by
  };
  const Case cases[] = {
      {0, "t################", 0, "t################"},
      {0, "t################", 24, "t;###############"},
      {2, "t58K#J;;;;;$%#", 3, "t58&#J;;;;;$%#"},
      {2, "t58K#J;;;;;$%#", 44, "t58O#J;;;;;$%#"},
      {4, "t58K#J;;;;;$%#", 39, "t58K#J;;;;;$%#"},
      {9, "t58K#J;;;;;$%#", 29, "t58K#J;;;;@$%#"},
      {9, "t5", 7, "t5########*"},            // a short base is padded with index 0
      {1, "T58K#J;;;;;", 10, "t#-########"},  // no leading "t": the default code
      {3, "", 1, "t###$######"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base + " category " + std::to_string(c.category));
    const Surface32 sheet = ComposeSweep(test::EmbeddedTables(), portrait, c.category, c.base);
    const Rect cell = SweepViewRect(c.index);
    const Bitmap expected = Recoloured(portrait, c.code);
    ExpectView(sheet, cell.left, cell.top, expected);
  }
  EXPECT_EQ(portrait.Pixels(), before.Pixels());
  EXPECT_EQ(portrait.Palette(), before.Palette());
}

TEST(Sweep, ViewsDifferWhereTheSweptCategoryDoes) {
  // Guards the test above against a portrait that no colour would change.
  const Bitmap portrait = test::MakeDistinctPortrait();
  const Surface32 sheet = ComposeSweep(test::EmbeddedTables(), portrait, 2, "t58K#J;;;;;$%#");
  int differing = 0;
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) differing += sheet.Pixel(x, y) != sheet.Pixel(95 + x, y);
  }
  EXPECT_GT(differing, 0);
}

TEST(Sweep, CodeKeepsTheBaseBeyondTheCategories) {
  struct Case {
    std::string base;
    int category, index;
    std::string code;
  };
  const Case cases[] = {
      {"t58K#J;;;;;$%#", 0, 0, "t#8K#J;;;;;$%#"},
      {"t58K#J;;;;;$%#", 9, 40, "t58K#J;;;;K$%#"},
      {"t", 5, 2, "t#####%####"},
      {" t58K", 0, 1, "t$###############"},
      {"t58K#J;;;;;", 4, 0, "t58K##;;;;;"},
      {"w58K#J;;;;;$%#", 1, 1, "w5$K#J;;;;;$%#"},  // Wings and Accent kept
      {"w5", 2, 0, "w5#########"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SweepCode(c.base, c.category, c.index), c.code) << c.base;
  }
}

TEST(Sweep, CategoriesAreNamedOrNumberedFromOne) {
  struct Case {
    const char* text;
    int category;
  };
  const Case cases[] = {
      {"Fur", 0}, {"fur", 0},   {"MARKINGS", 1}, {"hAiR", 2},    {"Trousers", 9}, {"1", 0},
      {"3", 2},   {"10", 9},    {"0", -1},       {"11", -1},     {"01", -1},      {"+1", -1},
      {" 1", -1}, {"fur ", -1}, {"", -1},        {"Bracer", -1}, {"Trouser", -1}, {"100", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindSweepCategory(c.text), c.category) << c.text;
}

TEST(Sweep, ShortCategoriesGiveANarrowSheetAndMissingOnesAnError) {
  TQuarnINIv2 small;
  small.LoadFromBytes(
      "[Fur]\n0=A\n1=B\n2=C\n[A]\n1=2\n[B]\n1=3\n[C]\n1=4\n"
      "[Hair]\n");
  const Surface32 sheet = ComposeSweep(small, test::MakeDistinctPortrait(), 0);
  EXPECT_EQ(sheet.Width(), 285);
  EXPECT_EQ(sheet.Height(), 95);

  const Bitmap portrait = test::MakeDistinctPortrait();
  for (int category : {-1, 10, 2, 3}) {
    EXPECT_THROW(ComposeSweep(small, portrait, category), Error) << category;
  }
}

}  // namespace
}  // namespace dyeloom
