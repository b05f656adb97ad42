// Random colour codes and the Colors value of character files.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <set>
#include <string>
#include <vector>

#include "core/Error.h"
#include "recolor/CodeSources.h"
#include "recolor/ColorCode.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/RecolorFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::EmbeddedTables;

TEST(RandomSource, BelowStaysInRangeAndReachesEveryValue) {
  RandomSource random(12345);
  for (int n : {1, 2, 3, 7, 25, 45, 1000}) {
    std::set<int> seen;
    // With 50 draws for each possible value, the chance of missing a given one is below e^-50. The
    // seed is fixed as well, so the outcome is the same on every run.
    for (int i = 0; i < 50 * n; ++i) {
      const int r = random.Below(n);
      ASSERT_GE(r, 0);
      ASSERT_LT(r, n);
      seen.insert(r);
    }
    // Together with the range checks above, n distinct results mean that no value from 0 to n - 1
    // is out of reach.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(n)) << "n = " << n;
  }
  // A bound that allows no value yields 0 instead of an error.
  for (int n : {0, -1, -1000}) EXPECT_EQ(random.Below(n), 0);
}

TEST(RandomSource, SameSeedSameSequenceOnEveryPlatform) {
  RandomSource a(2024), b(2024), c(2025);
  std::vector<int> fromA, fromB, fromC;
  for (int i = 0; i < 64; ++i) {
    fromA.push_back(a.Below(45));
    fromB.push_back(b.Below(45));
    fromC.push_back(c.Below(45));
  }
  EXPECT_EQ(fromA, fromB);
  EXPECT_NE(fromA, fromC);
  // Pinned: the 64-bit Mersenne Twister is fixed by the language standard and
  // the reduction is ours, so these values hold wherever the program runs.
  RandomSource pinned(1);
  // These values depend on the seed, on the reduction to a range and on how many generator outputs
  // each call uses up. Changing any of these changes which codes a given seed produces.
  std::vector<int> first;
  for (int i = 0; i < 8; ++i) first.push_back(pinned.Below(1000));
  EXPECT_EQ(first, (std::vector<int>{528, 462, 930, 246, 384, 409, 628, 665}));
}

TEST(RandomColorCode, EveryCharacterLiesInItsCategoryRange) {
  // Category order: Fur, Markings, Hair, Eyes, Badge, Vest, Bracers, Cape, Boots, Trousers.
  const int colours[10] = {25, 25, 45, 30, 40, 30, 30, 30, 30, 30};
  std::vector<std::set<int>> seen(10);
  RandomSource random(99);
  // Hair has the most colours, and even there each one is expected about 3000 / 45 = 67 times,
  // enough for the check after the loop to find them all.
  for (int i = 0; i < 3000; ++i) {
    const std::string code = RandomColorCode(EmbeddedTables(), random);
    ASSERT_EQ(code.size(), 11u) << code;
    ASSERT_EQ(code[0], 't');
    for (int p = 0; p < 10; ++p) {
      // Category p is at p + 1 because character 0 is the leading 't'.
      const int index = CodeCharToIndex(code[p + 1]);
      ASSERT_GE(index, 0) << code;
      ASSERT_LT(index, colours[p]) << code;
      seen[p].insert(index);
    }
  }
  // The loop above shows that no index is too high; this shows that none is left out, the last
  // colour of each category included.
  for (int p = 0; p < 10; ++p) {
    EXPECT_EQ(seen[p].size(), static_cast<std::size_t>(colours[p])) << "category " << p;
  }
}

TEST(RandomColorCode, SameSeedSameCodes) {
  RandomSource a(5), b(5);
  for (int i = 0; i < 6; ++i) {
    // Each source feeds its own run of calls, so agreement over six codes also shows that both
    // advance by the same amount per code.
    EXPECT_EQ(RandomColorCode(EmbeddedTables(), a), RandomColorCode(EmbeddedTables(), b));
  }
}

TEST(RandomColorCode, AbsentOrEmptyCategoryGivesHash) {
  TQuarnINIv2 tables;
  // Only Fur has colours; Markings is present without lines; the rest are absent.
  tables.LoadFromBytes("[Fur]\r\n0=A\r\n1=B\r\n2=C\r\n\r\n[Markings]\r\n\r\n[Hair]\r\nnone");
  RandomSource random(3);
  std::set<char> furChars;
  for (int i = 0; i < 200; ++i) {
    const std::string code = RandomColorCode(tables, random);
    // Skips the 't' and the Fur character, leaving the nine categories that have no colours to
    // choose from.
    ASSERT_EQ(code.substr(2), "#########") << code;
    furChars.insert(code[1]);
  }
  EXPECT_EQ(furChars, (std::set<char>{'#', '$', '%'}));

  TQuarnINIv2 empty;
  EXPECT_EQ(RandomColorCode(empty, random), "t##########");
}

// The name is everything before the first '=' and must equal "Colors" apart from case, so a blank
// on either side of it spoils the match. Everything after that '=' up to the line end or a NUL is
// the value, blanks and further '=' signs included. The first matching line decides even when its
// value is empty, and section headings play no part.
TEST(CharacterColors, LineRules) {
  struct Case {
    const char* what;
    std::string text;
    std::string colors;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"plain", "Name=Quill\r\nColors=t58K#J;;;;;$%#\r\n", "t58K#J;;;;;$%#"},
      {"lower case name", "colors=tabc", "tabc"},
      {"upper case name", "COLORS=tabc", "tabc"},
      {"blank before =", "Colors =tabc", ""},
      {"blank before name", " Colors=tabc", ""},
      {"first line wins", "[A]\r\nColors=one\r\n[B]\r\nColors=two", "one"},
      {"section does not matter", "[Settings]\r\nColors=one\r\n[Colors]\r\nColors=two", "one"},
      {"empty first value still wins", "Colors=\r\nColors=two", ""},
      {"no Colors line", "Name=Quill\r\nDesc=hello\r\n", ""},
      {"blanks kept", "Colors=  t## \r\n", "  t## "},
      {"value holds =", "Colors=a=b", "a=b"},
      {"name without = does not count", "Colors\r\nColors=v", "v"},
      {"CR only", "Password=x\rColors=v\rDesc=d", "v"},
      {"LF only", "Password=x\nColors=v\nDesc=d", "v"},
      {"LF CR", "Password=x\n\rColors=v\n\r", "v"},
      {"last line without line end", "Password=x\r\nColors=v", "v"},
      {"NUL ends the text", "Name=x\0\r\nColors=v"s, ""},
      {"NUL ends the value", "Colors=ab\0cd"s, "ab"},
      {"byte-order mark joins the first name",
       "\xEF\xBB\xBF"
       "Colors=v",
       ""},
      {"byte-order mark, later line",
       "\xEF\xBB\xBF"
       "Colors=v\r\nColors=w",
       "w"},
      {"8-bit bytes kept", "Colors=t\xE9\xFF", "t\xE9\xFF"},
      {"empty text", "", ""},
      {"only line ends", "\r\n\r\n\n\r", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindCharacterColors(c.text), c.colors) << c.what;
  }
}

TEST(CharacterColors, ReadsTheFile) {
  using namespace std::string_literals;
  test::TempDir dir;
  EXPECT_EQ(
      ReadCharacterColors(dir.Write("a.ini", "Name=Quill\r\nPassword=hunter2\r\nColors=t#$%\r\n")),
      "t#$%");
  EXPECT_EQ(ReadCharacterColors(dir.Write("empty.ini", "")), "");
  std::string binary;
  // 131 is odd, so each run of 256 steps yields every byte value once. At i = 37 the sum is 4864 =
  // 19 * 256, whose low byte is 0.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 17) & 0xFF);
  // Its byte 37 is a NUL, which ends the text before any Colors line.
  EXPECT_EQ(ReadCharacterColors(dir.Write("binary.ini", binary)), "");
  // The value ends at the CR, so the NUL after it is not what cuts it off. The literal is split
  // before "Colors" because C is a hexadecimal digit and would otherwise be taken into the \x00
  // escape.
  EXPECT_EQ(ReadCharacterColors(dir.Write("binary2.ini",
                                          "\x01\x02\r\n"
                                          "Colors=\x80\x81\r\x00"
                                          "Colors=x"s)),
            "\x80\x81");
}

TEST(CharacterColors, UnreadableFilesGiveErrorsThatQuoteNoContents) {
  test::TempDir dir;
  const std::string missing = dir.File("missing.ini");
  try {
    ReadCharacterColors(missing);
    ADD_FAILURE() << "missing file read";
  } catch (const FileOpenError& e) {
    // The whole message is compared, with the reason taken from the system's own text for the
    // error, so the check does not depend on a platform's wording.
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + missing + "\". " + SystemErrorText(ENOENT));
  }
  // A directory exists but cannot be read as a character file, and it must fail with the same
  // error type as a missing file.
  EXPECT_THROW(ReadCharacterColors(dir.Path().string()), FileOpenError);

  // Far larger than any character file: refused, and the message names the
  // file, never what it holds.
  std::string big = "Password=hunter2\r\n";
  // One byte over the limit is the smallest size that must be refused, so a comparison that is off
  // by one would be caught here.
  big.resize(kMaxCharacterFileBytes + 1, 'x');
  const std::string bigFile = dir.Write("big.ini", big);
  try {
    ReadCharacterColors(bigFile);
    ADD_FAILURE() << "oversized file read";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("big.ini"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
  }

#ifndef _WIN32
  const std::string locked = dir.Write("locked.ini", "Password=hunter2\r\nColors=tx");
  ::chmod(locked.c_str(), 0);
  // An administrator reads any file: the read runs as an ordinary user.
  test::HandToOrdinaryUser(dir.Path());
  // The outcome comes back as text: empty for exactly the expected error, otherwise a description
  // of what happened, which the comparison below then prints.
  const std::string failure = test::RunAsOrdinaryUser([&]() -> std::string {
    try {
      ReadCharacterColors(locked);
      return "unreadable file read";
    } catch (const FileOpenError& e) {
      const std::string expected =
          "Cannot open file \"" + locked + "\". " + SystemErrorText(EACCES);
      return e.what() == expected ? "" : std::string("message: ") + e.what();
    }
  });
  EXPECT_EQ(failure, "");
#endif
}

// That no copy of the file's text is left in freed memory is checked by
// tests/secrets, a program of its own.

}  // namespace
}  // namespace dyeloom
