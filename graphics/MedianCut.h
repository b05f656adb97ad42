#pragma once
// Reducing a picture's colours to a palette of its own, for formats of at
// most 256 colours (GIF). The same colours always give the same palette.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/Bitmap.h"

namespace dyeloom {

// One colour of a picture (0x00RRGGBB) and how many pixels show it.
struct ColourCount {
  std::uint32_t rgb = 0;
  std::uint32_t pixels = 0;
};

// The distinct colours (alpha aside) of 0xAARRGGBB pixels, ascending.
std::vector<ColourCount> CountColours(const std::vector<std::uint32_t>& pixels);

// At most maxColours colours standing for the counted ones. With no more
// colours than that, they are the palette themselves (ascending). Otherwise
// median cut: the box of colours with the widest range in one channel is
// split at its median pixel along that channel until there are maxColours
// boxes; each box gives its pixels' mean; then a few rounds of moving each
// entry to the mean of the colours nearest to it lower the error, and the
// colours farthest from the palette get entries of their own, so that no
// channel of any colour is far off.
std::vector<Rgb> MedianCutPalette(const std::vector<ColourCount>& colours, std::size_t maxColours);

// Finds the palette entry nearest to a colour: the least sum of squared
// channel differences, the lower index on a tie.
class NearestColour {
 public:
  explicit NearestColour(std::vector<Rgb> palette);
  // The entry's index for a colour 0x00RRGGBB (the top byte is not read); 0
  // for an empty palette.
  std::size_t Nearest(std::uint32_t rgb) const;
  const std::vector<Rgb>& Palette() const { return palette_; }

 private:
  std::vector<Rgb> palette_;
  std::vector<std::size_t> order_;  // entries by green
  std::vector<int> greens_;         // their greens, ascending
};

}  // namespace dyeloom
