// Turning one frame of a game image file into a picture.
#include <algorithm>
#include <cstring>

#include "core/Trace.h"
#include "formats/FoxGraphic.h"

namespace dyeloom {

void BuildPictureFromFrame(Bitmap& picture, const TLogPalette& palette,
                           const TPatchSubFrame& frame) {
  // Format and palette come first, so a refused frame still leaves an
  // 8-bit picture with the game palette.
  picture.SetFormat(PixelFormat::Bpp8);
  picture.Palette() = GamePaletteColors(palette);
  if (frame.FFormat != 1) {
    DebugTrace("Unsupported Frame Format!");
    return;
  }
  picture.SetSize(frame.FWidth, frame.FHeight);
  // A picture with a side of 0 has rows without pixels, or no rows at all.
  if (picture.Empty()) return;

  // The data's first row is the picture's bottom row. Data shorter than the
  // picture leaves the remaining pixels at the last byte copied.
  const std::size_t width = frame.FWidth;
  const std::size_t height = frame.FHeight;
  const std::size_t available = std::min(frame.FData.size(), width * height);
  const std::uint8_t* source = frame.FData.data();
  std::uint8_t last = 0;
  std::size_t offset = 0;
  for (std::size_t r = 0; r < height; ++r, offset += width) {
    std::uint8_t* row = picture.Row(static_cast<int>(height - 1 - r));
    const std::size_t copied = offset < available ? std::min(width, available - offset) : 0;
    if (copied > 0) {
      std::memcpy(row, source + offset, copied);
      last = row[copied - 1];
    }
    std::memset(row + copied, last, width - copied);
  }
}

}  // namespace dyeloom
