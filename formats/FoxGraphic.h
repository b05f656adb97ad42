#pragma once
// The game's own image files: FSH and FOX. Both build an 8-bit picture with
// the game palette from the first frame; format problems are reported on the
// debugger trace and give an empty picture.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
// Throws Error "Resource FURC not found" when the embedded data is not
// 256 entries of three bytes.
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

// An FSH picture: shape 1 of the file. A file that ends before the end of
// shape 1's pixel data (in the shape count, the length table, the shape
// header or the pixels) throws ReadError "Stream read error".
class TFSHGraphic : public Bitmap {
 public:
  TFSHGraphic();
  void LoadFromFile(const std::string& fileName);
  void LoadFromBytes(std::string_view data);
  const TLogPalette& GamePalette() const { return FGamePalette; }

 private:
  TLogPalette FGamePalette;
};

// A FOX picture: frame 1 of shape 1. A bad magic, version or encryption flag
// gives a trace line and leaves the picture as constructed. A file without a
// frame (shape count below 1, or frame count 0) gives an empty 8-bit picture
// with the game palette and no trace line. A file that ends inside a header
// or inside the frame's pixel data throws ReadError "Stream read error".
class TFoxGraphic : public Bitmap {
 public:
  TFoxGraphic();
  void LoadFromFile(const std::string& fileName);
  void LoadFromBytes(std::string_view data);
  const TLogPalette& GamePalette() const { return FGamePalette; }

 private:
  TLogPalette FGamePalette;
};

// Reads shape 1 of an FSH file; a file without shapes gives the record as
// created (format 1, 0 x 0). Throws ReadError when the file ends too early.
TPatchSubFrame ReadFshFrame(std::string_view data);
// Reads frame 1 of shape 1 of a FOX file; a file without a frame gives the
// record as created. A refused header writes its trace line and gives no
// record. Throws ReadError when the file ends too early and Error
// "Out of memory while expanding memory stream" for a negative data length.
std::optional<TPatchSubFrame> ReadFoxFrame(std::string_view data);

// Builds the picture from a frame: 8-bit, game palette, rows bottom-up.
// Only the first width x height data bytes are used; when the data is
// shorter, the remaining pixels repeat the last data byte (0 without data).
void BuildPictureFromFrame(Bitmap& picture, const TLogPalette& palette,
                           const TPatchSubFrame& frame);

// Registers "fox" (owner "TFoxGraphic") then "fsh" (owner "TFSHGraphic");
// the unregister removes the FOX entries, then the FSH ones.
void RegisterFoxGraphic(PictureRegistry& registry);
void UnregisterFoxGraphic(PictureRegistry& registry);

// Holds the FOX and FSH registrations for its lifetime. The program's main()
// creates one before anything else, so the readers are known from the start
// and removed at the end.
class FoxGraphicRegistration {
 public:
  FoxGraphicRegistration();
  explicit FoxGraphicRegistration(PictureRegistry& registry);
  ~FoxGraphicRegistration();
  FoxGraphicRegistration(const FoxGraphicRegistration&) = delete;
  FoxGraphicRegistration& operator=(const FoxGraphicRegistration&) = delete;

 private:
  PictureRegistry& registry_;
};

}  // namespace dyeloom
