#include "tables/TQuarnINIv2.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "core/Error.h"
#include "core/FileIo.h"
#include "tables/CaseFold.h"
#include "tables/TextLines.h"

namespace dyeloom {
namespace {

template <typename Key, typename Value>
using NameMap = std::unordered_map<Key, Value, AsciiCaseInsensitiveHash, AsciiCaseInsensitiveEqual>;

constexpr std::uint32_t kNoSection = UINT32_MAX;

bool IsHeader(std::string_view line) { return !line.empty() && line[0] == '['; }

// The first index at or after `from` that ends a section: an empty line, a
// header, or the end of the lines.
std::size_t SectionEnd(const std::vector<std::string>& lines, std::size_t from) {
  while (from < lines.size() && !lines[from].empty() && !IsHeader(lines[from])) ++from;
  return from;
}

struct Section {
  std::vector<std::string> lines;
  // Name (text before the first "=") -> index of the first line with that name.
  NameMap<std::string, std::uint32_t> firstLineWithName;
  bool hasLineWithoutEquals = false;

  void Reindex() {
    firstLineWithName.clear();
    hasLineWithoutEquals = false;
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
      const std::size_t eq = lines[i].find('=');
      if (eq == std::string::npos) {
        hasLineWithoutEquals = true;
      } else {
        firstLineWithName.try_emplace(lines[i].substr(0, eq), i);
      }
    }
  }

  // The key's value, or nothing when the key is absent. A key found with an
  // empty value is present: the line-by-line presence check would stop at
  // that same line. Beyond the named lines, a line without "=" has the empty
  // name, so it makes the empty key present with an empty value.
  std::optional<std::string_view> Find(std::string_view key) const {
    const auto it = firstLineWithName.find(key);
    if (it != firstLineWithName.end()) {
      const std::string_view line = lines[it->second];
      return line.substr(line.find('=') + 1);
    }
    if (key.empty() && hasLineWithoutEquals) return std::string_view();
    return std::nullopt;
  }
};

// One entry of the section list: a header with its section, or a line that
// belongs to no section.
struct Item {
  std::string text;
  std::uint32_t section = kNoSection;
};

// Folds the lines of repeated headers into the first section with that header.
// While merging, lines of a section are only marked removed, so that the
// positions recorded per name stay valid; each touched section is compacted
// and reindexed once, at the end.
class SectionMerger {
 public:
  explicit SectionMerger(std::vector<Section>& sections) : sections_(sections) {}

  void Merge(std::uint32_t sectionIndex, std::span<const std::string> collected) {
    // Of two equally named lines in the repeated section, the first gives the value.
    NameMap<std::string_view, std::string_view> firstValue;
    for (const std::string& line : collected) {
      const std::size_t eq = line.find('=');
      if (eq != std::string::npos) {
        firstValue.try_emplace(std::string_view(line).substr(0, eq),
                               std::string_view(line).substr(eq + 1));
      }
    }
    Target& target = TargetFor(sectionIndex);
    Section& section = sections_[sectionIndex];
    for (const std::string& line : collected) {
      const std::size_t eq = line.find('=');
      if (eq == std::string::npos || eq == 0) continue;  // no name: dropped
      const std::string_view name = std::string_view(line).substr(0, eq);
      const std::string_view value = firstValue.find(name)->second;
      auto positions = target.linesWithName.find(name);
      if (positions == target.linesWithName.end()) {
        positions = target.linesWithName.emplace(std::string(name), NamePositions{}).first;
      }
      NamePositions& at = positions->second;
      const bool present = at.next < at.lines.size();
      if (!value.empty()) {
        std::string replacement = std::string(name) + "=" + std::string(value);
        if (present) {
          section.lines[at.lines[at.next]] = std::move(replacement);
        } else {
          at.lines.push_back(static_cast<std::uint32_t>(section.lines.size()));
          section.lines.push_back(std::move(replacement));
          target.removed.push_back(false);
        }
      } else if (present) {
        target.removed[at.lines[at.next++]] = true;
      }
    }
  }

  void Finish() {
    for (auto& [index, target] : targets_) {
      Section& section = sections_[index];
      std::size_t kept = 0;
      for (std::size_t i = 0; i < section.lines.size(); ++i) {
        if (target.removed[i]) continue;
        if (kept != i) section.lines[kept] = std::move(section.lines[i]);
        ++kept;
      }
      section.lines.resize(kept);
      section.Reindex();
    }
    targets_.clear();
  }

 private:
  // The lines of a section that have one name, in order; those before `next`
  // have been removed.
  struct NamePositions {
    std::vector<std::uint32_t> lines;
    std::size_t next = 0;
  };
  struct Target {
    std::vector<bool> removed;
    NameMap<std::string, NamePositions> linesWithName;
  };

  Target& TargetFor(std::uint32_t sectionIndex) {
    auto [it, added] = targets_.try_emplace(sectionIndex);
    Target& target = it->second;
    if (added) {
      const std::vector<std::string>& lines = sections_[sectionIndex].lines;
      target.removed.assign(lines.size(), false);
      for (std::uint32_t i = 0; i < lines.size(); ++i) {
        const std::size_t eq = lines[i].find('=');
        if (eq == std::string::npos) continue;
        target.linesWithName[lines[i].substr(0, eq)].lines.push_back(i);
      }
    }
    return target;
  }

  std::vector<Section>& sections_;
  std::unordered_map<std::uint32_t, Target> targets_;
};

// Reads to the end of the stream, or to the first NUL, after which nothing counts.
std::string ReadStreamText(std::istream& in, std::size_t maxBytes) {
  std::string text;
  char chunk[16384];
  while (in) {
    in.read(chunk, sizeof chunk);
    const std::string_view got(chunk, static_cast<std::size_t>(in.gcount()));
    const std::string_view kept = got.substr(0, got.find('\0'));
    if (text.size() + kept.size() > maxBytes) throw Error("Text is too large");
    text.append(kept);
    if (kept.size() < got.size()) break;
  }
  if (in.bad()) throw MakeReadError();
  return text;
}

}  // namespace

struct TQuarnINIv2::Impl {
  std::vector<std::string> lines;  // the loaded text, one entry per line
  std::vector<Item> items;         // the section list, in text order
  std::vector<Section> sections;   // the lists attached to header items
  // Whole header text -> the first section with that header.
  NameMap<std::string, std::uint32_t> sectionByHeader;

  void AppendSection(const std::string& header, std::span<const std::string> sectionLines) {
    const auto index = static_cast<std::uint32_t>(sections.size());
    Section& section = sections.emplace_back();
    section.lines.assign(sectionLines.begin(), sectionLines.end());
    section.Reindex();
    items.push_back({header, index});
    sectionByHeader.try_emplace(header, index);
  }

  const Section* FindSection(std::string_view name) const {
    // "[" + name + "]", built on the stack for the usual short names.
    char buffer[64];
    std::string longHeader;
    std::string_view header;
    if (name.size() + 2 <= sizeof buffer) {
      buffer[0] = '[';
      std::copy(name.begin(), name.end(), buffer + 1);
      buffer[name.size() + 1] = ']';
      header = std::string_view(buffer, name.size() + 2);
    } else {
      longHeader.append("[").append(name).append("]");
      header = longHeader;
    }
    const auto it = sectionByHeader.find(header);
    return it == sectionByHeader.end() ? nullptr : &sections[it->second];
  }

  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) return std::nullopt;
    return found->Find(key);
  }
};

namespace {

// Empties the reader unless dismissed, so that a failed load leaves nothing behind.
class ClearUnlessDismissed {
 public:
  explicit ClearUnlessDismissed(TQuarnINIv2& reader) : reader_(reader) {}
  ~ClearUnlessDismissed() {
    if (!dismissed_) reader_.Clear();
  }
  ClearUnlessDismissed(const ClearUnlessDismissed&) = delete;
  ClearUnlessDismissed& operator=(const ClearUnlessDismissed&) = delete;
  void Dismiss() { dismissed_ = true; }

 private:
  TQuarnINIv2& reader_;
  bool dismissed_ = false;
};

}  // namespace

TQuarnINIv2::TQuarnINIv2(const std::string& fileName) : impl_(std::make_unique<Impl>()) {
  if (!fileName.empty()) LoadFromFile(fileName);
}

TQuarnINIv2::~TQuarnINIv2() = default;

void TQuarnINIv2::Clear() { *impl_ = Impl{}; }

void TQuarnINIv2::LoadFromStream(std::istream& in) {
  Clear();
  LoadText(ReadStreamText(in, kMaxTextBytes));
}

void TQuarnINIv2::LoadFromBytes(std::string_view bytes) { LoadText(bytes); }

void TQuarnINIv2::LoadFromFile(const std::string& fileName) {
  Clear();
  LoadText(ReadWholeFile(fileName, kMaxTextBytes));
}

void TQuarnINIv2::LoadText(std::string_view text) {
  Clear();
  text = text.substr(0, text.find('\0'));
  if (text.size() > kMaxTextBytes) throw Error("Text is too large");
  ClearUnlessDismissed guard(*this);
  impl_->lines = SplitTextLines(text, kMaxTextLines);
  Parse(false);
  guard.Dismiss();
}

void TQuarnINIv2::Parse(bool merge) {
  Impl& d = *impl_;
  const std::vector<std::string>& lines = d.lines;
  SectionMerger merger(d.sections);
  std::size_t i = 0;
  while (i < lines.size()) {
    const std::string& line = lines[i];
    if (!IsHeader(line)) {
      d.items.push_back({line, kNoSection});
      ++i;
      continue;
    }
    // The header's lines run up to the next empty line or header, which the
    // scan then handles itself.
    const std::size_t end = SectionEnd(lines, i + 1);
    const std::span<const std::string> sectionLines(lines.data() + i + 1, end - i - 1);
    const auto earlier = merge ? d.sectionByHeader.find(line) : d.sectionByHeader.end();
    if (earlier != d.sectionByHeader.end()) {
      merger.Merge(earlier->second, sectionLines);
    } else {
      d.AppendSection(line, sectionLines);
    }
    i = end;
  }
  merger.Finish();
}

std::string TQuarnINIv2::ReadEntry(std::string_view section, std::string_view key) const {
  const auto value = impl_->Find(section, key);
  return value ? std::string(*value) : std::string(kNoEntry);
}

void TQuarnINIv2::ReadSection(std::string_view section, std::vector<std::string>& names) const {
  const Section* found = impl_->FindSection(section);
  if (found == nullptr) return;
  for (const std::string& line : found->lines) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) names.emplace_back(line, 0, eq);
  }
}

// A stored value equal to the no-entry marker cannot be told from it, so it
// reads as missing, here and in ReadInteger.
std::string TQuarnINIv2::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  const auto value = impl_->Find(section, key);
  if (!value || *value == kNoEntry) return std::string(defaultValue);
  return std::string(*value);
}

std::int32_t TQuarnINIv2::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t defaultValue) const {
  const auto value = impl_->Find(section, key);
  if (!value || *value == kNoEntry) return defaultValue;
  return StrToInt(*value);
}

std::size_t TQuarnINIv2::SectionItemCount() const { return impl_->items.size(); }

TQuarnINIv2::SectionItem TQuarnINIv2::SectionItemAt(std::size_t index) const {
  const Item& item = impl_->items.at(index);
  if (item.section == kNoSection) return {item.text, false, {}};
  return {item.text, true, impl_->sections[item.section].lines};
}

const std::vector<std::string>& TQuarnINIv2::Lines() const { return impl_->lines; }

}  // namespace dyeloom
