#pragma once
// What makes a loaded picture a usable portrait, and the texts shown when it
// is not. The window and the command-line companion both refuse with these.
#include <string_view>

#include "graphics/Bitmap.h"

namespace dyeloom {

inline constexpr int kMinPortraitSide = 89;
inline constexpr int kMaxPortraitSide = 101;

inline constexpr std::string_view kWrongSizeMessage =
    "Image is the wrong size!\n95x95 is required.";
inline constexpr std::string_view kWrongDepthMessage =
    "Image is the wrong color depth!\n8-bit indexed is required.\n"
    "I suggest an exported image from FSHed.";

// Empty for a usable portrait; otherwise the refusal text. The size test comes
// first, so a picture without a raster (0 x 0) gets the size text. The depth
// test accepts 8-bit indexed pictures and the 32-bit frames of FOX5 files.
std::string_view PortraitRefusal(const Bitmap& picture);

}  // namespace dyeloom
