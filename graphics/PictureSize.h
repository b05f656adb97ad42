#pragma once
// The one size check every reader makes right after its header, before it
// allocates anything for the pixels.
#include <cstdint>
#include <string_view>

namespace dyeloom {

// Throws GraphicsError unless width and height are positive and the picture
// fits graphics/Limits.h at the given bits per pixel. Works on 64-bit values
// so that no product can overflow.
void CheckPictureSize(std::int64_t width, std::int64_t height, int bitsPerPixel,
                      std::string_view format);

}  // namespace dyeloom
