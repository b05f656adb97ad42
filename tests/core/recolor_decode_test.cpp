// Decoding colour codes over the embedded remap table.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "recolor/Recolor.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

#include "tests/support/RecolorFixtures.h"

namespace dyeloom {
namespace {

using Map = std::vector<std::pair<int, int>>;

using test::EmbeddedTables;

Map Decode(const std::string& code) {
  TColormap map;
  BuildColormap(EmbeddedTables(), code, map);
  Map out;
  for (const TColormapEntry& e : map) out.emplace_back(e.Source, e.Replacement);
  return out;
}

// Appends sources first, first + 1, ... mapped to the given replacements.
void AddRun(Map& map, int first, std::initializer_list<int> replacements) {
  for (int r : replacements) map.emplace_back(first++, r);
}

Map WorkedExampleMap() {
  Map m;
  AddRun(m, 199, {80, 81, 82, 83, 84, 85, 86, 87});          // FUR SEA BLUE
  AddRun(m, 136, {208, 192, 209, 193, 194, 213, 216, 219});  // MARKS WHITE
  AddRun(m, 128, {200, 202, 204, 205, 207, 207, 207, 207});  // HAIR BLACK
  AddRun(m, 50, {23});                                       // EYES MAHOGANY
  AddRun(m, 11, {175});                                      // BADGE INDIGO
  for (int first : {72, 80, 32, 16, 224}) {                  // ... BLACK
    AddRun(m, first, {200, 201, 202, 203, 204, 205, 206, 207});
  }
  return m;
}

Map DefaultCodeMap() {
  Map m;
  AddRun(m, 199, {199, 200, 201, 202, 203, 204, 205, 206});  // FUR CAT GRAY
  AddRun(m, 136, {199, 200, 201, 202, 203, 204, 205, 206});  // MARKS CAT GRAY
  AddRun(m, 128, {12, 13, 14, 15, 159, 159, 159, 159});      // HAIR BLOOD RED
  AddRun(m, 50, {23});                                       // EYES MAHOGANY
  AddRun(m, 11, {14});                                       // BADGE BLOOD RED
  for (int first : {72, 80, 32, 16, 224}) {                  // ... RED
    AddRun(m, first, {10, 10, 11, 12, 13, 14, 15, 15});
  }
  return m;
}

TEST(EmbeddedDecode, WorkedExampleGivesAll66EntriesInOrder) {
  EXPECT_EQ(Decode("t58K#J;;;;;$%#"), WorkedExampleMap());
}

TEST(EmbeddedDecode, CodesThatDecodeLikeOthers) {
  struct Case {
    std::string code;
    std::string sameAs;
  };
  const Case cases[] = {
      {"t58K#J;;;;;", "t58K#J;;;;;$%#"},  // characters after the tenth are unread
      {"t58K#J;;;;;\xff\x01zz", "t58K#J;;;;;"},
      {"T58K#J;;;;;$%#", "t################"},  // only a lowercase "t" marks a code
      {" t58K#J;;;;;$%#", "t################"},
      {"58K#J;;;;;", "t################"},
      {std::string("\0t58K#J;;;;;", 12), "t################"},
      {"t", "t################"},  // missing characters decode as index 0
      {"t58", "t58########"},
      {"t##P", "t###"},  // Hair 45 has no colour: index 0
      {"t## ", "t###"},  // a blank is index -3: index 0
      {"t##\xff", "t###"},
      {"tPPPPPPPPPP", "t##########"},
      // A "w" code's ten categories decode as a "t" code's; Wings, Accent
      // and what follows them never reach the map.
      {"w58K#J;;;;;$%#", "t58K#J;;;;;$%#"},
      {"w58K#J;;;;;O;\x01zz", "t58K#J;;;;;"},
      {"w", "t"},
      {"W58K#J;;;;;$%#", "t################"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.code), Decode(c.sameAs)) << '"' << c.code << '"';
  }
  EXPECT_EQ(Decode("t################"), DefaultCodeMap());
}

TEST(EmbeddedDecode, TwelveColourIndicesOfACode) {
  using Indices = std::array<int, 12>;
  struct Case {
    std::string code;
    Indices indices;
  };
  const Case cases[] = {
      {"w58K#J;;;;;$%", {18, 21, 40, 0, 39, 24, 24, 24, 24, 24, 1, 2}},
      {"w58K#J;;;;;$%#M", {18, 21, 40, 0, 39, 24, 24, 24, 24, 24, 1, 2}},  // gender, species
      {"w58K#J;;;;;$", {18, 21, 40, 0, 39, 24, 24, 24, 24, 24, 1, 0}},     // no Accent
      {"w5", {18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // A "t" code has Wings = Accent = 0, whatever follows its categories.
      {"t58K#J;;;;;$%", {18, 21, 40, 0, 39, 24, 24, 24, 24, 24, 0, 0}},
      {"x58K#J;;;;;$%", {}},  // neither "t" nor "w": the default code
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeColorIndices(c.code), c.indices) << '"' << c.code << '"';
  }
}

TEST(EmbeddedDecode, ColourNamesAfterFallback) {
  struct Case {
    const char* category;
    int index;
    const char* name;
  };
  const Case cases[] = {
      {"Hair", 44, "HAIR GREEN YELLOW"},
      {"Hair", 45, "HAIR BLOOD RED"},
      {"Hair", -3, "HAIR BLOOD RED"},
      {"Badge", 39, "BADGE INDIGO"},
      {"Badge", 40, "BADGE BLOOD RED"},
      {"Eyes", 27, "EYES GLOOMY GREY"},
      {"Fur", 18, "FUR SEA BLUE"},
      {"Markings", 21, "MARKS WHITE"},
      {"Bracers", 0, "BRACER RED"},
      {"Trousers", 29, "TROUSERS WHITE"},
      {"Hats", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveColorName(EmbeddedTables(), c.category, c.index), c.name)
        << c.category << ' ' << c.index;
  }
  // "O" is index 44, the last Hair colour.
  const Map hair = Decode("t##O");
  EXPECT_EQ(Map(hair.begin() + 16, hair.begin() + 24), (Map{{128, 208},
                                                            {129, 122},
                                                            {130, 124},
                                                            {131, 126},
                                                            {132, 127},
                                                            {133, 127},
                                                            {134, 127},
                                                            {135, 127}}));
}

TEST(EmbeddedRemap, ChainedMappingsDoNotCompose) {
  Bitmap bitmap(4, 1, PixelFormat::Bpp8);
  const std::uint8_t before[] = {199, 80, 50, 0};
  std::copy(std::begin(before), std::end(before), bitmap.Row(0));
  RemapBitmap(EmbeddedTables(), bitmap, "t58K#J;;;;;$%#");
  EXPECT_EQ(bitmap.Pixels(), (std::vector<std::uint8_t>{80, 200, 23, 0}));
}

TEST(EmbeddedRemap, NonSquarePortraitHasEveryPixelLookedUpOnce) {
  const int width = 101, height = 89;
  Bitmap bitmap(width, height, PixelFormat::Bpp8);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.Row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
  }
  bitmap.Palette().resize(256);
  for (int i = 0; i < 256; ++i)
    bitmap.Palette()[i] = Rgb{std::uint8_t(i), 0, std::uint8_t(255 - i)};
  const Bitmap original = bitmap;

  const std::string code = "t58K#J;;;;;$%#";
  RemapBitmap(EmbeddedTables(), bitmap, code);

  TColormap map;
  BuildColormap(EmbeddedTables(), code, map);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int was = original.Row(y)[x];
      const int r = LookupColormap(map, was);
      ASSERT_EQ(bitmap.Row(y)[x], r >= 0 ? r : was) << x << ',' << y;
    }
  }
  EXPECT_EQ(bitmap.Palette(), original.Palette());
  EXPECT_EQ(bitmap.Width(), width);
  EXPECT_EQ(bitmap.Height(), height);
}

}  // namespace
}  // namespace dyeloom
