/*
 * Renders a code as tab- or space-separated text through the same decoding functions that
 * recolouring uses, so the listing matches the applied colours.
 */
#include "recolor/DecodeText.h"

#include <cstddef>

#include "recolor/Recolor.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom {

std::string DescribeCategories(const TQuarnINIv2& tables, const std::string& code) {
  std::string out;
  const auto indices = CodeColorIndices(code);
  // The first ten names equal kCategoryNames, so one loop serves both lengths.
  const std::size_t count = IsWCode(code) ? kColorNames.size() : kCategoryNames.size();
  for (std::size_t p = 0; p < count; ++p) {
    out += kColorNames[p];
    out += '\t';
    out += std::to_string(indices[p]);
    out += '\t';
    // A space (32) prints index -3; if that has no name, colour 0's follows it.
    out += ResolveColorName(tables, kCategoryNames[kColorCategory[p]], indices[p]);
    out += '\n';
  }
  return out;
}

std::string DescribeMap(const TQuarnINIv2& tables, const std::string& code) {
  TColormap map;
  // A "w" code's last two colours add no entries here.
  BuildColormap(tables, code, map);
  std::string out;
  for (const TColormapEntry& entry : map) {
    out += std::to_string(entry.Source) + ' ' + std::to_string(entry.Replacement) + '\n';
  }
  return out;
}

}  // namespace dyeloom
