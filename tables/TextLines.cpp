#include "tables/TextLines.h"

#include "core/Error.h"

namespace dyeloom {

std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLines) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
    if (lines.size() >= maxLines) throw Error("Text has too many lines");
    lines.emplace_back(text.substr(start, i - start));
    // One line end: CR, LF, or CR directly followed by LF.
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

}  // namespace dyeloom
