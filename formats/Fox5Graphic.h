#pragma once
// The game's current portrait files: FOX5. A FOX5 file holds objects, shapes,
// frames and sprites in an LZMA-compressed command block, and LZMA-compressed
// images. The portrait is one shape of the file; its frames are numbered from
// 1. Only the selected frame's image is decoded.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/FoxGraphic.h"
#include "graphics/Bitmap.h"

namespace dyeloom {

// True when the data ends in the FOX5 signature "FOX5.1.1".
bool IsFox5(std::string_view data);
// True when the file's last 8 bytes are that signature; false for a file
// that is shorter or cannot be read.
bool FileIsFox5(const std::string& fileName);

// A FOX5 portrait. The bitmap holds the selected frame: 8-bit game-palette
// indices (Bpp8 with the game palette) or 32-bit pixels (Bpp32, stored as
// red, green, blue, alpha like every Bpp32 bitmap). Every refusal (footer,
// damaged or truncated data, unknown tag, bad image format, no portrait,
// sizes beyond the limits) throws Error with a clear message.
class TFox5Graphic : public Bitmap {
 public:
  TFox5Graphic();
  ~TFox5Graphic() override;
  TFox5Graphic(const TFox5Graphic&);
  TFox5Graphic& operator=(const TFox5Graphic&);
  TFox5Graphic(TFox5Graphic&&) noexcept;
  TFox5Graphic& operator=(TFox5Graphic&&) noexcept;

  // Reads the file's layout and decodes frame 1. Every frame of the portrait
  // is checked (its sprite, image number, image format and size) but only
  // frame 1 is decoded. On failure the object is left as it was.
  void LoadFromFile(const std::string& fileName);
  void LoadFromBytes(std::string_view data);

  // The portrait shape's frame count (at least 1 once loaded).
  int FrameCount() const;
  // The frame the bitmap holds, from 1.
  int Frame() const;
  // Decodes frame `frame` (1..FrameCount()) into this bitmap. Throws Error
  // for a frame number outside that range or a damaged frame, and then leaves
  // the bitmap as it was.
  void SelectFrame(int frame);
  // True when the selected frame's sprite purpose has the remap bit (0x20):
  // only such 32-bit frames are recoloured.
  bool Remappable() const;

  const TLogPalette& GamePalette() const { return FGamePalette; }

 private:
  struct Layout;  // the parsed command block and the file's bytes
  void Adopt(std::shared_ptr<const std::string> data);
  TLogPalette FGamePalette;
  std::unique_ptr<Layout> FLayout;
  int FFrame = 0;
  bool FRemappable = false;
};

}  // namespace dyeloom
