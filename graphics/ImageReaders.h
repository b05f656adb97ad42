#pragma once
// Decoders of the standard picture formats, over bytes in memory. Each
// checks every length against the data before reading or allocating and
// throws GraphicsError (or ReadError) on anything it cannot decode.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/Surface32.h"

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

struct PictureDimensions {
  std::uint32_t width = 0, height = 0;
};
// The size in a PNG file's IHDR, from the file's first 24 bytes or more;
// nothing when they are not the start of a PNG file.
std::optional<PictureDimensions> ReadPngDimensions(std::string_view head);

// A PNG file of any size the format and libpng allow, read row by row and
// reduced as it is read: only the columns and rows that columnsFor(width) and
// rowsFor(height) name are kept, so memory follows the result, not the file.
// Pixel (c, r) of the result is the colour ReadPng + Surface32::FromBitmap
// give at (columns[c], rows[r]).
Surface32 ReadPngFileSampled(const std::string& fileName,
                             const std::function<std::vector<int>(int)>& columnsFor,
                             const std::function<std::vector<int>(int)>& rowsFor);

}  // namespace dyeloom
