#pragma once
// Section/key text-table reader. Holds a table of "[Section]" headers and
// "name=value" lines in memory and answers queries on it; names compare
// without regard to letter case (ASCII letters only, see CaseFold.h), the first
// match wins. Texts are 8-bit bytes, stored exactly as read.
//
// Queries go through indexes built while parsing (the first section with a
// given header, and per section the first line with a given name), so a lookup
// costs a hash rather than a scan; the answers are those of a scan in text
// order that stops at the first match.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dyeloom {

class TQuarnINIv2 {
 public:
  // What ReadEntry gives for a missing section or key.
  static constexpr std::string_view kNoEntry =
      "QuarnINIv2: No Entry (3946DFGHI378834QUARN872385128INI7659283476)";

  // Loads of larger texts are refused with Error: real tables are a few
  // tens of kilobytes and a few thousand lines.
  static constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;
  static constexpr std::size_t kMaxTextLines = 1'000'000;

  // One item of the section list: a header with the lines of its section, or
  // a line outside every section (no lines attached).
  struct SectionItem {
    std::string_view text;
    bool isSection = false;
    std::span<const std::string> lines;
  };

  // Starts empty; a non-empty file name is loaded with LoadFromFile.
  explicit TQuarnINIv2(const std::string& fileName = "");
  ~TQuarnINIv2();
  TQuarnINIv2(const TQuarnINIv2&) = delete;
  TQuarnINIv2& operator=(const TQuarnINIv2&) = delete;

  void Clear();
  // Clears, then reads the stream from its current position to its end.
  void LoadFromStream(std::istream& in);
  // Clears, then reads the bytes; the same as LoadFromStream over them.
  void LoadFromBytes(std::string_view bytes);
  // Clears, then reads the file. Throws FileOpenError; the reader stays empty.
  void LoadFromFile(const std::string& fileName);
  // Adds the structure of the loaded lines to the sections, appending or
  // (merge) folding repeated headers into the earlier section.
  void Parse(bool merge);

  std::string ReadEntry(std::string_view section, std::string_view key) const;
  void ReadSection(std::string_view section, std::vector<std::string>& names) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  // Throws ConvertError "'%s' is not a valid integer value".
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const;

  // The number of items of the section list (headers and lines outside sections).
  std::size_t SectionItemCount() const;
  // The item at the index (below SectionItemCount()); valid until the next change.
  SectionItem SectionItemAt(std::size_t index) const;
  // The loaded text's lines.
  const std::vector<std::string>& Lines() const;

 private:
  struct Impl;
  // Loads the text (up to a NUL) and parses it; the reader is empty on failure.
  void LoadText(std::string_view text);

  std::unique_ptr<Impl> impl_;
};

// The conversion ReadInteger applies: optional leading blanks, sign, decimal
// or "$"/"x"/"0x" hexadecimal digits, nothing after. Throws ConvertError.
std::int32_t StrToInt(std::string_view text);

}  // namespace dyeloom
