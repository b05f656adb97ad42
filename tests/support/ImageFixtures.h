#pragma once
// Small picture files made on the fly for tests: encoders of our bitmaps into
// PNG and GIF (BMP comes from graphics/ImageWriters.h), and deterministic
// bitmaps to feed them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Bitmap.h"

namespace dyeloom::test {

// Bpp8 -> indexed 8-bit PNG with the bitmap's palette; Bpp4 / Bpp1 -> indexed
// 4 / 1 bit; Bpp24 -> RGB; Bpp32 -> RGBA. Indices beyond the palette are
// written as they are.
std::string EncodePng(const Bitmap& bitmap, bool interlace = false);

// Optional chunks for EncodePngRaw.
struct PngExtras {
  std::vector<std::uint8_t> paletteAlpha;  // tRNS of an indexed file
  int transparentGrey = -1;                // tRNS of a greyscale file, when >= 0
  double gamma = 0;                        // gAMA, when > 0
};

// A PNG of the given colour type (PNG_COLOR_TYPE_*) and bit depth from rows
// already packed as libpng expects them (16-bit samples big-endian, rows
// concatenated without padding).
std::string EncodePngRaw(int width, int height, int colorType, int bitDepth,
                         const std::vector<std::uint8_t>& packedRows,
                         const std::vector<Rgb>& palette = {}, bool interlace = false,
                         const PngExtras& extras = {});

struct GifOptions {
  bool interlace = false;
  // Writes the bitmap's palette as the image's own table; the global table is
  // then globalTable (none when empty).
  bool localTable = false;
  std::vector<Rgb> globalTable;
  // Logical screen size and image position; the screen defaults to the image.
  int screenWidth = 0, screenHeight = 0, left = 0, top = 0;
  // A comment extension before the image.
  bool comment = false;
  // A second frame after the first, when not empty.
  const Bitmap* secondFrame = nullptr;
};

// Bpp8 with its palette as the global colour table (padded to a power of two).
std::string EncodeGif(const Bitmap& bitmap, const GifOptions& options = {});

// Bpp8; pixel (x, y) = (x + 3 * y) % 256; 256 distinct palette entries that
// are no grey ramp.
Bitmap MakeIndexedBitmap(int width, int height);
// Bpp24, or Bpp32 when alpha, with a deterministic pattern (alpha included).
Bitmap MakeTrueColorBitmap(int width, int height, bool alpha);

// A 95 x 95 32-bit portrait frame: remappable pixels (blue 0) in several
// shades, a plain colour every sixth column, and every fifth row at alpha
// `seeThrough` (255: all opaque); `seed` tells frames apart.
Bitmap MakeShadedFrame(int seed, std::uint8_t seeThrough = 128);

// Sets pixel (x, y) of a 32-bit bitmap (bytes red, green, blue, alpha).
void SetRgba(Bitmap& bitmap, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
             std::uint8_t a);

// Whether two bitmaps have the same size, format and pixel bytes.
bool SamePixels(const Bitmap& a, const Bitmap& b);

// A deterministic palette of count distinct, non-grey entries.
std::vector<Rgb> MakePalette(int count, int seed = 0);

// A JPEG stream decoded as any viewer would read it.
struct DecodedJpeg {
  int width = 0, height = 0, components = 0;
  std::vector<std::uint8_t> pixels;  // rows top-down, components per pixel
};

// False when libjpeg refuses the stream.
bool DecodeJpeg(std::string_view stream, DecodedJpeg& out);

// The big-endian 32-bit number at `at`, for walking PNG's chunks by hand.
std::uint32_t GetBe32(const std::string& bytes, std::size_t at);

}  // namespace dyeloom::test
