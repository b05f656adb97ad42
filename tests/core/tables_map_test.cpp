// The embedded remap table: its text, and what the reader answers on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/Resources.h"
#include "tables/CaseFold.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom {
namespace {

using Names = std::vector<std::string>;

// The expected shape of one category: name is the section that lists its colours, prefix starts
// each colour's name, and every colour section has sourceCount keys counting up from firstSource.
// Fur, for instance, expects keys 199 to 206 in each of its 25 colour sections.
struct Category {
  std::string name;
  std::string prefix;
  int colours;
  int firstSource;
  int sourceCount;
};

// Built once, on the first call, so references into the list stay valid across tests. The order
// matters: SectionsStandInTheirOrder expects the category headers in it.
const std::vector<Category>& Categories() {
  static const std::vector<Category> categories = {
      {"Fur", "FUR ", 25, 199, 8},       {"Markings", "MARKS ", 25, 136, 8},
      {"Hair", "HAIR ", 45, 128, 8},     {"Eyes", "EYES ", 30, 50, 1},
      {"Badge", "BADGE ", 40, 11, 1},    {"Vest", "VEST ", 30, 72, 8},
      {"Bracers", "BRACER ", 30, 80, 8}, {"Cape", "CAPE ", 30, 32, 8},
      {"Boots", "BOOTS ", 30, 16, 8},    {"Trousers", "TROUSERS ", 30, 224, 8},
  };
  return categories;
}

std::string_view TableText() { return resources::AsText(resources::RemapTable()); }

// The table is parsed once and shared by the tests below, so a test may only query the reader;
// loading or clearing it would change what later tests see.
class RemapTable : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    reader_ = new TQuarnINIv2();
    // The braces matter: with parentheses this line would declare a function instead of a stream.
    std::istringstream stream{std::string(TableText())};
    reader_->LoadFromStream(stream);
  }
  static void TearDownTestSuite() {
    delete reader_;
    reader_ = nullptr;
  }

  static Names SectionNames(const std::string& section) {
    Names names;
    reader_->ReadSection(section, names);
    return names;
  }
  // The colour names of a category, by index.
  static Names ColourNames(const Category& category) {
    // The keys are the indices written as decimal text. An index without an entry yields an empty
    // string, which the prefix check in the category test rejects.
    Names colours;
    for (int i = 0; i < category.colours; ++i) {
      colours.push_back(reader_->ReadString(category.name, std::to_string(i), ""));
    }
    return colours;
  }
  // Reads the values in the order of the section's own keys, so a colour without a section gives
  // an empty row. The default -1 lies outside the accepted range of 10 to 245.
  static std::vector<int> Row(const std::string& colour) {
    std::vector<int> row;
    for (const std::string& source : SectionNames(colour)) {
      row.push_back(reader_->ReadInteger(colour, source, -1));
    }
    return row;
  }

  // Static because the test framework builds a new fixture object for each test, and the suite
  // set-up runs without one.
  static TQuarnINIv2* reader_;
};

TQuarnINIv2* RemapTable::reader_ = nullptr;

TEST_F(RemapTable, TextLayout) {
  const std::string_view text = TableText();
  // Without the cast, a signed char would make bytes from 0x80 up negative, and they would pass
  // the comparison. A NUL would end the text early for the reader.
  EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
    return c != '\0' && static_cast<unsigned char>(c) < 0x80;
  }));
  // Every CR starts a CR LF pair and every LF ends one.
  std::size_t pairs = 0;
  // A CR looks ahead and an LF looks back, so each pair is checked from both sides but counted
  // only at its CR.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "lone CR at " << i;
      ++pairs;
    } else if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "lone LF at " << i;
    }
  }
  EXPECT_EQ(pairs, 2995u);
  EXPECT_NE(text.back(), '\n');

  const std::vector<std::string>& lines = reader_->Lines();
  ASSERT_EQ(lines.size(), 2996u);
  EXPECT_EQ(lines[0].front(), ';');
  EXPECT_EQ(lines[1], ";Mapping identification");
  EXPECT_EQ(lines.back(), "135=127");  // the last line of "[HAIR GREEN YELLOW]"
  std::size_t headers = 0, empty = 0, keys = 0;
  // Starts after the two comment lines at the top; 2 + 325 headers + 324 empty lines + 2345 keys
  // account for all 2996 lines.
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) {
      ++empty;
      ASSERT_EQ(lines.at(i + 1).front(), '[') << "line " << i + 1;  // exactly one between sections
    } else if (line.front() == '[') {
      ++headers;
      ASSERT_TRUE(i == 2 || lines[i - 1].empty()) << "line " << i + 1;
    } else {
      ++keys;
      ASSERT_NE(line.find('='), std::string::npos) << "line " << i + 1;
    }
  }
  // 10 category sections and 315 colour sections; the keys below are 315 index entries plus 2030
  // mappings.
  EXPECT_EQ(headers, 325u);
  EXPECT_EQ(empty, 324u);
  EXPECT_EQ(keys, 2345u);
}

TEST_F(RemapTable, SectionListHoldsHeadersSeparatorsAndComments) {
  // 2 comments, 325 headers and 324 empty separators; lines inside a section are not items of
  // their own.
  EXPECT_EQ(reader_->SectionItemCount(), 651u);
  std::size_t sections = 0, lines = 0;
  std::set<std::string> folded;
  for (std::size_t i = 0; i < reader_->SectionItemCount(); ++i) {
    const TQuarnINIv2::SectionItem item = reader_->SectionItemAt(i);
    if (!item.isSection) continue;
    ++sections;
    lines += item.lines.size();
    std::string header(item.text);
    std::transform(header.begin(), header.end(), header.begin(), FoldAsciiCase);
    // Headers are compared folded because lookups ignore case and find only the first match: a
    // second spelling would be unreachable.
    EXPECT_TRUE(folded.insert(header).second) << "repeated header " << item.text;
  }
  EXPECT_EQ(sections, 325u);
  EXPECT_EQ(lines, 2345u);
}

TEST_F(RemapTable, SectionsStandInTheirOrder) {
  std::vector<std::string> expected;
  for (const Category& category : Categories()) expected.push_back("[" + category.name + "]");
  // The colour sections follow in runs whose order differs from the list above. Each name here
  // must be in Categories(), as the search result is dereferenced directly.
  for (const char* run : {"Bracers", "Boots", "Vest", "Trousers", "Cape", "Fur", "Markings",
                          "Badge", "Eyes", "Hair"}) {
    const Category& category = *std::find_if(Categories().begin(), Categories().end(),
                                             [&](const Category& c) { return c.name == run; });
    Names colours = ColourNames(category);
    // Two Badge sections stand in the opposite order to their indices, so BADGE MERRY RED, index
    // 2, comes before index 1.
    if (category.name == "Badge") std::swap(colours[1], colours[2]);
    for (const std::string& colour : colours) expected.push_back("[" + colour + "]");
  }
  std::vector<std::string> headers;
  for (std::size_t i = 0; i < reader_->SectionItemCount(); ++i) {
    const TQuarnINIv2::SectionItem item = reader_->SectionItemAt(i);
    if (item.isSection) headers.emplace_back(item.text);
  }
  EXPECT_EQ(headers, expected);
  // 10 categories, five runs of 30 and two of 25 come first, so the Badge run starts at 210 and
  // this is its second header.
  EXPECT_EQ(expected[10 + 30 * 5 + 25 * 2 + 1], "[BADGE MERRY RED]");
}

TEST_F(RemapTable, EveryCategoryListsItsColoursAndEachHasItsSourcesInOrder) {
  int eightLine = 0, oneLine = 0, mappings = 0;
  for (const Category& category : Categories()) {
    Names indices(category.colours);
    for (int i = 0; i < category.colours; ++i) indices[i] = std::to_string(i);
    EXPECT_EQ(SectionNames(category.name), indices) << category.name;

    Names sources(category.sourceCount);
    for (int k = 0; k < category.sourceCount; ++k) {
      sources[k] = std::to_string(category.firstSource + k);
    }
    for (const std::string& colour : ColourNames(category)) {
      ASSERT_EQ(colour.rfind(category.prefix, 0), 0u) << colour;
      EXPECT_EQ(SectionNames(colour), sources) << colour;
      for (int value : Row(colour)) {
        EXPECT_TRUE(value >= 10 && value <= 245) << colour << " " << value;
      }
      (category.sourceCount == 8 ? eightLine : oneLine) += 1;
      mappings += category.sourceCount;
    }
  }
  // Fur, Markings and Hair give 95 colours and the five clothing categories 150; 245 * 8 + 70 * 1
  // = 2030 mappings.
  EXPECT_EQ(eightLine, 245);
  EXPECT_EQ(oneLine, 70);
  EXPECT_EQ(mappings, 2030);
}

TEST_F(RemapTable, RelatedCategoriesShareTheirRows) {
  const auto byName = [](const char* name) -> const Category& {
    return *std::find_if(Categories().begin(), Categories().end(),
                         [&](const Category& c) { return c.name == name; });
  };
  const Names fur = ColourNames(byName("Fur"));
  const Names markings = ColourNames(byName("Markings"));
  // Only the values are compared; the keys differ, 199 to 206 for Fur and 136 to 143 for Markings.
  for (std::size_t i = 0; i < fur.size(); ++i) EXPECT_EQ(Row(fur[i]), Row(markings[i])) << fur[i];

  const Names vest = ColourNames(byName("Vest"));
  for (const char* other : {"Bracers", "Cape", "Boots", "Trousers"}) {
    const Names colours = ColourNames(byName(other));
    for (std::size_t i = 0; i < vest.size(); ++i) {
      EXPECT_EQ(Row(vest[i]), Row(colours[i])) << colours[i];
    }
  }
  // Most clothing colours run through eight consecutive indices.
  for (int i = 1; i <= 27; ++i) {
    // For index 19 the formula below would ask for 160 to 167. CompleteRows holds a row that
    // departs from that run in one place: VEST LIGHT NAVY has 164 instead of 165.
    if (i == 19) continue;
    std::vector<int> run(8);
    // Index 1 gives 16 to 23 and index 27 gives 224 to 231.
    std::iota(run.begin(), run.end(), 8 * (i + 1));
    EXPECT_EQ(Row(vest[i]), run) << vest[i];
  }
}

TEST_F(RemapTable, CompleteRows) {
  const struct {
    const char* colour;
    std::vector<int> row;
  } cases[] = {
      {"FUR CAT GRAY", {199, 200, 201, 202, 203, 204, 205, 206}},
      {"MARKS CAT GRAY", {199, 200, 201, 202, 203, 204, 205, 206}},
      {"FUR ARCTIC", {89, 90, 91, 92, 93, 94, 95, 174}},
      {"MARKS TAWNY", {40, 42, 44, 47, 25, 28, 153, 152}},
      {"FUR WHITE", {208, 192, 209, 193, 194, 213, 216, 219}},
      {"HAIR BLOOD RED", {12, 13, 14, 15, 159, 159, 159, 159}},
      {"HAIR EMBER ORANGE", {34, 35, 240, 37, 38, 38, 38, 38}},
      {"HAIR GREEN YELLOW", {208, 122, 124, 126, 127, 127, 127, 127}},
      {"EYES MAHOGANY", {23}},
      {"EYES GLOOMY GREY", {202}},
      {"EYES NAVY BLUE", {172}},
      {"BADGE BLOOD RED", {14}},
      {"BADGE COURAGE RED", {10}},
      {"BADGE MERRY RED", {12}},
      {"BADGE INDIGO", {175}},
      {"BRACER RED", {10, 10, 11, 12, 13, 14, 15, 15}},
      {"TROUSERS VIOLET", {224, 225, 226, 227, 228, 229, 230, 231}},
      {"VEST LIGHT NAVY", {160, 161, 162, 163, 164, 164, 166, 167}},
      {"CAPE ROYAL BLUE", {234, 234, 235, 236, 237, 238, 239, 239}},
      {"BOOTS WHITE", {88, 88, 89, 90, 90, 91, 91, 92}},
  };
  for (const auto& c : cases) EXPECT_EQ(Row(c.colour), c.row) << c.colour;
}

TEST_F(RemapTable, QueriesTheProgramMakes) {
  const struct {
    const char* section;
    const char* key;
    const char* value;  // nullptr: missing, the default comes back
  } strings[] = {
      {"Hair", "44", "HAIR GREEN YELLOW"},
      {"Hair", "45", nullptr},
      {"Badge", "39", "BADGE INDIGO"},
      {"Badge", "40", nullptr},
      {"Fur", "-3", nullptr},
      {"Fur", "18", "FUR SEA BLUE"},
      {"Markings", "21", "MARKS WHITE"},
      {"Eyes", "27", "EYES GLOOMY GREY"},
      {"Trousers", "24", "TROUSERS BLACK"},
      {"fur", "0", "FUR CAT GRAY"},
      {"FUR", "0", "FUR CAT GRAY"},
      {"Fur ", "0", nullptr},
      {"BOOTS RED", "16", "10"},
      {"BOOTS WHITE", "15", nullptr},
  };
  // Keys are compared as text, so "-3" is just an unknown name, and 45 and 40 are one past the
  // last index of their category. "Fur " fails because blanks are not trimmed.
  for (const auto& c : strings) {
    EXPECT_EQ(reader_->ReadString(c.section, c.key, "default"), c.value ? c.value : "default")
        << c.section << " / " << c.key;
  }
  EXPECT_EQ(reader_->ReadInteger("BOOTS WHITE", "16", 0), 88);
  EXPECT_EQ(reader_->ReadInteger("BOOTS WHITE", "15", 0), 0);
  EXPECT_EQ(reader_->ReadInteger("eyes gloomy grey", "50", 0), 202);

  EXPECT_EQ(SectionNames("Eyes").size(), 30u);
  EXPECT_EQ(SectionNames("EYES MAHOGANY"), Names{"50"});
  EXPECT_EQ(SectionNames("eyes gloomy grey"), Names{"50"});
  EXPECT_EQ(SectionNames("BOOTS RED"), (Names{"16", "17", "18", "19", "20", "21", "22", "23"}));
  // This text stands in a comment line, which opens no section.
  EXPECT_TRUE(SectionNames("Mapping identification").empty());
}

}  // namespace
}  // namespace dyeloom
