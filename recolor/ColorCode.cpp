#include "recolor/ColorCode.h"

namespace dyeloom {

// The code character is a byte: characters above 127 must give 93 to 220,
// not negative numbers, whatever the signedness of char.
int CodeCharToIndex(char c) { return static_cast<int>(static_cast<unsigned char>(c)) - 35; }

char IndexToCodeChar(int index) {
  return static_cast<char>(static_cast<unsigned char>((index + 35) & 0xFF));
}

void ClearColormap(TColormap& map) { map.clear(); }

void SetColormapEntry(TColormap& map, std::int32_t source, std::int32_t replacement) {
  for (TColormapEntry& entry : map) {
    if (entry.Source == source) {
      entry.Replacement = replacement;
      return;
    }
  }
  map.push_back({source, replacement});
}

std::int32_t LookupColormap(const TColormap& map, std::int32_t source) {
  for (const TColormapEntry& entry : map) {
    if (entry.Source == source) return entry.Replacement;
  }
  return -1;
}

}  // namespace dyeloom
