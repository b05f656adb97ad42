// The section/key reader: how text becomes lines and sections, and what the
// queries answer on tables of every shape.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Error.h"
#include "tables/TQuarnINIv2.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using namespace std::string_literals;
using LineList = std::vector<std::string>;

// Callers pass temporary text, as the integer test does with its joined string, so the reader has
// to keep its own copy. Returning a pointer lets a test swap its reader for a fresh one.
std::unique_ptr<TQuarnINIv2> ReaderOf(std::string_view text) {
  auto reader = std::make_unique<TQuarnINIv2>();
  reader->LoadFromBytes(text);
  return reader;
}

// ---------------------------------------------------------------------------
// Line splitting

struct SplitCase {
  // Becomes the suffix of the test's name, so it has to be unique within its table and made of
  // letters, digits and underscores only. The same holds for the name field of the other case
  // structs.
  const char* name;
  // A std::string rather than a C string, so that the text can hold NUL bytes.
  std::string text;
  LineList lines;
};

class LineSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitting, BytesAndStreamGiveTheSameLines) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(ReaderOf(c.text)->Lines(), c.lines);

  std::istringstream stream(c.text);
  TQuarnINIv2 fromStream;
  fromStream.LoadFromStream(stream);
  EXPECT_EQ(fromStream.Lines(), c.lines);
}

// Only a CR followed at once by an LF is a single line end: "a\n\rb" ends a line at the LF and
// again at the CR, leaving an empty line between, while "a\r\nb" has none. A line end closes a
// line and does not open another, so "a\r\n" is one line. A NUL ends the text even between CR and
// LF; the s suffix keeps such bytes in the literal.
INSTANTIATE_TEST_SUITE_P(
    Tables, LineSplitting,
    testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"LastLineWithoutEnd", "a", {"a"}},
        SplitCase{"CrLf", "a\r\nb", {"a", "b"}}, SplitCase{"CrOnly", "a\rb", {"a", "b"}},
        SplitCase{"LfOnly", "a\nb", {"a", "b"}},
        SplitCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        SplitCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
        SplitCase{"TrailingCrLfAddsNoLine", "a\r\n", {"a"}},
        SplitCase{"TrailingLfCr", "a\n\r", {"a", ""}}, SplitCase{"OnlyALineEnd", "\r\n", {""}},
        SplitCase{"EmptyLinesKept", "\n\n[A]\n\n", {"", "", "[A]", ""}},
        SplitCase{"NulEndsText", "a\nb\0c\nd"s, {"a", "b"}}, SplitCase{"NulFirst", "\0a\nb"s, {}},
        SplitCase{"NulBetweenCrAndLf", "a\r\0\nb"s, {"a"}},
        SplitCase{"NothingTrimmed", " a = b \t\r\n\t[x] ", {" a = b \t", "\t[x] "}},
        SplitCase{"HighBytesKept", "\xC4\xE4=\xFF", {"\xC4\xE4=\xFF"}}),
    [](const testing::TestParamInfo<SplitCase>& param) { return param.param.name; });

TEST(TablesLoading, StreamIsReadFromItsCurrentPosition) {
  std::istringstream stream("[Skipped]\nk=0\n[A]\nk=1");
  // "[Skipped]\n" takes 10 characters and "k=0\n" takes 4, so reading starts at "[A]".
  stream.seekg(14);
  TQuarnINIv2 reader;
  reader.LoadFromStream(stream);
  EXPECT_EQ(reader.Lines(), (LineList{"[A]", "k=1"}));
  EXPECT_EQ(reader.ReadString("Skipped", "k", "none"), "none");
}

TEST(TablesLoading, EveryLoadReplacesWhatWasThere) {
  auto reader = ReaderOf("[A]\nk=1");
  reader->LoadFromBytes("[B]\nk=2");
  EXPECT_EQ(reader->ReadString("A", "k", "gone"), "gone");
  EXPECT_EQ(reader->ReadString("B", "k", ""), "2");
  // One item, not two: [A] from the first load is gone, and k=2 counts as a line of [B], not as an
  // item.
  EXPECT_EQ(reader->SectionItemCount(), 1u);

  reader->Clear();
  EXPECT_EQ(reader->SectionItemCount(), 0u);
  EXPECT_TRUE(reader->Lines().empty());
  EXPECT_EQ(reader->ReadString("B", "k", "gone"), "gone");
}

TEST(TablesLoading, MissingFileThrowsAndLeavesTheReaderEmpty) {
  test::TempDir dir;
  const std::string missing = dir.File("no-such-table.txt");
  // Filled beforehand, so that the checks after the exception show that the failed load dropped
  // the old table.
  auto reader = ReaderOf("[A]\nk=1");
  try {
    reader->LoadFromFile(missing);
    FAIL() << "expected FileOpenError";
  } catch (const FileOpenError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + missing + "\". No such file or directory");
  }
  EXPECT_EQ(reader->SectionItemCount(), 0u);
  EXPECT_TRUE(reader->Lines().empty());
  EXPECT_EQ(reader->ReadString("A", "k", "empty"), "empty");

  // The braces create a temporary; with parentheses this would declare a variable named missing.
  EXPECT_THROW(TQuarnINIv2{missing}, FileOpenError);
}

TEST(TablesLoading, FileLoadsLikeItsBytes) {
  test::TempDir dir;
  // Mixes CR LF, lone CR, lone LF and LF CR in one text, so any translation of line ends on the
  // way through the file could give other lines than the bytes do.
  const std::string text = ";c\r\n[A]\rk=1\n\n[B]\n\rx";
  const std::string path = dir.Write("table.ini", text);
  TQuarnINIv2 fromConstructor(path);
  TQuarnINIv2 fromFile;
  fromFile.LoadFromFile(path);
  EXPECT_EQ(fromConstructor.Lines(), ReaderOf(text)->Lines());
  EXPECT_EQ(fromFile.Lines(), ReaderOf(text)->Lines());
  EXPECT_EQ(fromFile.ReadString("a", "K", ""), "1");
  // The lines are ";c", "[A]", "k=1", "", "[B]", "" and "x"; k=1 belongs to [A], which leaves 6
  // items.
  EXPECT_EQ(fromFile.SectionItemCount(), 6u);
}

TEST(TablesLoading, AbsurdSizesAreRefusedAndLeaveTheReaderEmpty) {
  // Each of the two texts passes its limit by exactly one, a byte here and a line below. The
  // second consists of line ends alone, and each of them closes one empty line.
  const std::string tooLong(TQuarnINIv2::kMaxTextBytes + 1, 'a');
  const std::string tooManyLines(TQuarnINIv2::kMaxTextLines + 1, '\n');
  for (const std::string* text : {&tooLong, &tooManyLines}) {
    // Every load starts from a filled reader, here and for the stream below, so that an empty
    // result can only come from the refusal.
    auto reader = ReaderOf("[A]\nk=1");
    EXPECT_THROW(reader->LoadFromBytes(*text), Error);
    EXPECT_EQ(reader->SectionItemCount(), 0u);
    EXPECT_TRUE(reader->Lines().empty());

    reader = ReaderOf("[A]\nk=1");
    std::istringstream stream(*text);
    EXPECT_THROW(reader->LoadFromStream(stream), Error);
    EXPECT_EQ(reader->SectionItemCount(), 0u);
  }
  // What follows a NUL is never read, so it does not count against the limit.
  std::string padded = "[A]\nk=1"s + '\0' + tooLong;
  // Seven characters stand before the NUL; both loaders must judge the size limit on those and not
  // on the full input.
  EXPECT_EQ(ReaderOf(padded)->ReadString("A", "k", ""), "1");
  std::istringstream stream(padded);
  TQuarnINIv2 reader;
  reader.LoadFromStream(stream);
  EXPECT_EQ(reader.ReadString("A", "k", ""), "1");
}

// ---------------------------------------------------------------------------
// Sections: which lines belong where

struct ExpectedItem {
  std::string text;
  // LineList{} is not the same as {} in the tables below: it stands for a header with no lines
  // under it.
  std::optional<LineList> lines;  // nothing: a line outside every section
};

struct StructureCase {
  const char* name;
  std::string text;
  std::vector<ExpectedItem> items;
};

class SectionStructure : public testing::TestWithParam<StructureCase> {};

TEST_P(SectionStructure, ItemsAndTheirLines) {
  const StructureCase& c = GetParam();
  auto reader = ReaderOf(c.text);
  ASSERT_EQ(reader->SectionItemCount(), c.items.size());
  for (std::size_t i = 0; i < c.items.size(); ++i) {
    const TQuarnINIv2::SectionItem item = reader->SectionItemAt(i);
    EXPECT_EQ(item.text, c.items[i].text) << "item " << i;
    // Fatal on a mismatch, because the next step dereferences the expected optional, which holds a
    // value only for a section.
    ASSERT_EQ(item.isSection, c.items[i].lines.has_value()) << "item " << i;
    if (item.isSection) {
      EXPECT_EQ(LineList(item.lines.begin(), item.lines.end()), *c.items[i].lines) << "item " << i;
    }
  }
}

// A line starting with '[' opens a section, whatever follows the bracket; an empty line closes it
// and is an item itself. In "[A]\nx=1\n\ny=2\nplain\n[B]" x=1 goes to [A], while y=2 and plain
// become items because no section is open. A blank before the bracket makes " [B]" an ordinary
// line of [A].
INSTANTIATE_TEST_SUITE_P(
    Tables, SectionStructure,
    testing::Values(
        StructureCase{"CommentsSectionsAndSeparators",
                      ";one\r\n;two\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3",
                      {{";one", {}},
                       {";two", {}},
                       {"[A]", LineList{"x=1", "y=2"}},
                       {"", {}},
                       {"[B]", LineList{"z=3"}}}},
        StructureCase{
            "EmptyLineEndsTheSection",
            "[A]\nx=1\n\ny=2\nplain\n[B]",
            {{"[A]", LineList{"x=1"}}, {"", {}}, {"y=2", {}}, {"plain", {}}, {"[B]", LineList{}}}},
        StructureCase{
            "HeaderAfterHeader", "[A]\n[B]\nz", {{"[A]", LineList{}}, {"[B]", LineList{"z"}}}},
        StructureCase{"BlankBeforeBracketIsAnOrdinaryLine",
                      "[A]\n [B]\nk=1",
                      {{"[A]", LineList{" [B]", "k=1"}}}},
        StructureCase{"LinesWithoutEqualsStay",
                      "[A]\nplain\n=5\nk=v",
                      {{"[A]", LineList{"plain", "=5", "k=v"}}}},
        StructureCase{"LinesBeforeTheFirstHeader", "x=1\n[A]", {{"x=1", {}}, {"[A]", LineList{}}}},
        StructureCase{"AnyBracketStartsAHeader",
                      "[\nk=1\n[x] y\nm",
                      {{"[", LineList{"k=1"}}, {"[x] y", LineList{"m"}}}},
        StructureCase{"DuplicateHeadersAreBothKept",
                      "[A]\nk=1\n[a]\nk=2",
                      {{"[A]", LineList{"k=1"}}, {"[a]", LineList{"k=2"}}}},
        StructureCase{"LfCrEndsASection",
                      "[A]\nk=1\n\rm=2",
                      {{"[A]", LineList{"k=1"}}, {"", {}}, {"m=2", {}}}}),
    [](const testing::TestParamInfo<StructureCase>& param) { return param.param.name; });

// ---------------------------------------------------------------------------
// ReadEntry and ReadString

const std::string kMarker(TQuarnINIv2::kNoEntry);

struct LookupCase {
  const char* name;
  std::string text;
  std::string section;
  std::string key;
  std::optional<std::string> value;  // nothing: missing, the default is given
};

class ValueLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ValueLookup, EntryAndString) {
  const LookupCase& c = GetParam();
  auto reader = ReaderOf(c.text);
  // ReadEntry reports a missing key by returning kNoEntry, so a stored value equal to that marker
  // reads as missing too; StoredMarkerReadsAsMissing below pins this down.
  EXPECT_EQ(reader->ReadEntry(c.section, c.key), c.value.value_or(kMarker));
  EXPECT_EQ(reader->ReadString(c.section, c.key, "DEFAULT"), c.value.value_or("DEFAULT"));
}

// A line is split at its first '=', so "a=b=c" has key a and value b=c, and no key "a=b" can
// match. An empty key takes "=5" even behind a line without '=', and gets an empty value if only
// the latter exists. The lookup stops at the first matching header, so m in the second of [A] and
// [a] is not found. Header names must match exactly but for case: "[A] " with a trailing blank is
// not section A.
INSTANTIATE_TEST_SUITE_P(
    Tables, ValueLookup,
    testing::Values(
        LookupCase{"PlainValue", "[A]\nk=v", "A", "k", "v"},
        LookupCase{"MissingSection", "[A]\nk=v", "B", "k", {}},
        LookupCase{"MissingKey", "[A]\nk=v", "A", "j", {}},
        LookupCase{"EmptyTable", "", "A", "k", {}},
        LookupCase{"HeaderOnLastLine", "[A]\nk=1\n[B]", "B", "k", {}},
        LookupCase{"LineAfterSeparatorIsOutside", "[A]\nx=1\n\ny=2\n[B]", "A", "y", {}},
        LookupCase{"LineBeforeSeparator", "[A]\nx=1\n\ny=2\n[B]", "A", "x", "1"},
        LookupCase{"BlankBeforeBracketNotAHeader", "[A]\n [B]\nk=1", "B", "k", {}},
        LookupCase{"LinesAfterFalseHeaderStayInSection", "[A]\n [B]\nk=1", "A", "k", "1"},
        LookupCase{"HeaderWithTrailingBlank", "[A] \nk=1", "A", "k", {}},
        LookupCase{"HeaderWithLeadingBlankInName", "[ A]\nk=1", "A", "k", {}},
        LookupCase{"SectionNameIgnoresCase", "[Fur]\nKey=v", "fUR", "kEY", "v"},
        LookupCase{"PresentEmptyValue", "[A]\n5=", "A", "5", ""},
        LookupCase{"ValueKeepsLaterEquals", "[A]\na=b=c", "A", "a", "b=c"},
        LookupCase{"KeyWithEqualsNeverMatches", "[A]\na=b=c", "A", "a=b", {}},
        LookupCase{"FirstDuplicateWins", "[A]\n7=1\n7=2", "A", "7", "1"},
        LookupCase{"FirstDuplicateWinsAcrossCase", "[A]\nK=1\nk=2", "A", "k", "1"},
        LookupCase{"FirstDuplicateEmptyWins", "[A]\nk=\nk=2", "A", "k", ""},
        LookupCase{"EmptyKeyFindsLeadingEquals", "[A]\nplain\n=5", "A", "", "5"},
        LookupCase{"EmptyKeyPresentThroughLineWithoutEquals", "[A]\nk=1\nplain", "A", "", ""},
        LookupCase{"EmptyKeyMissingWhenAllNamed", "[A]\nk=1\nm=2", "A", "", {}},
        LookupCase{"LineWithoutEqualsIsNoKey", "[A]\nplain", "A", "plain", {}},
        LookupCase{"LeadingBlankKeyNeedsTheBlank", "[A]\n k=1", "A", "k", {}},
        LookupCase{"LeadingBlankKeyWithTheBlank", "[A]\n k=1", "A", " k", "1"},
        LookupCase{"ValueKeepsBlanks", "[A]\nk= v ", "A", "k", " v "},
        LookupCase{"StoredMarkerReadsAsMissing", "[A]\nk=" + kMarker, "A", "k", {}},
        LookupCase{"OnlyFirstOfDuplicateHeadersFound", "[A]\nk=1\n\n[a]\nk=2\nm=3", "A", "m", {}},
        LookupCase{"BracketsInsideSectionName", "[[A]]\nk=1", "[A]", "k", "1"},
        LookupCase{"EmptySectionName", "[]\nk=1", "", "k", "1"},
        LookupCase{"LoneBracketHeaderNeverFound", "[\nk=1", "", "k", {}},
        LookupCase{"LongSectionName", "[" + std::string(100, 'x') + "]\nk=1", std::string(100, 'X'),
                   "k", "1"},
        LookupCase{"LongSectionNameDiffersAtTheEnd",
                   "[" + std::string(100, 'x') + "]\nk=1",
                   std::string(99, 'x') + "y",
                   "k",
                   {}},
        LookupCase{"CrOnlyTable", "[A]\rk=1\r\r[B]\rk=2", "b", "K", "2"},
        LookupCase{"TextAfterNulIgnored", "[A]\nk=1\0\nm=2"s, "A", "m", {}},
        // Only ASCII letters fold; other bytes must match exactly.
        LookupCase{"HighBytesCompareExactly", "[\xC4]\n\xE4=1", "\xE4", "\xE4", {}},
        LookupCase{"HighBytesMatchThemselves", "[\xC4]\n\xE4=1", "\xC4", "\xE4", "1"}),
    [](const testing::TestParamInfo<LookupCase>& param) { return param.param.name; });

// ---------------------------------------------------------------------------
// ReadSection

struct SectionNamesCase {
  const char* name;
  std::string text;
  std::string section;
  // What the list holds before the call. ReadSection appends, so these entries must still come
  // first in the result.
  LineList before;
  LineList after;
};

class SectionNames : public testing::TestWithParam<SectionNamesCase> {};

TEST_P(SectionNames, AppendsTheKeyNames) {
  const SectionNamesCase& c = GetParam();
  LineList names = c.before;
  ReaderOf(c.text)->ReadSection(c.section, names);
  EXPECT_EQ(names, c.after);
}

// Names are listed per line, not per distinct key: "7=1\n7=2" gives 7 twice, though a lookup of it
// returns the first value, 1. Lines without '=' are left out, while "=5" counts with an empty
// name.
INSTANTIATE_TEST_SUITE_P(
    Tables, SectionNames,
    testing::Values(
        SectionNamesCase{"InTableOrder", "[A]\nb=1\na=2\nc=3", "A", {}, {"b", "a", "c"}},
        SectionNamesCase{"KeepsWhatTheListHeld", "[A]\nk=1", "A", {"x", "y"}, {"x", "y", "k"}},
        SectionNamesCase{"MissingSectionAddsNothing", "[A]\nk=1", "B", {"x"}, {"x"}},
        SectionNamesCase{"HeaderOnLastLine", "[A]\nk=1\n[B]", "B", {}, {}},
        SectionNamesCase{"StopsAtSeparator", "[A]\nx=1\n\ny=2\n[B]", "A", {}, {"x"}},
        SectionNamesCase{"NameBeforeFirstEquals", "[A]\na=b=c", "A", {}, {"a"}},
        SectionNamesCase{"DuplicatesListedTwice", "[A]\n7=1\n7=2", "A", {}, {"7", "7"}},
        SectionNamesCase{"LeadingEqualsGivesEmptyName", "[A]\n=5", "A", {}, {""}},
        SectionNamesCase{"LinesWithoutEqualsSkipped", "[A]\nplain\nk=v\n [B]", "A", {}, {"k"}},
        SectionNamesCase{"NamesKeepTheirSpelling", "[a]\n Key =1", "A", {}, {" Key "}},
        SectionNamesCase{"FirstOfDuplicateHeaders", "[A]\nk=1\n[A]\nm=2", "a", {}, {"k"}}),
    [](const testing::TestParamInfo<SectionNamesCase>& param) { return param.param.name; });

// ---------------------------------------------------------------------------
// ReadInteger

TEST(TablesReadInteger, ConvertsPresentValuesAndGivesTheDefaultForMissingOnes) {
  auto reader = ReaderOf(
      "[A]\ndec=42\nneg=-2147483648\nmax=2147483647\nhex=$1F\nzx=0x10\nspaced=  +7\n"
      "marker=" +
      kMarker);
  // $1F is hexadecimal, 16 + 15 = 31, and so is 0x10, 16; leading blanks and a plus sign are
  // accepted. The lowest value is written as a subtraction because 2147483648 does not fit a
  // 32-bit int.
  const struct {
    const char* section;
    const char* key;
    std::int32_t expected;
  } cases[] = {
      {"A", "dec", 42},         {"A", "neg", -2147483647 - 1},
      {"A", "max", 2147483647}, {"A", "hex", 31},
      {"a", "ZX", 16},          {"A", "spaced", 7},
      {"A", "missing", -5},     {"B", "dec", -5},
      {"A", "marker", -5},
  };
  for (const auto& c : cases) {
    // No stored value is -5, so it shows that the default was used. The key holding the marker
    // gives it as well, instead of a conversion error.
    EXPECT_EQ(reader->ReadInteger(c.section, c.key, -5), c.expected) << c.key;
  }
}

TEST(TablesReadInteger, NonNumbersRaiseTheConversionError) {
  // A key that is present with an empty value does not fall back to the default: it raises the
  // error, with nothing between the quotes. The value of big is one above the highest 32-bit
  // integer, 2147483647.
  auto reader = ReaderOf("[A]\nempty=\nletters=12ab\nbig=2147483648\nblank= \n5=");
  const struct {
    const char* key;
    const char* message;
  } cases[] = {
      {"empty", "'' is not a valid integer value"},
      {"5", "'' is not a valid integer value"},
      {"letters", "'12ab' is not a valid integer value"},
      {"big", "'2147483648' is not a valid integer value"},
      {"blank", "' ' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    try {
      reader->ReadInteger("A", c.key, 0);
      // Reports and goes on, unlike FAIL, which would leave the test and skip the remaining keys.
      ADD_FAILURE() << c.key << ": expected ConvertError";
    } catch (const ConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // A failed conversion changes nothing.
  EXPECT_EQ(reader->ReadString("A", "letters", ""), "12ab");
  EXPECT_EQ(reader->SectionItemCount(), 1u);
}

// ---------------------------------------------------------------------------
// Parse in merge mode. A load always parses in append mode first; merging
// then folds every header, including each first occurrence, into the first
// section with that header.

struct MergeCase {
  const char* name;
  std::string text;
  LineList mergedLines;    // the lines of the first item, a section, afterwards
  // Empty lines are items outside every section, so the merging pass adds them again, while
  // headers that are already there add nothing. A text with three separators therefore gives 3.
  std::size_t addedItems;  // how many items the merging parse adds
};

class MergeMode : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeMode, FoldsRepeatedSectionsIntoTheFirst) {
  const MergeCase& c = GetParam();
  auto reader = ReaderOf(c.text);
  const std::size_t itemsBefore = reader->SectionItemCount();
  reader->Parse(true);
  EXPECT_EQ(reader->SectionItemCount(), itemsBefore + c.addedItems);
  const TQuarnINIv2::SectionItem first = reader->SectionItemAt(0);
  ASSERT_TRUE(first.isSection);
  EXPECT_EQ(LineList(first.lines.begin(), first.lines.end()), c.mergedLines);
}

// An empty value deletes the first line of that name, another value replaces it in place, and an
// unknown name is appended. DeleteTwiceThenAppend starts with k=1, x=0, k=2; the first "k="
// removes k=1, the second removes k=2, and k=3 then goes to the end, after x=0. With k=2 and K=3
// in a repeated section, the last spelling wins but the first value stays, giving K=2.
INSTANTIATE_TEST_SUITE_P(
    Tables, MergeMode,
    testing::Values(
        MergeCase{"EmptyValueDeletesNewNameAppends", "[A]\nk=1\n\n[a]\nk=\nm=2", {"m=2"}, 1},
        MergeCase{"ReplacementTakesTheRepeatedSpelling", "[A]\nKey=1\n\n[A]\nkey=2", {"key=2"}, 1},
        MergeCase{"FirstOfTheRepeatedNamesGivesTheValue", "[A]\nk=1\n\n[A]\nk=2\nK=3", {"K=2"}, 1},
        MergeCase{"NamelessLinesDropped", "[A]\nk=1\n\n[A]\nplain\n=5", {"k=1"}, 1},
        MergeCase{"DeletesOnlyTheFirstOfANameEachTime", "[A]\nk=1\nk=2\n\n[A]\nk=", {"k=2"}, 1},
        MergeCase{"DeleteTwiceThenAppend",
                  "[A]\nk=1\nx=0\nk=2\n\n[A]\nk=\n\n[A]\nk=\n\n[A]\nk=3",
                  {"x=0", "k=3"},
                  3},
        MergeCase{"ReplacesInPlace", "[A]\na=1\nb=2\nc=3\n\n[A]\nB=9", {"a=1", "B=9", "c=3"}, 1},
        MergeCase{
            "LinesWithoutEqualsInTheFirstSectionStay", "[A]\nplain\nk=1\n\n[A]\nk=", {"plain"}, 1},
        MergeCase{"OtherHeadersAppendedAsUsual", "[A]\nk=1\n[B]\nm=2", {"k=1"}, 0}),
    [](const testing::TestParamInfo<MergeCase>& param) { return param.param.name; });

TEST(TablesMergeMode, QueriesSeeTheMergedSection) {
  auto reader = ReaderOf("[A]\nk=1\n\n[a]\nk=\nm=2");
  // Before this call the queries would see only k=1, as m=2 stands in the second section, which a
  // lookup does not reach. Folding removes k and brings m into the first.
  reader->Parse(true);
  EXPECT_EQ(reader->ReadString("A", "k", "DEFAULT"), "DEFAULT");
  EXPECT_EQ(reader->ReadInteger("a", "M", 0), 2);
  LineList names;
  reader->ReadSection("A", names);
  EXPECT_EQ(names, LineList{"m"});
}

TEST(TablesAppendMode, DirectParseAddsToWhatIsThere) {
  auto reader = ReaderOf("[A]\nk=1\n\nx");
  // The text gives three items: [A], the empty line and x. Parsing the same lines again in append
  // mode adds three more, including a second [A], and lookups still stop at the first.
  reader->Parse(false);
  EXPECT_EQ(reader->SectionItemCount(), 6u);
  EXPECT_EQ(reader->ReadString("A", "k", ""), "1");
}

}  // namespace
}  // namespace dyeloom
