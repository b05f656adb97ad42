// The remap areas of a portrait: the area of every kind of pixel, 8-bit and
// 32-bit, the colour the areas picture gives it, the counts and the legend,
// and the group indices taken from the remap table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "formats/Fox5Graphic.h"
#include "graphics/Bitmap.h"
#include "preview/RemapAreas.h"
#include "recolor/ColorCode.h"
#include "recolor/Recolor.h"
#include "tables/TQuarnINIv2.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/RecolorFixtures.h"

namespace dyeloom {
namespace {

// Takes a colour written as 0xRRGGBB. Each cast keeps the low eight bits of the shifted value, so
// for 0xb7ff00 the shift by 8 leaves 0xb7ff and the cast cuts that to 0xff for green.
constexpr Rgb Hex(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

// Steps three bytes a pixel in red, green, blue order, so it only suits a 24-bit picture. It
// checks no bounds: the caller must keep x and y inside the picture.
Rgb PixelOf(const Bitmap& picture, int x, int y) {
  const std::uint8_t* p = picture.Row(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

// Colours are compared as this text, so a failing case prints two readable colours.
std::string Show(Rgb c) {
  // Exactly enough room: "#", six hex digits and the terminating zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Both ends are included, so Range(199, 206) gives eight values. A first greater than last gives
// an empty list.
std::vector<int> Range(int first, int last) {
  std::vector<int> values;
  for (int v = first; v <= last; ++v) values.push_back(v);
  return values;
}

TEST(RemapAreas, GroupIndicesComeFromTheRemapTable) {
  // The position in the list is the category number. The comparison is between whole vectors, so
  // the indices must also come back in ascending order and without repeats. Categories 3 and 4 own
  // a single index each.
  const std::vector<std::vector<int>> expected = {
      Range(199, 206), Range(136, 143), Range(128, 135), {50},          {11},
      Range(72, 79),   Range(80, 87),   Range(32, 39),   Range(16, 23), Range(224, 231)};
  for (int category = 0; category < 10; ++category) {
    EXPECT_EQ(CategorySourceIndices(test::EmbeddedTables(), category),
              expected[static_cast<std::size_t>(category)])
        << "category " << category;
  }
  // A category just outside 0 to 9, on either side, yields an empty list and no exception.
  EXPECT_TRUE(CategorySourceIndices(test::EmbeddedTables(), -1).empty());
  EXPECT_TRUE(CategorySourceIndices(test::EmbeddedTables(), 10).empty());
}

// The colours of any category whose sources differ from those of the
// category's colour 0, as "Category N (NAME)".
std::vector<std::string> ColoursUnlikeColourZero(const TQuarnINIv2& tables) {
  std::vector<std::string> unlike;
  for (std::size_t category = 0; category < kCategoryNames.size(); ++category) {
    const std::string name(kCategoryNames[category]);
    // The reference list for the category; every colour below, colour 0 included, is measured
    // against it.
    const std::vector<int> sources = CategorySourceIndices(tables, static_cast<int>(category));
    std::vector<std::string> indices;
    tables.ReadSection(name, indices);
    for (const std::string& index : indices) {
      // The table is read in two steps: the category's section maps a colour number to a colour
      // name, and that name is itself the section whose keys are the source indices. In "[Fur]
      // 1=FUR B" the keys to collect are those of [FUR B].
      const std::string color = tables.ReadString(name, index, "");
      // A number with no value names no section, so there is nothing to compare.
      if (color.empty()) continue;
      std::vector<std::string> keys;
      tables.ReadSection(color, keys);
      std::vector<int> own;
      for (const std::string& key : keys) {
        const std::int32_t source = StrToInt(key);
        // An 8-bit pixel can't hold a key outside this range, so such a key is dropped and makes
        // no colour count as unlike.
        if (source >= 0 && source <= 255) own.push_back(source);
      }
      // Keys may stand in any order in a section, or name the same index twice. Sorting first
      // brings equal values together, which unique needs, and the vector comparison below depends
      // on order.
      std::sort(own.begin(), own.end());
      own.erase(std::unique(own.begin(), own.end()), own.end());
      if (own != sources) unlike.push_back(name + " " + index + " (" + color + ")");
    }
  }
  return unlike;
}

// The areas take a category's source indices from its colour 0 alone, which
// holds only while every colour of the category replaces the same indices.
// The embedded table keeps to that; a table that broke it would show pixels
// in the wrong group, so it fails here first.
TEST(RemapAreas, EveryColourOfACategoryReplacesTheIndicesOfItsColourZero) {
  // Compared with an empty list instead of tested for emptiness, so that a failure prints the
  // names of the offending colours.
  EXPECT_EQ(ColoursUnlikeColourZero(test::EmbeddedTables()), std::vector<std::string>{});
  std::vector<std::string> colors;
  // A table that failed to supply its colours would also give an empty list of unlike ones, so the
  // test asks for a fair number of Fur colours before that result counts for anything.
  test::EmbeddedTables().ReadSection("Fur", colors);
  EXPECT_GT(colors.size(), 20u) << "the check saw the table's colours";

  // The check itself: a second colour that replaces one index more.
  TQuarnINIv2 table;
  // FUR A has the keys 10 and 11, FUR B has 10, 11 and 12, so only colour 1 is reported. The
  // values after the equals signs differ too, but they play no part: the check looks at keys
  // alone.
  table.LoadFromBytes(
      "[Fur]\r\n0=FUR A\r\n1=FUR B\r\n\r\n[FUR A]\r\n10=1\r\n11=1\r\n\r\n"
      "[FUR B]\r\n10=2\r\n11=2\r\n12=2\r\n");
  EXPECT_EQ(ColoursUnlikeColourZero(table), std::vector<std::string>{"Fur 1 (FUR B)"});
}

// One 8-bit pixel per case, over a palette of 240 colours, so the last cases
// lie beyond it.
TEST(RemapAreas, EightBitPixelsAreInTheGroupOfTheirIndexOrFixed) {
  struct Case {
    int index;
    RemapArea area;
    Rgb color;  // fixed: filled in from the palette below
  };
  const std::vector<Rgb> palette = test::MakePalette(240, 5);
  // A quarter of each channel, rounded down, so 255 becomes 63. The index must be below 240, the
  // size of the palette; the two cases beyond it give black directly.
  const auto dimmed = [&palette](int i) {
    const Rgb c = palette[static_cast<std::size_t>(i)];
    return Rgb{static_cast<std::uint8_t>(c.r / 4), static_cast<std::uint8_t>(c.g / 4),
               static_cast<std::uint8_t>(c.b / 4)};
  };
  // Groups of several indices are tested at their first and last index, and the fixed cases
  // include indices just outside the groups, so a range that is off by one fails on one side or
  // the other.
  const Case cases[] = {
      {199, RemapArea::Fur, Hex(0x7f7f7f)},
      {206, RemapArea::Fur, Hex(0x7f7f7f)},
      {136, RemapArea::Markings, Hex(0xb7ff00)},
      {143, RemapArea::Markings, Hex(0xb7ff00)},
      {128, RemapArea::Hair, Hex(0xff00d9)},
      {135, RemapArea::Hair, Hex(0xff00d9)},
      {50, RemapArea::Eyes, Hex(0xffd900)},
      {11, RemapArea::Badge, Hex(0xff0000)},
      {72, RemapArea::Vest, Hex(0x00ff26)},
      {79, RemapArea::Vest, Hex(0x00ff26)},
      {80, RemapArea::Bracers, Hex(0x0091ff)},
      {87, RemapArea::Bracers, Hex(0x0091ff)},
      {32, RemapArea::Cape, Hex(0xff6e00)},
      {39, RemapArea::Cape, Hex(0xff6e00)},
      {16, RemapArea::Boots, Hex(0xff006e)},
      {23, RemapArea::Boots, Hex(0xff006e)},
      {224, RemapArea::Trousers, Hex(0xb700ff)},
      {231, RemapArea::Trousers, Hex(0xb700ff)},
      // The neighbours of the groups, and indices no category names.
      {198, RemapArea::Fixed, dimmed(198)},
      {207, RemapArea::Fixed, dimmed(207)},
      {144, RemapArea::Fixed, dimmed(144)},
      {127, RemapArea::Fixed, dimmed(127)},
      {49, RemapArea::Fixed, dimmed(49)},
      {51, RemapArea::Fixed, dimmed(51)},
      {10, RemapArea::Fixed, dimmed(10)},
      {12, RemapArea::Fixed, dimmed(12)},
      {15, RemapArea::Fixed, dimmed(15)},
      {0, RemapArea::Fixed, dimmed(0)},
      {232, RemapArea::Fixed, dimmed(232)},
      // Beyond the palette: black, as the sheet shows it.
      {240, RemapArea::Fixed, Hex(0x000000)},
      {255, RemapArea::Fixed, Hex(0x000000)},
  };
  // One column per case. The second row repeats the first, so a result that is right only in the
  // top row fails.
  Bitmap portrait(static_cast<int>(std::size(cases)), 2, PixelFormat::Bpp8);
  portrait.Palette() = palette;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    portrait.Row(0)[i] = static_cast<std::uint8_t>(cases[i].index);
    portrait.Row(1)[i] = static_cast<std::uint8_t>(cases[i].index);
  }
  // The last argument is false, yet the groups are still expected: for an 8-bit portrait they come
  // from the table and not from that flag.
  const RemapAreas areas = ComputeRemapAreas(test::EmbeddedTables(), portrait, false);
  // These are assertions that stop the test, because PixelOf below would read wrong or
  // out-of-range bytes in a picture of another format or size.
  ASSERT_EQ(areas.picture.Format(), PixelFormat::Bpp24);
  ASSERT_EQ(areas.picture.Width(), portrait.Width());
  ASSERT_EQ(areas.picture.Height(), 2);
  std::array<int, kRemapAreaCount> counts{};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Two for each case, one per row. The 13 fixed cases therefore make the 26 in the legend, and
    // Eyes, with its single index, makes 2.
    counts[static_cast<std::size_t>(c.area)] += 2;
    for (int y = 0; y < 2; ++y) {
      EXPECT_EQ(Show(PixelOf(areas.picture, static_cast<int>(i), y)), Show(c.color))
          << "index " << c.index;
    }
  }
  EXPECT_EQ(areas.counts, counts);
  // 8-bit portraits have no Wings, Accent, blend, outline or no-group pixels.
  EXPECT_EQ(LegendText(areas),
            "Fur 4\nMarkings 4\nHair 4\nEyes 2\nBadge 2\nVest 4\nBracers 4\nCape 4\nBoots 4\n"
            "Trousers 4\nfixed 26\n");
}

// The four bytes to store, then what is expected of them. The colour is compared only in
// ExpectAreas, so tests that look just at counts or the legend leave it empty.
struct FramePixel {
  std::uint8_t r, g, b, a;
  RemapArea area;
  Rgb color;
};

// Lays the pixels out in one row, pixel i in column i, with the bytes in red, green, blue, alpha
// order. The expected area and colour are not read here.
Bitmap FrameOf(const std::vector<FramePixel>& pixels) {
  Bitmap frame(static_cast<int>(pixels.size()), 1, PixelFormat::Bpp32);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    std::uint8_t* p = frame.Row(0) + 4 * i;
    p[0] = pixels[i].r;
    p[1] = pixels[i].g;
    p[2] = pixels[i].b;
    p[3] = pixels[i].a;
  }
  return frame;
}

// Checks each pixel's colour and then the whole array of counts. The array starts at zero, so an
// area that no pixel in the list names must be counted as zero as well.
void ExpectAreas(const std::vector<FramePixel>& pixels, bool remappable) {
  const RemapAreas areas = ComputeRemapAreas(test::EmbeddedTables(), FrameOf(pixels), remappable);
  std::array<int, kRemapAreaCount> counts{};
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const FramePixel& c = pixels[i];
    ++counts[static_cast<std::size_t>(c.area)];
    // The int{} in the message matters: a std::uint8_t is streamed as a character, not as a
    // number.
    EXPECT_EQ(Show(PixelOf(areas.picture, static_cast<int>(i), 0)), Show(c.color))
        << "pixel " << i << ": " << int{c.r} << "," << int{c.g} << "," << int{c.b} << " alpha "
        << int{c.a};
  }
  EXPECT_EQ(areas.counts, counts);
}

// With blue 0 and alpha above 0, green alone decides. The blends take five greens each, from 16 to
// 45, and k is the offset within the five. Green 38 is Markings-Wings with k 2, so red is (183 * 3
// + 0 * 3 + 3) / 6 = 92, or 0x5c, and green is (255 * 3 + 38 * 3 + 3) / 6 = 147, or 0x93.
TEST(RemapAreas, RemapFramePixelsAreInTheAreaTheirGreenNames) {
  using A = RemapArea;
  // The cases also fix the order of the tests. Alpha 0 wins over everything, even over the
  // outline's 0, 0, 1. The outline's second mark is that exact triple: with red 1, or with blue 2,
  // the pixel is fixed. A fixed 200 at alpha 128 is about 100 over black, and a quarter of that is
  // 25, or 0x19.
  ExpectAreas(
      {
          // Groups, whatever the red (shade) and alpha.
          {128, 15, 0, 255, A::Fur, Hex(0x7f7f7f)},
          {0, 4, 0, 255, A::Markings, Hex(0xb7ff00)},
          {255, 13, 0, 1, A::Hair, Hex(0xff00d9)},
          {90, 3, 0, 255, A::Eyes, Hex(0xffd900)},
          {90, 1, 0, 200, A::Badge, Hex(0xff0000)},
          {90, 6, 0, 255, A::Vest, Hex(0x00ff26)},
          {90, 9, 0, 255, A::Bracers, Hex(0x0091ff)},
          {90, 2, 0, 255, A::Cape, Hex(0xff6e00)},
          {90, 14, 0, 255, A::Boots, Hex(0xff006e)},
          {90, 12, 0, 255, A::Trousers, Hex(0xb700ff)},
          {90, 10, 0, 255, A::Wings, Hex(0x0026ff)},
          {90, 7, 0, 255, A::Accent, Hex(0x00ff91)},
          // Blends, each green value its own step, worked by hand from the
          // two groups' colours as floor((A * (5 - k) + B * (k + 1) + 3) / 6):
          // Fur-Markings k 0: (635 + 183 + 3) / 6, (635 + 255 + 3) / 6, 638 / 6.
          {90, 16, 0, 255, A::FurMarkings, Hex(0x88946a)},
          {90, 18, 0, 255, A::FurMarkings, Hex(0x9bbf40)},
          {90, 20, 0, 128, A::FurMarkings, Hex(0xaeea15)},
          {90, 21, 0, 255, A::FurHair, Hex(0x946a8e)},
          {90, 25, 0, 255, A::FurHair, Hex(0xea15ca)},
          {90, 26, 0, 255, A::FurWings, Hex(0x6a7094)},
          {90, 30, 0, 255, A::FurWings, Hex(0x1535ea)},
          {90, 31, 0, 255, A::MarkingsHair, Hex(0xc3d524)},
          {90, 35, 0, 255, A::MarkingsHair, Hex(0xf32bb5)},
          {90, 36, 0, 255, A::MarkingsWings, Hex(0x99db2b)},
          {90, 38, 0, 255, A::MarkingsWings, Hex(0x5c9380)},
          {90, 40, 0, 255, A::MarkingsWings, Hex(0x1f4ad5)},
          // Hair-Wings k 0: (1275 + 0 + 3) / 6, (0 + 38 + 3) / 6, (1085 + 255 + 3) / 6.
          {90, 41, 0, 255, A::HairWings, Hex(0xd506df)},
          {90, 45, 0, 255, A::HairWings, Hex(0x2b20f9)},
          // The outline, both ways it is marked.
          {90, 255, 0, 255, A::Outline, Hex(0x000000)},
          {0, 0, 1, 255, A::Outline, Hex(0x000000)},
          {0, 0, 1, 60, A::Outline, Hex(0x000000)},
          // Greens that name nothing.
          {90, 0, 0, 255, A::NoGroup, Hex(0xffffff)},
          {90, 5, 0, 255, A::NoGroup, Hex(0xffffff)},
          {90, 8, 0, 255, A::NoGroup, Hex(0xffffff)},
          {90, 11, 0, 255, A::NoGroup, Hex(0xffffff)},
          {90, 46, 0, 255, A::NoGroup, Hex(0xffffff)},
          {90, 47, 0, 255, A::NoGroup, Hex(0xffffff)},
          {90, 48, 0, 255, A::NoGroup, Hex(0xffffff)},
          {90, 254, 0, 9, A::NoGroup, Hex(0xffffff)},
          // See-through, remap pixel or not.
          {90, 15, 0, 0, A::Transparent, Hex(0x000000)},
          {200, 100, 40, 0, A::Transparent, Hex(0x000000)},
          {0, 0, 1, 0, A::Transparent, Hex(0x000000)},
          // Blue not 0: fixed, laid over black by alpha, then a quarter.
          {200, 100, 40, 255, A::Fixed, Hex(0x32190a)},
          {200, 100, 40, 128, A::Fixed, Hex(0x190c05)},
          {255, 255, 255, 255, A::Fixed, Hex(0x3f3f3f)},
          {255, 0, 1, 1, A::Fixed, Hex(0x000000)},
          {0, 0, 2, 255, A::Fixed, Hex(0x000000)},
          {1, 0, 1, 255, A::Fixed, Hex(0x000000)},
          {12, 15, 1, 255, A::Fixed, Hex(0x030300)},
      },
      true);
}

// Passing false turns off every reading of green, so pixels that would otherwise be Fur, outline
// or no group show their stored colour at a quarter. Only the alpha 0 test still applies.
TEST(RemapAreas, FrameWithoutTheRemapBitIsFixedButWhereSeeThrough) {
  using A = RemapArea;
  // For instance 128, 15, 0 becomes 32, 3, 0, which is 0x200300, where the same pixel in a remap
  // frame is Fur grey.
  ExpectAreas(
      {
          {128, 15, 0, 255, A::Fixed, Hex(0x200300)},
          {90, 255, 0, 255, A::Fixed, Hex(0x163f00)},
          {0, 0, 1, 255, A::Fixed, Hex(0x000000)},
          {90, 5, 0, 255, A::Fixed, Hex(0x160100)},
          {200, 100, 40, 128, A::Fixed, Hex(0x190c05)},
          {90, 15, 0, 0, A::Transparent, Hex(0x000000)},
      },
      false);
}

TEST(RemapAreas, LegendListsEveryAreaPresentInOrderButSeeThrough) {
  struct Case {
    const char* name;
    std::vector<std::pair<FramePixel, int>> pixels;  // pixel, how many
    std::string legend;
  };
  using A = RemapArea;
  // The colours stay empty because this test compares only counts and the legend. The blends use
  // greens from inside their ranges, such as 22 for Fur-Hair.
  const FramePixel fur{9, 15, 0, 255, A::Fur, {}}, accent{9, 7, 0, 255, A::Accent, {}},
      wings{9, 10, 0, 255, A::Wings, {}}, furHair{9, 22, 0, 255, A::FurHair, {}},
      markingsHair{9, 33, 0, 255, A::MarkingsHair, {}}, hairWings{9, 44, 0, 255, A::HairWings, {}},
      outline{0, 0, 1, 255, A::Outline, {}}, lost{9, 200, 0, 255, A::NoGroup, {}},
      fixed{9, 9, 9, 255, A::Fixed, {}}, clear{9, 15, 0, 0, A::Transparent, {}};
  // The first case is scrambled on purpose: the legend has to follow the order of the areas, not
  // the order in which pixels are met. A picture with nothing but see-through pixels gives an
  // empty legend.
  const Case cases[] = {
      {"every kind, out of order",
       {{fixed, 7},
        {lost, 2},
        {clear, 5},
        {outline, 3},
        {markingsHair, 4},
        {hairWings, 2},
        {accent, 1},
        {furHair, 6},
        {wings, 8},
        {fur, 11}},
       "Fur 11\nWings 8\nAccent 1\nFur-Hair 6\nMarkings-Hair 4\nHair-Wings 2\noutline 3\n"
       "no-group 2\n"
       "fixed 7\n"},
      {"only see-through", {{clear, 9}}, ""},
      {"one pixel of no group", {{lost, 1}, {fixed, 3}}, "no-group 1\nfixed 3\n"},
  };
  for (const Case& c : cases) {
    std::vector<FramePixel> pixels;
    // Appends count copies of the pixel, so equal pixels lie side by side in the one-row frame.
    for (const auto& [pixel, count] : c.pixels) pixels.insert(pixels.end(), count, pixel);
    const RemapAreas areas = ComputeRemapAreas(test::EmbeddedTables(), FrameOf(pixels), true);
    EXPECT_EQ(LegendText(areas), c.legend) << c.name;
    // The legend leaves see-through pixels out, but they are still counted, and this loop is what
    // checks that.
    for (const auto& [pixel, count] : c.pixels) {
      EXPECT_EQ(areas.Count(pixel.area), count) << c.name << ": " << RemapAreaToken(pixel.area);
    }
  }
}

// One list of names: the window's label and the token dyeloom-cli prints,
// which scripts read and so never change.
TEST(RemapAreas, EachAreaHasALabelAndALegendToken) {
  // The position is the numeric value of the area, so the list must keep the order of RemapArea.
  // Label and token differ only in the last four, as in "No group" and "no-group".
  const std::pair<const char*, const char*> names[] = {
      {"Fur", "Fur"},
      {"Markings", "Markings"},
      {"Hair", "Hair"},
      {"Eyes", "Eyes"},
      {"Badge", "Badge"},
      {"Vest", "Vest"},
      {"Bracers", "Bracers"},
      {"Cape", "Cape"},
      {"Boots", "Boots"},
      {"Trousers", "Trousers"},
      {"Wings", "Wings"},
      {"Accent", "Accent"},
      {"Fur-Markings", "Fur-Markings"},
      {"Fur-Hair", "Fur-Hair"},
      {"Fur-Wings", "Fur-Wings"},
      {"Markings-Hair", "Markings-Hair"},
      {"Markings-Wings", "Markings-Wings"},
      {"Hair-Wings", "Hair-Wings"},
      {"Outline", "outline"},
      {"No group", "no-group"},
      {"Fixed", "fixed"},
      {"Transparent", "transparent"},
  };
  // Stops the test on a mismatch, since the loop runs to kRemapAreaCount and would read past a
  // shorter list.
  ASSERT_EQ(std::size(names), kRemapAreaCount);
  for (std::size_t i = 0; i < kRemapAreaCount; ++i) {
    EXPECT_EQ(RemapAreaLabel(static_cast<RemapArea>(i)), names[i].first);
    EXPECT_EQ(RemapAreaToken(static_cast<RemapArea>(i)), names[i].second);
  }
}

// What the table says, not a list of our own: a table whose categories
// overlap gives the later category the shared index, as decoding a code
// does; a category the table lacks has no group.
TEST(RemapAreas, GroupsFollowWhateverTableIsGiven) {
  TQuarnINIv2 table;
  // Index 11 is a key of both colours, and 300 is no possible pixel value.
  table.LoadFromBytes(
      "[Fur]\r\n0=FUR A\r\n\r\n[Markings]\r\n0=MARKS A\r\n\r\n"
      "[FUR A]\r\n10=1\r\n11=1\r\n300=1\r\n\r\n[MARKS A]\r\n11=2\r\n");
  // Fur's own list keeps 11 although Markings takes it over: the overlap is settled when pixels
  // are grouped, not when a category's indices are read. The key 300 is gone.
  EXPECT_EQ(CategorySourceIndices(table, 0), (std::vector<int>{10, 11}));
  Bitmap portrait(4, 1, PixelFormat::Bpp8);
  portrait.Palette() = test::MakePalette(256);
  // Index 10 is Fur and 11 is Markings. Index 199 is Fur in the embedded table but unknown to this
  // one, so it is fixed, as is 44.
  const std::uint8_t indices[] = {10, 11, 199, 44};
  std::copy(std::begin(indices), std::end(indices), portrait.Row(0));
  const RemapAreas areas = ComputeRemapAreas(table, portrait, false);
  EXPECT_EQ(LegendText(areas), "Fur 1\nMarkings 1\nfixed 2\n");

  TQuarnINIv2 broken;
  // The key "fifty" is not a number. The error has to leave ComputeRemapAreas rather than the key
  // being skipped.
  broken.LoadFromBytes("[Eyes]\r\n0=EYES A\r\n\r\n[EYES A]\r\nfifty=1\r\n");
  EXPECT_THROW(ComputeRemapAreas(broken, portrait, false), ConvertError);
}

// A FOX5 frame tells by itself whether it carries remap data.
TEST(RemapAreas, FoxFiveFramesAnswerWhetherTheyAreRemappable) {
  // Greens 15 and 33, a plain group and a blend. The area fields are unused here, as FrameOf reads
  // only the bytes.
  const Bitmap pixels = FrameOf({{9, 15, 0, 255, RemapArea::Fur, {}}, {9, 33, 0, 255, {}, {}}});
  struct Case {
    std::uint16_t spritePurpose;
    const char* legend;
  };
  // The same pixels both times; the two values differ only in the bit 0x20, and with it clear both
  // pixels are fixed.
  const Case cases[] = {{0x30, "Fur 1\nMarkings-Hair 1\n"}, {0x10, "fixed 2\n"}};
  for (const Case& c : cases) {
    // The frame is encoded and loaded again, so the answer comes from the bytes of the file. This
    // overload of ComputeRemapAreas takes no flag, unlike the one for a bitmap.
    TFox5Graphic frame;
    frame.LoadFromBytes(test::EncodeFox5(
        test::MakeFox5Portrait({test::Fox5ImageFromBitmap(pixels)}, c.spritePurpose)));
    EXPECT_EQ(LegendText(ComputeRemapAreas(test::EmbeddedTables(), frame)), c.legend)
        << c.spritePurpose;
  }
}

// A 24-bit picture is passed with the remap flag set and still gives 5 * 3 = 15 fixed pixels, so
// the flag alone doesn't make a picture remappable.
TEST(RemapAreas, OtherDepthsAreFixed) {
  const Bitmap rgb = test::MakeTrueColorBitmap(5, 3, false);
  const RemapAreas areas = ComputeRemapAreas(test::EmbeddedTables(), rgb, true);
  EXPECT_EQ(LegendText(areas), "fixed 15\n");
  // The last column of the last row, where a mistake in the row or pixel step would show. The
  // expected colour is a plain quarter of each channel.
  const Rgba c = rgb.ColorAt(4, 2);
  EXPECT_EQ(PixelOf(areas.picture, 4, 2),
            (Rgb{static_cast<std::uint8_t>(c.r / 4), static_cast<std::uint8_t>(c.g / 4),
                 static_cast<std::uint8_t>(c.b / 4)}));
}

}  // namespace
}  // namespace dyeloom
