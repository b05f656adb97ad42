// Code characters and the colour map's own rules.
#include <gtest/gtest.h>

#include "recolor/ColorCode.h"

namespace dyeloom {
namespace {

// The byte is read as unsigned before 35 is taken off. 'K' is byte 75 and gives 40, while '\x80'
// is byte 128 and gives 93 even where char is signed. Bytes below '#' give negative indices
// instead of an error.
TEST(CodeChar, IndexIsTheByteMinus35) {
  struct Case {
    char c;
    int index;
  };
  const Case cases[] = {
      {'#', 0},
      {'$', 1},
      {';', 24},
      {'K', 40},
      {'O', 44},
      {' ', -3},
      {'\0', -35},
      {'"', -1},
      {'\x7f', 92},
      // Bytes above 127 count upwards whatever the signedness of char.
      {'\x80', 93},
      {'\xE9', 198},
      {'\xFF', 220},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeCharToIndex(c.c), c.index) << "byte " << int(static_cast<unsigned char>(c.c));
  }
}

TEST(CodeChar, EveryIndexRoundTrips) {
  // 220 is the largest index a byte can carry, since 220 + 35 = 255.
  for (int index = 0; index <= 220; ++index) {
    const char c = IndexToCodeChar(index);
    EXPECT_EQ(static_cast<unsigned char>(c), index + 35);
    EXPECT_EQ(CodeCharToIndex(c), index);
  }
}

TEST(Colormap, KeepsFirstSetOrderAndUniqueSources) {
  TColormap map;
  SetColormapEntry(map, 199, 80);
  SetColormapEntry(map, 80, 200);
  SetColormapEntry(map, -4, 9);
  SetColormapEntry(map, 199, 5);  // overwrites in place, does not move or grow

  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map[0].Source, 199);
  EXPECT_EQ(map[0].Replacement, 5);
  EXPECT_EQ(map[1].Source, 80);
  EXPECT_EQ(map[2].Source, -4);

  EXPECT_EQ(LookupColormap(map, 199), 5);
  EXPECT_EQ(LookupColormap(map, 80), 200);
  EXPECT_EQ(LookupColormap(map, -4), 9);
  // 200 is present only as the replacement of 80. Lookup compares sources alone, so it reports -1,
  // the same answer an empty map gives.
  EXPECT_EQ(LookupColormap(map, 200), -1);
  EXPECT_EQ(LookupColormap(TColormap{}, 0), -1);

  ClearColormap(map);
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(LookupColormap(map, 199), -1);
}

}  // namespace
}  // namespace dyeloom
