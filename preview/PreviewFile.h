#pragma once
// Writing the preview sheet: JPEG (quality 75) followed by the trailer
// "<DL-KWS>", a 32-bit BMP when the name ends in ".bmp" in any case, or a
// PNG (exact pixels, for posting pixel art) when it ends in ".png".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Surface32.h"

namespace dyeloom {

inline constexpr std::string_view kPreviewTrailer = "<DL-KWS>";

// True when the extension of the name's last component is ".bmp", any case.
bool IsBmpFileName(std::string_view fileName);
// True when it is ".png", any case.
bool IsPngFileName(std::string_view fileName);

// A baseline JPEG stream of the sheet's colours, quality 75, libjpeg defaults.
std::vector<std::uint8_t> EncodeJpeg(const Surface32& sheet, int quality = 75);
// A 32-bit uncompressed BMP file, rows bottom-up.
std::vector<std::uint8_t> EncodeBmp32(const Surface32& sheet);
// A PNG file of the sheet's colours: red, green, blue, 8 bits each.
std::vector<std::uint8_t> EncodePng(const Surface32& sheet);
// The bytes Save Preview writes for that name: BMP, PNG, or JPEG + trailer.
std::vector<std::uint8_t> EncodePreviewFile(const Surface32& sheet, std::string_view fileName);

// Writes the file all or nothing: an existing file is replaced only when the
// new one is complete. Throws WriteError.
void SavePreviewFile(const Surface32& sheet, const std::string& fileName);

}  // namespace dyeloom
