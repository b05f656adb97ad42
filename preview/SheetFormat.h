#pragma once
// The kinds of picture file a preview sheet is written as, and the bytes of
// each: what dyeloom-cli writes and the web page saves, byte for byte.
#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/Surface32.h"

namespace dyeloom {

enum class SheetFormat { Jpeg, Bmp, Png };

// The format of a file by its name: PNG for ".png", BMP for ".bmp" (any
// case), JPEG for anything else.
SheetFormat FormatOfFileName(std::string_view fileName);
// "JPEG", "BMP", "PNG".
std::string_view FormatName(SheetFormat format);
// ".jpg", ".bmp", ".png".
std::string_view FormatExtension(SheetFormat format);

// The file's bytes: JPEG followed by the trailer, a 32-bit BMP, or an RGB PNG.
std::vector<std::uint8_t> EncodeSheet(const Surface32& sheet, SheetFormat format);

}  // namespace dyeloom
