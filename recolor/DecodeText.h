#pragma once
// What a colour code selects in a remap table, as text: dyeloom-cli decode
// prints it and the web page shows it.
#include <string>

namespace dyeloom {

class TQuarnINIv2;

// One line per category: its name, the index decoding uses (the default
// code's for a code without the leading "t" or "w", 0 for a missing
// character) and the colour name used after the fall-back to index 0, empty
// when none, separated by tabs. A "w" code adds Wings and Accent, named by
// Fur's and Vest's colours.
std::string DescribeCategories(const TQuarnINIv2& tables, const std::string& code);

// The colour map the code decodes to: one "SOURCE REPLACEMENT" line per entry.
std::string DescribeMap(const TQuarnINIv2& tables, const std::string& code);

}  // namespace dyeloom
