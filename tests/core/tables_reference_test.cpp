// The reader answers through indexes. Here a plain model of the table rules,
// scanning in text order and stopping at the first match, is run side by side
// with it on tables of odd shapes, and every answer must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/Error.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom {
namespace {

using LineList = std::vector<std::string>;

// Folds only ASCII a to z, so all other bytes, accented letters included, compare exactly whatever
// the locale.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

// Splits at the first "=": "k=a=b" is named "k", "=5" has an empty name and "plain" has none.
// Callers treat an empty name and no name differently.
std::optional<std::string> NameOf(const std::string& line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return line.substr(0, eq);
}

// Linear scans, exactly as the rules read.
class ReferenceTable {
 public:
  struct Item {
    std::string text;
    bool isSection;
    LineList lines;
  };

  // Items already held are kept, so a second call adds to them or, with merge set, folds sections
  // into them. Lines before the first header, and those from an empty line up to the next header,
  // become plain items: "[s]", "k=1", "", "a=1" gives a section holding "k=1", then two plain
  // items.
  void Parse(const LineList& lines, bool merge) {
    std::size_t i = 0;
    while (i < lines.size()) {
      const std::string& s = lines[i];
      // A leading "[" is enough for a header, so "[s" and "[s] " open sections while " [s]" does
      // not.
      if (s.empty() || s[0] != '[') {
        items_.push_back({s, false, {}});
        ++i;
        continue;
      }
      LineList section;
      std::size_t j = i + 1;
      // Stopping before an empty line leaves it for the outer loop, which lists it as an item of
      // its own.
      while (j < lines.size() && !lines[j].empty() && lines[j][0] != '[') {
        section.push_back(lines[j++]);
      }
      Item* earlier = nullptr;
      if (merge) {
        // Whole header texts are compared, trailing blanks included. The pointer stays valid
        // because items_ grows only when nothing was found.
        for (Item& item : items_) {
          if (Upper(item.text) == Upper(s)) {
            earlier = &item;
            break;
          }
        }
      }
      if (earlier == nullptr) {
        // A new section is stored as it reads, duplicates and lines without "=" included; only
        // later ones pass through MergeInto.
        items_.push_back({s, true, section});
      } else {
        MergeInto(earlier->lines, section);
      }
      i = j;
    }
  }

  std::string ReadEntry(const std::string& sectionName, const std::string& key) const {
    const Item* section = Find(sectionName);
    if (section == nullptr) return std::string(TQuarnINIv2::kNoEntry);
    for (const std::string& line : section->lines) {
      const auto name = NameOf(line);
      if (name && Upper(*name) == Upper(key)) {
        const std::string value = line.substr(name->size() + 1);
        if (!value.empty()) return value;
        // A first match with an empty value ends the search: "k=" followed by "k=1" reads as "",
        // which the second loop returns.
        break;
      }
    }
    // Tells an empty value from a missing key. Here a line without "=" counts as having an empty
    // name, so the key "" finds "plain" and gives "" instead of kNoEntry.
    for (const std::string& line : section->lines) {
      if (Upper(NameOf(line).value_or("")) == Upper(key)) return "";
    }
    return std::string(TQuarnINIv2::kNoEntry);
  }

  LineList ReadSection(const std::string& sectionName) const {
    LineList names;
    if (const Item* section = Find(sectionName)) {
      for (const std::string& line : section->lines) {
        if (const auto name = NameOf(line)) names.push_back(*name);
      }
    }
    return names;
  }

  const std::vector<Item>& Items() const { return items_; }

 private:
  // The first match wins, so a repeated section that append mode kept apart is not read. A header
  // without its closing "]", such as "[s", answers to no name.
  const Item* Find(const std::string& sectionName) const {
    const std::string header = Upper("[" + sectionName + "]");
    for (const Item& item : items_) {
      if (Upper(item.text) == header) return &item;
    }
    return nullptr;
  }

  // Each named line writes its own spelling of the name, but the value of the first collected line
  // with that name. Collecting "k=1" and then "K=2" therefore leaves "K=1".
  static void MergeInto(LineList& target, const LineList& collected) {
    for (const std::string& line : collected) {
      const auto name = NameOf(line);
      if (!name || name->empty()) continue;
      std::string value;
      for (const std::string& other : collected) {
        const auto otherName = NameOf(other);
        if (otherName && Upper(*otherName) == Upper(*name)) {
          value = other.substr(otherName->size() + 1);
          break;
        }
      }
      // Searched afresh for each collected line, because push_back and erase invalidate earlier
      // iterators.
      auto existing = target.end();
      for (auto it = target.begin(); it != target.end(); ++it) {
        const auto targetName = NameOf(*it);
        if (targetName && Upper(*targetName) == Upper(*name)) {
          existing = it;
          break;
        }
      }
      if (!value.empty()) {
        if (existing != target.end()) {
          *existing = *name + "=" + value;
        } else {
          target.push_back(*name + "=" + value);
        }
      } else if (existing != target.end()) {
        // One target line goes per collected line: from "k=1" and "K=2", collecting "k=" removes
        // only the first, while collecting "k=" and "k=5" removes both.
        target.erase(existing);
      }
    }
  }

  std::vector<Item> items_;
};

// Tables built from a few pieces that exercise the odd shapes: repeated and
// case-varied headers and names, empty names and values, lines without "=",
// false headers and every kind of line end.
std::string RandomTable(std::mt19937& random, std::size_t lineCount) {
  static const std::string kPieces[] = {
      "[s]", "[S]",   "[t]",  "[]",  "[",     "[s] ",  " [s]",
      "[s",  "[[s]]", "",     "",    "k=1",   "K=2",   "k=",
      "K=",  "=5",    "=",    "k",   "plain", "k=a=b", "a=1",
      "A=",  " k=3",  "k =4", "t=x", "x",     ";c",    "k=" + std::string(TQuarnINIv2::kNoEntry)};
  static const char* const kEnds[] = {"\r\n", "\r\n", "\n", "\r", "\n\r"};
  // Both bounds are inclusive. How draws map to the range is up to the standard library, so one
  // seed can give other tables elsewhere.
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<std::size_t> end(0, std::size(kEnds) - 1);
  std::string text;
  for (std::size_t i = 0; i < lineCount; ++i) {
    text += kPieces[piece(random)];
    text += kEnds[end(random)];
  }
  return text;
}

// The name "[s]" reaches the header "[[s]]", and the empty name reaches "[]".
const std::vector<std::string> kSectionNames = {"s", "S", "t", "", "[s]", "s] ", "x", "s "};
// "k=a" matches nothing, since a name ends at the first "=".
const std::vector<std::string> kKeys = {"k", "K", "", "a", "plain", "x", " k", "k ", "t", "k=a"};

void ExpectSameAnswers(const TQuarnINIv2& reader, const ReferenceTable& reference) {
  for (const std::string& section : kSectionNames) {
    LineList names;
    reader.ReadSection(section, names);
    EXPECT_EQ(names, reference.ReadSection(section)) << "[" << section << "]";
    for (const std::string& key : kKeys) {
      const std::string expected = reference.ReadEntry(section, key);
      EXPECT_EQ(reader.ReadEntry(section, key), expected) << "[" << section << "] " << key;
      // A stored value equal to kNoEntry also counts as missing, so the default is expected for
      // it.
      const bool missing = expected == TQuarnINIv2::kNoEntry;
      EXPECT_EQ(reader.ReadString(section, key, "DEFAULT"), missing ? "DEFAULT" : expected);
      std::optional<std::int32_t> number;
      try {
        number = StrToInt(expected);
      } catch (const ConvertError&) {
      }
      if (missing) {
        EXPECT_EQ(reader.ReadInteger(section, key, -9), -9);
      } else if (number) {
        EXPECT_EQ(reader.ReadInteger(section, key, -9), *number);
      } else {
        // The default stands in only for a missing key; an empty or non-numeric value must throw.
        EXPECT_THROW(reader.ReadInteger(section, key, -9), ConvertError);
      }
    }
  }
}

void ExpectSameItems(const TQuarnINIv2& reader, const ReferenceTable& reference) {
  // Equal counts keep the indexing below in range. A failed ASSERT leaves only this function, and
  // the caller goes on.
  ASSERT_EQ(reader.SectionItemCount(), reference.Items().size());
  for (std::size_t i = 0; i < reference.Items().size(); ++i) {
    const TQuarnINIv2::SectionItem item = reader.SectionItemAt(i);
    const ReferenceTable::Item& expected = reference.Items()[i];
    ASSERT_EQ(item.text, expected.text) << "item " << i;
    ASSERT_EQ(item.isSection, expected.isSection) << "item " << i;
    ASSERT_EQ(LineList(item.lines.begin(), item.lines.end()), expected.lines) << "item " << i;
  }
}

TEST(TablesAgainstLinearRules, RandomTablesInAppendAndMergeMode) {
  std::mt19937 random(20240607);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Between 1 and 40 lines: round 39 gives 40, round 40 gives 1 again.
    const std::string text = RandomTable(random, 1 + round % 40);
    TQuarnINIv2 reader;
    reader.LoadFromBytes(text);
    ReferenceTable reference;
    // Both sides work from the reader's own lines, so splitting the text into lines is not
    // compared here.
    reference.Parse(reader.Lines(), false);
    ExpectSameItems(reader, reference);
    ExpectSameAnswers(reader, reference);

    reader.Parse(true);
    // Runs over the items of the first parse: sections fold into their earlier selves, while plain
    // lines are listed a second time.
    reference.Parse(reader.Lines(), true);
    ExpectSameItems(reader, reference);
    ExpectSameAnswers(reader, reference);
    if (testing::Test::HasFailure()) break;
  }
}

TEST(TablesAgainstLinearRules, HundredThousandLines) {
  std::mt19937 random(7);
  const std::string text = RandomTable(random, 100'000);
  TQuarnINIv2 reader;
  reader.LoadFromBytes(text);
  ASSERT_GE(reader.Lines().size(), 100'000u);

  // Every line stands exactly once in the section list, in text order.
  LineList flattened;
  // This holds in append mode only, as merging folds repeated sections together.
  for (std::size_t i = 0; i < reader.SectionItemCount(); ++i) {
    const TQuarnINIv2::SectionItem item = reader.SectionItemAt(i);
    flattened.emplace_back(item.text);
    flattened.insert(flattened.end(), item.lines.begin(), item.lines.end());
  }
  EXPECT_EQ(flattened, reader.Lines());

  ReferenceTable reference;
  reference.Parse(reader.Lines(), false);
  ExpectSameItems(reader, reference);
  ExpectSameAnswers(reader, reference);
}

}  // namespace
}  // namespace dyeloom
