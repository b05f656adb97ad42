#pragma once
// Colour codes: "t" then one character per category; the character's code
// minus 35 is the colour index within the category. A "w" code carries two
// more colours after the ten categories: Wings and Accent.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dyeloom {

inline constexpr std::array<std::string_view, 10> kCategoryNames = {
    "Fur", "Markings", "Hair", "Eyes", "Badge", "Vest", "Bracers", "Cape", "Boots", "Trousers"};

// The colours of a "w" code, in code order: the ten categories, then Wings
// and Accent. Wings take Fur's colours and source indices, Accent Vest's.
inline constexpr std::array<std::string_view, 12> kColorNames = {
    "Fur",     "Markings", "Hair",  "Eyes",     "Badge", "Vest",
    "Bracers", "Cape",     "Boots", "Trousers", "Wings", "Accent"};
// The category (index into kCategoryNames) whose colours each of kColorNames uses.
inline constexpr std::array<std::size_t, 12> kColorCategory = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 5};

inline constexpr std::string_view kDefaultColorCode = "t################";

// True for a code of twelve colours: its first byte is "w".
inline bool IsWCode(std::string_view code) { return !code.empty() && code.front() == 'w'; }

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
