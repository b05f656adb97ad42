#pragma once
// Decoders of the standard picture formats, over bytes in memory. Each
// checks every length against the data before reading or allocating and
// throws GraphicsError (or ReadError) on anything it cannot decode.
#include <memory>
#include <string_view>

#include "graphics/Bitmap.h"

namespace dyeloom {

// Windows bitmap: core, info, V4 and V5 headers; 1, 4, 8, 16, 24, 32 bits;
// uncompressed, RLE8, RLE4, bit fields; bottom-up and top-down. Keeps the
// file's bit depth, palette and indices.
Bitmap ReadBmp(std::string_view data);
// First image, 8 bits per pixel, with the colour table that applies to it.
Bitmap ReadGif(std::string_view data);
// Depth by colour type: indexed 8 -> Bpp8, indexed 1 -> Bpp1, indexed 2/4 ->
// Bpp4, grey 8/16 (+alpha) -> Bpp8 over a grey ramp, grey 1 -> Bpp1,
// grey 2/4 -> Bpp4, truecolour -> Bpp24, truecolour + alpha -> Bpp32.
Bitmap ReadPng(std::string_view data);

}  // namespace dyeloom
