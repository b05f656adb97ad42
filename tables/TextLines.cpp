#include "tables/TextLines.h"

#include "core/Error.h"

namespace dyeloom {

namespace {

// The index of the next CR or LF at or after `from`, or the text's size.
std::size_t NextLineEnd(std::string_view text, std::size_t from) {
  while (from < text.size() && text[from] != '\r' && text[from] != '\n') ++from;
  return from;
}

// The number of lines the text splits into, by the same rules, so that the
// line list is allocated once.
std::size_t CountLines(std::string_view text) {
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    i = NextLineEnd(text, i);
    ++count;
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return count;
}

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLines) {
  text = text.substr(0, text.find('\0'));
  const std::size_t count = CountLines(text);
  if (count > maxLines) throw Error("Text has too many lines");
  std::vector<std::string> lines;
  lines.reserve(count);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    i = NextLineEnd(text, i);
    lines.emplace_back(text.substr(start, i - start));
    // One line end: CR, LF, or CR directly followed by LF.
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

}  // namespace dyeloom
