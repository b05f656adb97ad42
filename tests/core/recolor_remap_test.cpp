// Decoding and recolouring over small hand-made tables, where each table shows
// one rule of the decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/Bitmap.h"
#include "recolor/Recolor.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom {
namespace {

// Flattens the map to plain pairs in stored order, so that comparing two results checks the order
// of the entries as well as their values.
std::vector<std::pair<int, int>> Entries(const TColormap& map) {
  std::vector<std::pair<int, int>> out;
  for (const TColormapEntry& e : map) out.emplace_back(e.Source, e.Replacement);
  return out;
}

// Each call loads a table object of its own, so no case can see sections left behind by an earlier
// one.
std::vector<std::pair<int, int>> Decode(std::string_view table, const std::string& code) {
  TQuarnINIv2 tables;
  tables.LoadFromBytes(table);
  TColormap map;
  BuildColormap(tables, code, map);
  return Entries(map);
}

// Each byte is one pixel's palette index. With a single row, the pixels read back line up one for
// one with the vector passed in.
Bitmap Row8(const std::vector<std::uint8_t>& pixels) {
  Bitmap bitmap(static_cast<int>(pixels.size()), 1, PixelFormat::Bpp8);
  std::copy(pixels.begin(), pixels.end(), bitmap.Row(0));
  return bitmap;
}

std::vector<std::uint8_t> Pixels(const Bitmap& bitmap) { return bitmap.Pixels(); }

using Map = std::vector<std::pair<int, int>>;

// Decoding takes two steps: the category section turns an index into a colour name, and the
// section of that name lists source=replacement. In the first case Fur adds 1->2 and 4->4, then
// Markings adds 6->7 and changes 1 to 3. Source 1 keeps its first place, which gives {1,3}, {4,4},
// {6,7}. In the fallback cases '%' is index 2 and '$' is index 1, while a blank is -3 and finds
// the key "-3".
TEST(BuildColormap, FollowsTheTableRules) {
  struct Case {
    const char* what;
    const char* table;
    std::string code;
    Map expected;
  };
  const Case cases[] = {
      {"later category overwrites an earlier one in place",
       "[Fur]\r\n0=F\r\n\r\n[Markings]\r\n0=M\r\n\r\n[F]\r\n1=2\r\n4=4\r\n\r\n[M]\r\n6=7\r\n1=3",
       "t##",
       {{1, 3}, {4, 4}, {6, 7}}},
      {"a key listed twice counts once, with its first value",
       "[Fur]\r\n0=F\r\n\r\n[F]\r\n1=2\r\n1=9",
       "t#",
       {{1, 2}}},
      {"an index without a name falls back to index 0",
       "[Fur]\r\n0=F\r\n1=G\r\n\r\n[F]\r\n1=2\r\n\r\n[G]\r\n1=3",
       "t%",
       {{1, 2}}},
      {"an index with an empty name falls back to index 0",
       "[Fur]\r\n0=F\r\n1=\r\n\r\n[F]\r\n1=2",
       "t$",
       {{1, 2}}},
      {"a category without index 0 adds nothing for an unknown index",
       "[Fur]\r\n1=F\r\n\r\n[F]\r\n1=2",
       "t#",
       {}},
      {"a colour name without a section adds nothing",
       "[Fur]\r\n0=NOWHERE\r\n\r\n[Markings]\r\n0=M\r\n\r\n[M]\r\n5=6",
       "t##",
       {{5, 6}}},
      {"colour names and sections match without regard to case",
       "[fur]\r\n0=f one\r\n\r\n[F ONE]\r\n1=2",
       "t#",
       {{1, 2}}},
      {"a negative index looks up its decimal key and falls back when absent",
       "[Fur]\r\n0=F\r\n-3=G\r\n\r\n[F]\r\n1=2\r\n\r\n[G]\r\n1=5",
       "t ",
       {{1, 5}}},
      {"keys and values convert like table integers, hexadecimal included",
       "[Fur]\r\n0=F\r\n\r\n[F]\r\nx3=$10\r\n 7=+8",
       "t#",
       {{3, 16}, {7, 8}}},
      {"sources and replacements outside 0..255 are kept as read",
       "[Fur]\r\n0=F\r\n\r\n[F]\r\n300=-1\r\n-2=400",
       "t#",
       {{300, -1}, {-2, 400}}},
      {"an empty table gives an empty map", "", "t##########", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.table, c.code), c.expected) << c.what;
  }
}

TEST(BuildColormap, ShortCodeDecodesMissingCategoriesAsIndexZero) {
  const char* table =
      "[Fur]\r\n0=F0\r\n1=F1\r\n\r\n[Markings]\r\n0=M0\r\n1=M1\r\n\r\n"
      "[F0]\r\n1=10\r\n\r\n[F1]\r\n1=11\r\n\r\n[M0]\r\n2=20\r\n\r\n[M1]\r\n2=21";
  // '$' is index 1, so both categories use their second colour: F1 and M1.
  EXPECT_EQ(Decode(table, "t$$"), (Map{{1, 11}, {2, 21}}));
  // Markings has no character left and takes index 0, hence M0 and 2->20, while Fur still reads
  // its own '$'.
  EXPECT_EQ(Decode(table, "t$"), (Map{{1, 11}, {2, 20}}));
  EXPECT_EQ(Decode(table, "t"), (Map{{1, 10}, {2, 20}}));
}

TEST(BuildColormap, LeavesTheCallersTextAlone) {
  TQuarnINIv2 tables;
  tables.LoadFromBytes("[Fur]\r\n0=F\r\n\r\n[F]\r\n1=2");
  // A capital "T" does not mark a code, so the default code is decoded in its place. That
  // substitution must stay inside the call and not reach this string.
  const std::string code = "T$$";
  // The entry for 7 is in neither colour section, so it would still be there afterwards if new
  // entries were merely added to the old ones.
  TColormap map{{7, 7}};
  BuildColormap(tables, code, map);
  EXPECT_EQ(code, "T$$");
  EXPECT_EQ(Entries(map), (Map{{1, 2}})) << "the map is cleared first";
}

TEST(RemapBitmap, TableValueThatIsNotANumberFailsBeforeAnyPixelChanges) {
  struct Case {
    const char* table;
    const char* message;
  };
  // Fur (decoded first) would change pixel 1; the error comes from Markings.
  const Case cases[] = {
      {"[Fur]\r\n0=F\r\n\r\n[Markings]\r\n0=M\r\n\r\n[F]\r\n1=2\r\n\r\n[M]\r\n3=abc",
       "'abc' is not a valid integer value"},
      {"[Fur]\r\n0=F\r\n\r\n[Markings]\r\n0=M\r\n\r\n[F]\r\n1=2\r\n\r\n[M]\r\n3z=4",
       "'3z' is not a valid integer value"},
      {"[Fur]\r\n0=F\r\n\r\n[Markings]\r\n0=M\r\n\r\n[F]\r\n1=2\r\n\r\n[M]\r\n3=",
       "'' is not a valid integer value"},
      {"[Fur]\r\n0=F\r\n\r\n[Markings]\r\n0=M\r\n\r\n[F]\r\n1=2\r\n\r\n[M]\r\n3=4x",
       "'4x' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    TQuarnINIv2 tables;
    // Loading stands outside the try block because a bad number is no error at this point: values
    // are converted when a colour is decoded.
    tables.LoadFromBytes(c.table);
    // Holds both the source of the good Fur entry, 1, and the source used in the bad Markings
    // lines, 3, so a partly applied map would show up as a 2.
    Bitmap bitmap = Row8({1, 3, 1, 0});
    try {
      RemapBitmap(tables, bitmap, "t##");
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const ConvertError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // This holds only if the whole map is built before the first pixel is written. Recolouring
    // category by category would already have turned the 1s into 2s.
    EXPECT_EQ(Pixels(bitmap), (std::vector<std::uint8_t>{1, 3, 1, 0}));
  }
}

TEST(RemapBitmap, AppliesTheMapByIndexValue) {
  TQuarnINIv2 tables;
  tables.LoadFromBytes(
      "[Fur]\r\n0=F\r\n\r\n[F]\r\n"
      "5=-1\r\n"  // negative replacement: no change
      "6=7\r\n"   // 7 is itself a source: no chaining
      "7=9\r\n"
      "8=300\r\n"  // written as its low 8 bits, 44
      "300=1\r\n"  // no pixel can hold 300; pixel 44 must not take it
      "255=0\r\n"
      "0=255");
  // There is a pixel for each source that fits in a byte, plus 44 and 100, which have no entry.
  // 255 and 0 map to each other, so they come out swapped only if each pixel is looked up once.
  // 8->300 is stored as 300 - 256 = 44, and the pixel that was 44 from the start stays 44.
  Bitmap bitmap = Row8({5, 6, 7, 8, 44, 255, 0, 100});
  bitmap.Palette().assign(256, Rgb{1, 2, 3});
  // One entry differs from the rest, so moving palette colours around instead of changing pixel
  // indices would be noticed.
  bitmap.Palette()[7] = Rgb{9, 9, 9};
  const std::vector<Rgb> palette = bitmap.Palette();

  RemapBitmap(tables, bitmap, "t#");

  EXPECT_EQ(Pixels(bitmap), (std::vector<std::uint8_t>{5, 7, 9, 44, 44, 0, 255, 100}));
  EXPECT_EQ(bitmap.Palette(), palette);
}

TEST(RemapBitmap, LeavesOtherFormatsAndEmptyCodesAlone) {
  TQuarnINIv2 tables;
  tables.LoadFromBytes("[Fur]\r\n0=F\r\n\r\n[F]\r\n0=1\r\n1=2\r\n2=3\r\n3=4");
  for (PixelFormat format : {PixelFormat::Bpp1, PixelFormat::Bpp4, PixelFormat::Bpp16,
                             PixelFormat::Bpp24, PixelFormat::Bpp32}) {
    Bitmap bitmap(3, 2, format);
    // The table maps 1 to 2, so every byte here would change if the data of these formats were
    // mistaken for 8-bit indices.
    for (auto& byte : bitmap.Pixels()) byte = 1;
    const auto before = bitmap.Pixels();
    RemapBitmap(tables, bitmap, "t#");
    EXPECT_EQ(bitmap.Pixels(), before) << "format " << BitsPerPixel(format);
  }
  Bitmap bitmap = Row8({0, 1, 2, 3});
  // An empty code means no recolouring at all. It is not the same as "t", which would decode to
  // index 0 and turn these pixels into 1, 2, 3, 4.
  RemapBitmap(tables, bitmap, "");
  EXPECT_EQ(Pixels(bitmap), (std::vector<std::uint8_t>{0, 1, 2, 3}));

  // A bitmap without pixels has no row to read, and the call has to leave it empty without
  // failing.
  Bitmap none;
  RemapBitmap(tables, none, "t#");
  EXPECT_TRUE(none.Empty());
}

}  // namespace
}  // namespace dyeloom
