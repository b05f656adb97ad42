#pragma once
// Colour codes: "t" then one character per category; the character's code
// minus 35 is the colour index within the category.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dyeloom {

inline constexpr std::array<std::string_view, 10> kCategoryNames = {
    "Fur", "Markings", "Hair", "Eyes", "Badge", "Vest", "Bracers", "Cape", "Boots", "Trousers"};

inline constexpr std::string_view kDefaultColorCode = "t################";

int CodeCharToIndex(char c);
char IndexToCodeChar(int index);

struct TColormapEntry {
  std::int32_t Source = 0;
  std::int32_t Replacement = 0;
};

// Entries in the order their Source was first set; sources are unique.
using TColormap = std::vector<TColormapEntry>;

void ClearColormap(TColormap& map);
void SetColormapEntry(TColormap& map, std::int32_t source, std::int32_t replacement);
// The replacement for source, or -1 when no entry has it.
std::int32_t LookupColormap(const TColormap& map, std::int32_t source);

}  // namespace dyeloom
