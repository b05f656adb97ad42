/*
 * Lays a bitmap out as one BMP byte string in file order: headers, 16-bit masks, colour table,
 * rows. Sizes and offsets are worked out first, because the headers that carry them precede the
 * data they describe. The raster is then written in place into a tail of the same string, one row
 * at a time.
 */
#include "graphics/ImageWriters.h"

#include <algorithm>
#include <cstdint>

#include "core/Error.h"

namespace dyeloom {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

void PutU16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Low half first, so 0xF800 goes out as the bytes 00 F8 00 00.
void PutU32(std::string& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace

std::string WriteBmp(const Bitmap& bitmap) {
  const int bits = bitmap.BitsPerPixel();
  if (bits == 0 || bitmap.Empty()) throw GraphicsError("Cannot write an empty picture as BMP");
  const bool indexed = bits <= 8;
  // An indexed bitmap without a palette still needs one in the file.
  const std::uint32_t colors =
      indexed ? static_cast<std::uint32_t>(bitmap.Palette().empty() ? 1u << bits
                                                                    : bitmap.Palette().size())
              : 0;
  // The three masks sit between the info header and the pixels, so they move the pixel offset too.
  const std::uint32_t maskBytes = bits == 16 ? 12 : 0;
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + maskBytes + 4 * colors;
  // Rounds up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, so 271 / 32 = 8 words, 32
  // bytes.
  const std::uint32_t fileStride =
      (static_cast<std::uint32_t>(bitmap.Width()) * bits + 31) / 32 * 4;
  const std::uint32_t imageSize = fileStride * static_cast<std::uint32_t>(bitmap.Height());

  std::string out;
  out.reserve(pixelOffset + imageSize);
  out += "BM";
  PutU32(out, pixelOffset + imageSize);
  PutU32(out, 0);
  PutU32(out, pixelOffset);

  PutU32(out, kInfoHeaderSize);
  PutU32(out, static_cast<std::uint32_t>(bitmap.Width()));
  // A positive height declares bottom-up rows, which the flip in the copy loop must match.
  PutU32(out, static_cast<std::uint32_t>(bitmap.Height()));
  PutU16(out, 1);
  PutU16(out, static_cast<std::uint32_t>(bits));
  PutU32(out, bits == 16 ? kBitFields : kRgb);
  PutU32(out, imageSize);
  PutU32(out, 2835);  // 72 dots per inch
  PutU32(out, 2835);
  PutU32(out, colors);
  PutU32(out, 0);
  if (bits == 16) {
    PutU32(out, 0xF800);
    PutU32(out, 0x07E0);
    PutU32(out, 0x001F);
  }
  for (std::uint32_t i = 0; i < colors; ++i) {
    const Rgb c = i < bitmap.Palette().size() ? bitmap.Palette()[i] : Rgb{};
    out.push_back(static_cast<char>(c.b));
    out.push_back(static_cast<char>(c.g));
    out.push_back(static_cast<char>(c.r));
    out.push_back(0);
  }

  const std::size_t rowStart = out.size();
  // The zero fill supplies the row padding, which the 24-bit loop never writes.
  out.resize(rowStart + imageSize, '\0');
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* src = bitmap.Row(y);
    // Row 0 lands last: of 3 rows, y = 0 goes to file row 2.
    auto* dst = reinterpret_cast<std::uint8_t*>(out.data()) + rowStart +
                static_cast<std::size_t>(bitmap.Height() - 1 - y) * fileStride;
    const auto width = static_cast<std::size_t>(bitmap.Width());
    switch (bitmap.Format()) {
      case PixelFormat::Bpp24:
        for (std::size_t x = 0; x < width; ++x) {
          // BMP stores blue first, so the outer two bytes of the pixel trade places.
          dst[3 * x] = src[3 * x + 2];
          dst[3 * x + 1] = src[3 * x + 1];
          dst[3 * x + 2] = src[3 * x];
        }
        break;
      case PixelFormat::Bpp32:
        for (std::size_t x = 0; x < width; ++x) {
          dst[4 * x] = src[4 * x + 2];
          dst[4 * x + 1] = src[4 * x + 1];
          dst[4 * x + 2] = src[4 * x];
          dst[4 * x + 3] = src[4 * x + 3];
        }
        break;
      default:  // indexed and 16-bit rows are stored as they are held
        std::copy(src, src + bitmap.Stride(), dst);
    }
  }
  return out;
}

}  // namespace dyeloom
