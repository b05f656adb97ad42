// dyeloom-cli decode, random and colors, run as the user would run them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "recolor/CodeSources.h"
#include "recolor/CodeText.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using Result = test::CliResult;
using test::Lines;
using test::RunCli;

// What decode prints for the worked example t58K#J;;;;;$%#.
const std::string kWorkedDecode =
    "Fur\t18\tFUR SEA BLUE\n"
    "Markings\t21\tMARKS WHITE\n"
    "Hair\t40\tHAIR BLACK\n"
    "Eyes\t0\tEYES MAHOGANY\n"
    "Badge\t39\tBADGE INDIGO\n"
    "Vest\t24\tVEST BLACK\n"
    "Bracers\t24\tBRACER BLACK\n"
    "Cape\t24\tCAPE BLACK\n"
    "Boots\t24\tBOOTS BLACK\n"
    "Trousers\t24\tTROUSERS BLACK\n";

// The index is the character's byte minus 35, and the characters after the first letter go to the
// categories in print order. In t58K#J;;;;;$%# the 5 is byte 53, so Fur is 18, and # is 35, so
// Eyes is 0. The last three characters print nothing for a "t" code.
TEST(CliDecode, PrintsCategoryIndexAndColourName) {
  const Result r = RunCli({"decode", "t58K#J;;;;;$%#"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kWorkedDecode);
}

// Pins how decode falls back. A code that begins with neither "t" nor "w", such as "T" or a
// leading space, shows index 0 throughout, and so does a category the code is too short to reach.
// An index with no colour is still printed as it was read, beside the name of colour 0: P is byte
// 80, so Hair shows 45 but BLOOD RED, while O gives 44, which has its own name. A space gives 32 -
// 35 = -3.
TEST(CliDecode, ShowsWhatIsActuallyUsed) {
  struct Case {
    std::string code;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> defaults = {
      "Fur\t0\tFUR CAT GRAY",     "Markings\t0\tMARKS CAT GRAY", "Hair\t0\tHAIR BLOOD RED",
      "Eyes\t0\tEYES MAHOGANY",   "Badge\t0\tBADGE BLOOD RED",   "Vest\t0\tVEST RED",
      "Bracers\t0\tBRACER RED",   "Cape\t0\tCAPE RED",           "Boots\t0\tBOOTS RED",
      "Trousers\t0\tTROUSERS RED"};
  // p counts from 0 in print order, so 2 is Hair and 4 is Badge. It works on a copy because the
  // cases share one set of defaults.
  auto with = [&](int p, const std::string& line) {
    auto lines = defaults;
    lines[p] = line;
    return lines;
  };
  const Case cases[] = {
      {"T58K#J;;;;;$%#", defaults},
      {" t58K#J;;;;;", defaults},
      {"t", defaults},
      {"t##O", with(2, "Hair\t44\tHAIR GREEN YELLOW")},
      {"t##P", with(2, "Hair\t45\tHAIR BLOOD RED")},
      {"t## ", with(2, "Hair\t-3\tHAIR BLOOD RED")},
      {"t####\xff", with(4, "Badge\t220\tBADGE BLOOD RED")},
  };
  for (const Case& c : cases) {
    const Result r = RunCli({"decode", c.code});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out), c.expected) << '"' << c.code << '"';
  }
}

// In a "w" code the two characters after the ten categories are Wings and Accent, read with the
// same minus 35: 5 gives 18 and ; gives 24. They fall back one by one: \xff gives Wings 220 with
// the name of colour 0, while the $ after it still gives Accent 1.
TEST(CliDecode, WCodeAddsWingsAndAccent) {
  struct Case {
    std::string code;
    std::string tail;  // what follows the ten category lines
  };
  const Case cases[] = {
      // Wings take Fur's colours, Accent Vest's; gender and species are unread.
      {"w58K#J;;;;;5;", "Wings\t18\tFUR SEA BLUE\nAccent\t24\tVEST BLACK\n"},
      {"w58K#J;;;;;5;#$", "Wings\t18\tFUR SEA BLUE\nAccent\t24\tVEST BLACK\n"},
      {"w58K#J;;;;;", "Wings\t0\tFUR CAT GRAY\nAccent\t0\tVEST RED\n"},  // missing: index 0
      {"w58K#J;;;;;\xff$", "Wings\t220\tFUR CAT GRAY\nAccent\t1\tVEST HORSE BROWN\n"},
      {"t58K#J;;;;;5;", ""},  // a "t" code has no Wings or Accent to show
  };
  for (const Case& c : cases) {
    const Result r = RunCli({"decode", c.code});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Comparing the whole output shows that the two extra lines come last and leave the ten before
    // them exactly as the "t" code prints them.
    EXPECT_EQ(r.out, kWorkedDecode + c.tail) << '"' << c.code << '"';
  }
  // The map of a "w" code is its "t" code's.
  EXPECT_EQ(RunCli({"decode", "--map", "w58K#J;;;;;5;"}).out,
            RunCli({"decode", "--map", "t58K#J;;;;;$%#"}).out);
}

// Codes are UTF-8 text: each character is one byte of the code, as a field
// of the window makes it; what is not UTF-8 stays as it is.
TEST(CliDecode, ReadsCodesAsUtf8LikeTheWindowsFields) {
  // The Eyes line tells how many bytes Hair's character became. U+00C8 becomes the one byte 200,
  // so Hair is 165 and Eyes stays at 0. The cut sequence E2 82 stays two bytes, so Hair takes 226
  // - 35 = 191 and Eyes takes 130 - 35 = 95.
  const struct {
    const char* what;
    std::string code;
    std::string hairLine;  // category 3
    std::string eyesLine;  // category 4: the next byte, when there is one
  } cases[] = {
      {"U+00C8 in UTF-8 is the byte C8", "t##\xc3\x88", "Hair\t165\tHAIR BLOOD RED",
       "Eyes\t0\tEYES MAHOGANY"},
      {"the byte C8 alone, not UTF-8", "t##\xc8", "Hair\t165\tHAIR BLOOD RED",
       "Eyes\t0\tEYES MAHOGANY"},
      {"U+0416 selects no colour (byte 1A)", "t##\xd0\x96", "Hair\t-9\tHAIR BLOOD RED",
       "Eyes\t0\tEYES MAHOGANY"},
      {"U+1F600 is one character too", "t##\xf0\x9f\x98\x80", "Hair\t-9\tHAIR BLOOD RED",
       "Eyes\t0\tEYES MAHOGANY"},
      {"a cut sequence keeps its bytes", "t##\xe2\x82", "Hair\t191\tHAIR BLOOD RED",
       "Eyes\t95\tEYES MAHOGANY"},
      {"an overlong form keeps its bytes", "t##\xc0\xaf", "Hair\t157\tHAIR BLOOD RED",
       "Eyes\t140\tEYES MAHOGANY"},
      {"ASCII as it is", "t##O", "Hair\t44\tHAIR GREEN YELLOW", "Eyes\t0\tEYES MAHOGANY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = RunCli({"decode", c.code});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    // Stops here on a short output, since the checks below index into the lines.
    ASSERT_EQ(lines.size(), 10u) << r.out;
    EXPECT_EQ(lines[2], c.hairLine);
    EXPECT_EQ(lines[3], c.eyesLine);
  }
}

// An empty code recolours nothing: nothing to describe.
TEST(CliDecode, EmptyCodePrintsNothing) {
  // An empty code differs from the bare "t", which prints all ten lines with index 0. It is a
  // success too, so the error stream stays empty as well.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"decode", ""}, std::vector<std::string>{"decode", "--map", ""}}) {
    const Result r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
}

// Characters up to U+00FF become the byte of that value, so C3 A9 gives E9. Higher ones become 1A,
// whatever their length in UTF-8. Bytes that form no valid character pass through unchanged. The
// literal with 80 is split before the b because b is a hex digit and would be read as part of the
// escape.
TEST(CodeText, Utf8BecomesOneBytePerCharacter) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"t58K#J", "t58K#J"},
      {"t\xc3\xa9\xc3\xbf", "t\xe9\xff"},
      {"\xe2\x82\xac", "\x1a"},                  // U+20AC
      {"\xf4\x8f\xbf\xbf", "\x1a"},              // U+10FFFF, the last character
      {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},  // beyond U+10FFFF
      {"\xed\xa0\x80", "\xed\xa0\x80"},          // a surrogate
      {"\xe0\x80\xaf", "\xe0\x80\xaf"},          // overlong
      {"a\x80"
       "b",
       "a\x80"
       "b"},             // a lone continuation byte
      {"\xc3", "\xc3"},  // cut at the end
      {"\xc3"
       "t",
       "\xc3"
       "t"},  // cut before ASCII
  };
  for (const auto& c : cases) EXPECT_EQ(CodeBytesFromUtf8(c.in), c.out) << c.in;
}

TEST(CliDecode, MapPrintsEntriesInMapOrder) {
  const Result r = RunCli({"decode", "--map", "t58K#J;;;;;$%#"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 66u) << r.out;
  EXPECT_EQ(lines[0], "199 80");
  EXPECT_EQ(lines[8], "136 208");
  EXPECT_EQ(lines[24], "50 23");
  EXPECT_EQ(lines[25], "11 175");
  EXPECT_EQ(lines[26], "72 200");
  EXPECT_EQ(lines[65], "231 207");
}

// The first two runs differ only in the order of their options, which must not change the codes.
// The third changes only the seed.
TEST(CliRandom, SeededCodesRepeat) {
  const Result a = RunCli({"random", "--count", "20", "--seed", "42"});
  const Result b = RunCli({"random", "--seed", "42", "--count", "20"});
  const Result c = RunCli({"random", "--count", "20", "--seed", "43"});
  EXPECT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, c.out);
  // The same codes the window would draw from the same seed.
  TQuarnINIv2 tables;
  tables.LoadFromBytes(resources::AsText(resources::RemapTable()));
  // One source serves all twenty draws, as each draw carries on from where the last one left it. A
  // new source per code would repeat the first code.
  RandomSource random(42);
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) expected.push_back(RandomColorCode(tables, random));
  EXPECT_EQ(Lines(a.out), expected);

  // Without a seed the code itself can't be foretold, so only the default count of one is checked.
  const Result one = RunCli({"random"});
  EXPECT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(Lines(one.out).size(), 1u);

  const Result none = RunCli({"random", "--count", "0"});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.out, "");

  // Output is written in blocks; a long run must not lose or split any.
  const Result many = RunCli({"random", "--count", "20000", "--seed", "1"});
  // 240000 bytes in all, which is 11 for each code, the letter and ten categories, and one for its
  // line end.
  EXPECT_EQ(many.out.size(), 20000u * 12u);
}

// The key matches in any case, the spaces around the value are kept, and both kinds of line end
// are left off. A file with no such key gives an empty line and still succeeds.
TEST(CliColors, PrintsTheColorsValue) {
  test::TempDir dir;
  struct Case {
    std::string contents;
    std::string out;
  };
  const Case cases[] = {
      {"Name=Quill\r\nPassword=hunter2\r\nColors=t58K#J;;;;;$%#\r\n", "t58K#J;;;;;$%#\n"},
      {"Name=Quill\r\nPassword=hunter2\r\n", "\n"},
      {"colors= t# \n", " t# \n"},
  };
  for (const Case& c : cases) {
    const Result r = RunCli({"colors", dir.Write("char.ini", c.contents)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    // The character file also holds a password, which must not reach the output.
    EXPECT_EQ(r.out.find("hunter2"), std::string::npos);
  }
}

// Exit status 1 means that the command was understood but the file could not be opened, and a
// directory counts as such a file. Status 2 means that the command line itself was wrong: a
// missing argument, a count that is negative, fractional or not a number, or one argument too
// many.
TEST(CliCodes, ErrorsAndUsage) {
  test::TempDir dir;
  const std::string missing = dir.File("missing.ini");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string errStart;
  };
  const Case cases[] = {
      {{"colors", missing}, 1, "dyeloom-cli: Cannot open file \"" + missing + "\"."},
      {{"colors", dir.Path().string()}, 1, "dyeloom-cli: Cannot open file"},
      {{"colors"}, 2, ""},
      {{"decode"}, 2, ""},
      {{"random", "--count", "-1"}, 2, ""},
      {{"random", "--count", "abc"}, 2, ""},
      {{"random", "--count", "2.5"}, 2, ""},
      {{"random", "--count"}, 2, ""},
      {{"random", "--seed", "x"}, 2, ""},
      {{"random", "extra"}, 2, ""},
  };
  for (const Case& c : cases) {
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << ' ' << r.err;
    EXPECT_EQ(r.out, "") << c.args[0];
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. An
    // empty errStart matches any text, which leaves the usage cases to the check below that
    // something was said.
    EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << r.err;
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
}  // namespace dyeloom
