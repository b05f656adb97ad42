#pragma once
// The game's own image files: FSH and FOX. Both build an 8-bit picture with
// the game palette from the first frame; format problems are reported on the
// debugger trace and give an empty picture.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"

namespace dyeloom {

class PictureRegistry;

// A logical palette record: version, entry count and 256 entries of
// red, green, blue, flags.
struct TLogPalette {
  struct Entry {
    std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
  };
  std::uint16_t version = 0;
  std::uint16_t count = 0;
  std::array<Entry, 256> entries{};
};

// Fills a record from the embedded game palette (version 0x300, flags 0).
void LoadGamePalette(TLogPalette& palette);
// The game palette as bitmap palette entries.
std::vector<Rgb> GamePaletteColors(const TLogPalette& palette);

// One frame of a game image file.
class TPatchSubFrame {
 public:
  std::uint16_t FHeight = 0;
  std::uint16_t FWidth = 0;
  std::int16_t FHeaderValue1 = 0;
  std::int16_t FHeaderValue2 = 0;
  std::int16_t FHeaderValue3 = 0;
  std::int16_t FHeaderValue4 = 0;
  std::int32_t FFormat = 1;
  std::vector<std::uint8_t> FData;
};

class TFSHGraphic : public Bitmap {
 public:
  TFSHGraphic();
  void LoadFromFile(const std::string& fileName);
  void LoadFromBytes(std::string_view data);
  const TLogPalette& GamePalette() const { return FGamePalette; }

 private:
  TLogPalette FGamePalette;
};

class TFoxGraphic : public Bitmap {
 public:
  TFoxGraphic();
  void LoadFromFile(const std::string& fileName);
  void LoadFromBytes(std::string_view data);
  const TLogPalette& GamePalette() const { return FGamePalette; }

 private:
  TLogPalette FGamePalette;
};

// Builds the picture from a frame: 8-bit, game palette, rows bottom-up.
void BuildPictureFromFrame(Bitmap& picture, const TLogPalette& palette,
                           const TPatchSubFrame& frame);

// Registers "fox" (owner "TFoxGraphic") then "fsh" (owner "TFSHGraphic");
// the unregister removes the FOX entries, then the FSH ones.
void RegisterFoxGraphic(PictureRegistry& registry);
void UnregisterFoxGraphic(PictureRegistry& registry);

}  // namespace dyeloom
