#pragma once
// Splitting 8-bit text into lines, the way every text the program reads is split.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dyeloom {

// CR, LF and CR LF each end a line; LF CR is two line ends with an empty line
// between them. A NUL byte ends the text. A last line without a line end still
// counts; a line end at the very end adds no empty line. Lines keep every
// other byte as it is. Throws Error when the text has more than maxLines lines.
std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLines);

}  // namespace dyeloom
