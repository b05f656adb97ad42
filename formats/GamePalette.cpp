// The game's fixed 256-colour palette, which FSH and FOX pictures use since
// their files carry none.
#include "core/Error.h"
#include "formats/FoxGraphic.h"
#include "resources/Resources.h"

namespace dyeloom {

void LoadGamePalette(TLogPalette& palette) {
  const auto bytes = resources::GamePalette();
  if (bytes.size() != 3 * palette.entries.size()) throw Error("Resource FURC not found");
  palette.version = 0x300;
  palette.count = static_cast<std::uint16_t>(palette.entries.size());
  for (std::size_t i = 0; i < palette.entries.size(); ++i) {
    palette.entries[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2], 0};
  }
}

std::vector<Rgb> GamePaletteColors(const TLogPalette& palette) {
  std::vector<Rgb> colors;
  colors.reserve(palette.count);
  for (std::size_t i = 0; i < palette.count && i < palette.entries.size(); ++i) {
    const TLogPalette::Entry& e = palette.entries[i];
    colors.push_back({e.red, e.green, e.blue});
  }
  return colors;
}

}  // namespace dyeloom
