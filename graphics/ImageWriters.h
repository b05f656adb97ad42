#pragma once
// Encoders of our bitmaps into standard files, as bytes in memory.
#include <string>

#include "graphics/Bitmap.h"

namespace dyeloom {

// A Windows bitmap file in the bitmap's own depth, uncompressed, rows bottom-up
// and padded to 4 bytes: 1, 4 and 8 bits with the bitmap's palette; 16 bits as
// RGB 5-6-5 bit fields; 24 bits; 32 bits with the pixel's alpha as its fourth
// byte (which readers of uncompressed 32-bit files do not take as alpha).
// Throws GraphicsError for a bitmap with no raster.
std::string WriteBmp(const Bitmap& bitmap);

// A PNG file of 8 bits per sample (graphics/PngWriter.h): a 32-bit bitmap as
// red, green, blue and its alpha as stored; any other as red, green, blue,
// indexed ones through their palette (indices beyond it black). Throws
// GraphicsError for a bitmap with no raster.
std::string WritePng(const Bitmap& bitmap);

}  // namespace dyeloom
