#pragma once
// What makes a loaded picture a usable portrait, and the texts shown when it
// is not. The window and the command-line companion both refuse with these.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Bitmap.h"

namespace dyeloom {

inline constexpr int kMinPortraitSide = 89;
inline constexpr int kMaxPortraitSide = 101;
// A portrait file is read whole and kept; game files may carry much besides
// the portrait, so they may be larger than other inputs, but not without end.
inline constexpr std::size_t kMaxPortraitFileBytes = std::size_t{128} << 20;

inline constexpr std::string_view kWrongSizeMessage =
    "Image is the wrong size!\n95x95 is required.";
inline constexpr std::string_view kWrongDepthMessage =
    "Image is the wrong color depth!\n8-bit indexed is required.\n"
    "I suggest an exported image from FSHed.";

// Empty for a usable portrait; otherwise the refusal text. The size test comes
// first, so a picture without a raster (0 x 0) gets the size text. The depth
// test accepts 8-bit indexed pictures, and 32-bit ones that say they are a
// portrait in true colour (the frames of FOX5 files).
std::string_view PortraitRefusal(const Bitmap& picture);

// A portrait file as Load Port and dyeloom-cli read it.
struct PortraitLoad {
  // The decoded picture; an empty one when the header's size was refused.
  std::unique_ptr<Bitmap> picture;
  // The size and depth as far as they are known: the header's when the
  // size was refused before decoding, otherwise the picture's.
  std::int64_t width = 0, height = 0;
  int bitsPerPixel = 0;
  // Empty for a usable portrait; otherwise the refusal text.
  std::string_view refusal;
};

// Reads frame `frame` (from 1) of the file through the picture registry;
// Load Port, Options > Frame and every dyeloom-cli command read a portrait
// this way. Only that frame is checked and decoded. A size outside the
// portrait range is refused as soon as the file's header gives it, before
// any pixel is decoded, whatever the size (0 x N and 4200 x 4200 alike). A
// file that cannot be read, or that lacks the frame or cannot show it,
// throws the reader's error. It is ReadPortraitFile, then LoadPortraitBytes.
// Portrait `portrait` (from 1) of a file of several is the one read (see
// graphics/PortraitChoice.h); the others are not decoded.
PortraitLoad LoadPortraitFile(const std::string& fileName, int frame = 1, int portrait = 1);

// The whole of a portrait file, for LoadPortraitBytes. An extension no
// reader knows is refused first, then a file that cannot be opened or read,
// or that is larger than kMaxPortraitFileBytes ("File "NAME" is too large").
std::string ReadPortraitFile(const std::string& fileName);

// Frame `frame` of a portrait file's bytes held in memory, with the rules
// and messages of LoadPortraitFile; the name chooses the reader by its
// extension and names the file in messages. Nothing is opened.
PortraitLoad LoadPortraitBytes(const std::string& fileName, std::string_view bytes, int frame = 1,
                               int portrait = 1);

// The labels of the portraits in a portrait file's bytes, one or more; the
// name chooses the reader. Throws the reader's error.
std::vector<std::string> PortraitLabelsOf(const std::string& fileName, std::string_view bytes);
// The portrait (from 1) that `choice` (a number or a label, any letter
// case) names in those bytes; throws the reader's error, or Error "There is
// no portrait ...: the file has LABELS".
int ChoosePortrait(const std::string& fileName, std::string_view bytes, std::string_view choice);

// The picture of a usable portrait; throws Error with the refusal text
// otherwise. The picture keeps what the reader says of it, such as whether a
// 32-bit frame is remappable.
std::unique_ptr<Bitmap> UsablePortrait(PortraitLoad load);
// Frame `frame` of the file as every dyeloom-cli command reads a portrait:
// LoadPortraitFile, then UsablePortrait.
std::unique_ptr<Bitmap> LoadUsablePortrait(const std::string& fileName, int frame = 1,
                                           int portrait = 1);
// The same for the portrait a choice names (see ChoosePortrait).
std::unique_ptr<Bitmap> LoadUsablePortrait(const std::string& fileName, int frame,
                                           std::string_view portrait);

}  // namespace dyeloom
