// Windows bitmap reader. Keeps the file's bit depth, palette and indices; the
// stages are: file header, information header, bit-field masks, palette,
// pixels (uncompressed, RLE8 or RLE4).
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "core/ByteCursor.h"
#include "core/Error.h"
#include "graphics/ImageReaders.h"
#include "graphics/Limits.h"
#include "graphics/PictureSize.h"

namespace dyeloom {
namespace {

// Compression codes as the information header stores them; ReadHeaders refuses any other.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;

[[noreturn]] void Fail(const std::string& what) {
  throw GraphicsError("Invalid BMP file: " + what);
}

// The decoded headers, which the later stages take as already checked. Width and height are 64-bit
// so that negating the smallest 32-bit height and multiplying by the bit depth cannot overflow.
struct BmpHeader {
  std::uint32_t pixelOffset = 0;
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // always positive once read; see topDown
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
  std::size_t paletteOffset = 0;
  std::size_t paletteEntrySize = 4;
};

bool IsInfoHeaderSize(std::uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Reads everything in front of the palette and leaves paletteOffset just after the headers and
// masks. Depth and compression are checked as a pair here, so the decoders need not test for
// combinations such as RLE8 with 4 bits.
BmpHeader ReadHeaders(ByteCursor& in) {
  BmpHeader h;
  if (!in.Has(2) || in.Bytes(2) != "BM") Fail("not a Windows bitmap");
  in.Skip(8);  // file size and reserved words: not needed to decode
  h.pixelOffset = in.U32();

  in.SetStage("BMP information header");
  h.headerSize = in.U32();
  // This short header has unsigned 16-bit dimensions, no compression field and palette entries of
  // 3 bytes without a filler, so the defaults stand for the rest.
  if (h.headerSize == kCoreHeaderSize) {
    h.width = in.U16();
    h.height = in.U16();
    in.Skip(2);  // planes
    h.bitCount = in.U16();
    h.paletteEntrySize = 3;
  } else if (IsInfoHeaderSize(h.headerSize)) {
    h.width = in.I32();
    h.height = in.I32();
    in.Skip(2);  // planes
    h.bitCount = in.U16();
    h.compression = in.U32();
    in.Skip(12);  // image size and resolution: the rows' size follows from the header
    h.colorsUsed = in.U32();
    in.Skip(4);  // important colours
    if (h.headerSize >= 52) {
      for (int i = 0; i < 3; ++i) h.masks[i] = in.U32();
    }
    if (h.headerSize >= 56) h.masks[3] = in.U32();
    // Jumps over whatever the longer headers hold after the masks, so that the palette offset
    // comes out right for each size.
    in.Seek(kFileHeaderSize + h.headerSize);
  } else {
    Fail("unsupported header size " + std::to_string(h.headerSize));
  }
  // A negative height marks rows stored from the top down.
  if (h.height < 0) {
    h.topDown = true;
    h.height = -h.height;
  }

  const int bits = h.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    Fail("unsupported bit depth " + std::to_string(bits));
  }
  switch (h.compression) {
    case kRgb: break;
    case kRle8:
      if (bits != 8) Fail("RLE8 needs 8 bits per pixel");
      break;
    case kRle4:
      if (bits != 4) Fail("RLE4 needs 4 bits per pixel");
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (bits != 16 && bits != 32) Fail("bit fields need 16 or 32 bits per pixel");
      break;
    default: Fail("unsupported compression " + std::to_string(h.compression));
  }
  CheckPictureSize(h.width, h.height, bits, "BMP");

  // An information header of 40 bytes keeps its masks after itself.
  in.SetStage("BMP bit-field masks");
  // Longer headers had their masks read above as part of the header itself; reading them again
  // here would swallow the start of the palette or pixels.
  if (h.headerSize == 40 && h.compression == kBitFields) {
    for (int i = 0; i < 3; ++i) h.masks[i] = in.U32();
  } else if (h.headerSize == 40 && h.compression == kAlphaBitFields) {
    for (int i = 0; i < 4; ++i) h.masks[i] = in.U32();
  }
  // Plain RGB ignores any masks a longer header carried and uses the fixed layouts, 5-5-5 for 16
  // bits. The zero alpha mask makes 32-bit pixels opaque.
  if (h.compression == kRgb && bits == 16) h.masks = {0x7C00, 0x03E0, 0x001F, 0};
  if (h.compression == kRgb && bits == 32) h.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  h.paletteOffset = in.Position();
  // Both bounds matter later: ReadPalette subtracts paletteOffset from pixelOffset, and
  // CheckUncompressedLength subtracts pixelOffset from the data size, both in unsigned arithmetic
  // that would wrap.
  if (h.pixelOffset < h.paletteOffset || h.pixelOffset > in.Size()) {
    Fail("pixel data offset " + std::to_string(h.pixelOffset) + " out of range");
  }
  return h;
}

std::vector<Rgb> ReadPalette(std::string_view data, const BmpHeader& h) {
  if (h.bitCount > 8) return {};
  const std::size_t maxEntries = std::size_t{1} << h.bitCount;
  // A stored count of 0 means the full palette for the depth. At 4 bits that is 16 entries, but
  // with only 40 bytes before the pixels and 4 bytes per entry, 10 are read. ColorAt shows indices
  // beyond the palette as black.
  std::size_t count = h.colorsUsed == 0 ? maxEntries : h.colorsUsed;
  count = std::min({count, maxEntries, static_cast<std::size_t>(kMaxPaletteEntries)});
  // The palette cannot reach into the pixels.
  count = std::min(count, (h.pixelOffset - h.paletteOffset) / h.paletteEntrySize);
  ByteCursor in(data, "BMP palette");
  in.Seek(h.paletteOffset);
  std::vector<Rgb> palette(count);
  for (Rgb& c : palette) {
    c.b = in.U8();
    c.g = in.U8();
    c.r = in.U8();
    if (h.paletteEntrySize == 4) in.Skip(1);
  }
  return palette;
}

// One colour channel of a bit-field pixel.
class Channel {
 public:
  explicit Channel(std::uint32_t mask) {
    // An absent channel keeps 0 bits. Going on would shift a 32-bit value by 32, which C++ leaves
    // undefined.
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    // For a mask of 0x07E0 the shift is 5 and the run of ones is 6 bits long. Any bit left above
    // that run means the mask has a gap.
    bits_ = std::countr_one(mask >> shift_);
    // 64-bit, since a full 32-bit mask has 32 bits to shift out.
    if ((std::uint64_t{mask} >> shift_) >> bits_ != 0) Fail("bit-field mask is not contiguous");
  }
  bool Present() const { return bits_ > 0; }
  // The channel's value scaled to 8 bits.
  std::uint8_t Extract(std::uint32_t pixel) const {
    if (bits_ == 0) return 0;
    const std::uint32_t value = (pixel >> shift_) & ((std::uint64_t{1} << bits_) - 1);
    // Wide channels keep their top 8 bits; narrow ones are scaled with rounding. A 5-bit 16 gives
    // (16 * 255 + 15) / 31 = 132, and the largest value always gives 255.
    if (bits_ >= 8) return static_cast<std::uint8_t>(value >> (bits_ - 8));
    const std::uint32_t max = (1u << bits_) - 1;
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
  }

 private:
  int shift_ = 0;
  int bits_ = 0;
};

void DecodeBitFieldRow(const BmpHeader& h, std::string_view src, std::uint8_t* dst) {
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  const int bytesPerPixel = h.bitCount / 8;
  for (std::int64_t x = 0; x < h.width; ++x) {
    std::uint32_t pixel = 0;
    for (int i = 0; i < bytesPerPixel; ++i) {
      // Builds the pixel from little-endian bytes. The cast to unsigned comes first, since a
      // negative char would otherwise spread its sign over the higher bits.
      pixel |= std::uint32_t{static_cast<std::uint8_t>(src[x * bytesPerPixel + i])} << (8 * i);
    }
    const std::uint8_t r = red.Extract(pixel), g = green.Extract(pixel), b = blue.Extract(pixel);
    if (h.bitCount == 16) {
      // Whatever the file's masks, a 16-bit picture is stored as 5-6-5, the one 16-bit layout
      // Bitmap knows.
      const unsigned v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
      dst[2 * x] = static_cast<std::uint8_t>(v & 0xFF);
      dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
    } else {
      dst[4 * x] = r;
      dst[4 * x + 1] = g;
      dst[4 * x + 2] = b;
      dst[4 * x + 3] = alpha.Present() ? alpha.Extract(pixel) : 255;
    }
  }
}

// File rows are padded to 4 bytes: 5 pixels of 24 bits fill 15 bytes and take 16.
std::int64_t FileStride(const BmpHeader& h) { return (h.width * h.bitCount + 31) / 32 * 4; }

// Uncompressed rows must all be in the data before anything is allocated for
// them. The last row's padding is often left out, so it is not required.
void CheckUncompressedLength(std::string_view data, const BmpHeader& h) {
  const std::int64_t rowBytes = (h.width * h.bitCount + 7) / 8;
  const std::int64_t needed = FileStride(h) * (h.height - 1) + rowBytes;
  if (needed > static_cast<std::int64_t>(data.size() - h.pixelOffset)) {
    throw GraphicsError("Truncated picture data (BMP pixels)");
  }
}

// Needs CheckUncompressedLength to have passed, because the row copies below read rowBytes without
// testing for the end of the data.
void DecodeUncompressed(std::string_view data, const BmpHeader& h, Bitmap& out) {
  const std::int64_t fileStride = FileStride(h);
  const std::int64_t rowBytes = (h.width * h.bitCount + 7) / 8;
  for (std::int64_t fileRow = 0; fileRow < h.height; ++fileRow) {
    const std::string_view src =
        data.substr(h.pixelOffset + fileRow * fileStride, static_cast<std::size_t>(rowBytes));
    // Files usually start with the bottom row: with a height of 3, file row 0 lands in y = 2.
    const int y = static_cast<int>(h.topDown ? fileRow : h.height - 1 - fileRow);
    std::uint8_t* dst = out.Row(y);
    if (h.bitCount <= 8) {
      // The packing of indices is the same in the file and in Bitmap, so the bytes are copied as
      // they are and only the row padding is dropped.
      std::memcpy(dst, src.data(), src.size());
    } else if (h.bitCount == 24) {
      for (std::int64_t x = 0; x < h.width; ++x) {
        // The file stores blue first, Bitmap red first.
        dst[3 * x] = static_cast<std::uint8_t>(src[3 * x + 2]);
        dst[3 * x + 1] = static_cast<std::uint8_t>(src[3 * x + 1]);
        dst[3 * x + 2] = static_cast<std::uint8_t>(src[3 * x]);
      }
    } else {
      DecodeBitFieldRow(h, src, dst);
    }
  }
}

// Where RLE-coded pixels land. Every write goes through Put, which refuses a
// run that would leave its row or the picture.
class RleCanvas {
 public:
  RleCanvas(Bitmap& out, bool topDown) : out_(out), topDown_(topDown) {}

  void CheckRun(std::int64_t x, std::int64_t fileRow, std::int64_t count) const {
    if (fileRow >= out_.Height()) Fail("RLE data past the last row");
    // The start x may already lie beyond the row after a move, and the sum catches that as well.
    if (x + count > out_.Width()) Fail("RLE run past the end of the row");
  }
  // Writes one index; the caller has checked the run with CheckRun.
  void Put(std::int64_t x, std::int64_t fileRow, std::uint8_t index) {
    const int y = static_cast<int>(topDown_ ? fileRow : out_.Height() - 1 - fileRow);
    std::uint8_t* row = out_.Row(y);
    if (out_.Format() == PixelFormat::Bpp8) {
      row[x] = index;
    } else if (x & 1) {
      // Two pixels share a byte, so the neighbour's half is kept.
      row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | (index & 0x0F));
    } else {
      row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | (index << 4));
    }
  }

 private:
  Bitmap& out_;
  bool topDown_;
};

// Follows the file's pairs of count and value, with x and fileRow as the pen position. Pixels that
// moves, short lines or an early end skip keep index 0 from the zeroed bitmap. A run does not wrap
// to the next row; only an end-of-line or a move changes fileRow.
void DecodeRle(std::string_view data, const BmpHeader& h, Bitmap& out) {
  const bool rle8 = h.compression == kRle8;
  ByteCursor in(data.substr(h.pixelOffset), "BMP RLE pixels");
  RleCanvas canvas(out, h.topDown);
  std::int64_t x = 0;
  std::int64_t fileRow = 0;
  for (;;) {
    if (!in.Has(2)) {
      if (fileRow >= h.height) return;  // every row done; the end marker is missing
      in.Fail();
    }
    const std::uint8_t count = in.U8();
    const std::uint8_t value = in.U8();
    if (count > 0) {
      canvas.CheckRun(x, fileRow, count);
      for (int i = 0; i < count; ++i) {
        // An RLE4 run alternates the two halves of its byte: count 3 with value 0x12 gives 1, 2,
        // 1.
        const std::uint8_t index = rle8 ? value : (i & 1) ? (value & 0x0F) : (value >> 4);
        canvas.Put(x + i, fileRow, index);
      }
      x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++fileRow;
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // move right and up (down the file's rows)
        x += in.U8();
        fileRow += in.U8();
        break;
      default: {  // literal pixels, padded to a 16-bit boundary
        // Here value is a pixel count of at least 3. In RLE4, 5 pixels take 3 bytes and one
        // padding byte follows.
        const std::size_t bytes = rle8 ? value : (value + 1u) / 2;
        const std::string_view literal = in.Bytes(bytes);
        if (bytes & 1) in.Skip(1);
        canvas.CheckRun(x, fileRow, value);
        for (int i = 0; i < value; ++i) {
          const auto b = static_cast<std::uint8_t>(literal[rle8 ? i : i / 2]);
          const std::uint8_t index = rle8 ? b : (i & 1) ? (b & 0x0F) : (b >> 4);
          canvas.Put(x + i, fileRow, index);
        }
        x += value;
      }
    }
  }
}

PixelFormat FormatFor(int bitCount) {
  switch (bitCount) {
    case 1: return PixelFormat::Bpp1;
    case 4: return PixelFormat::Bpp4;
    case 8: return PixelFormat::Bpp8;
    case 16: return PixelFormat::Bpp16;
    case 24: return PixelFormat::Bpp24;
    // ReadHeaders lets only six depths through, so the default stands for 32.
    default: return PixelFormat::Bpp32;
  }
}

}  // namespace

Bitmap ReadBmp(std::string_view data) {
  ByteCursor in(data, "BMP file header");
  const BmpHeader h = ReadHeaders(in);
  std::vector<Rgb> palette = ReadPalette(data, h);
  const bool runLength = h.compression == kRle8 || h.compression == kRle4;
  // Checked before the bitmap is allocated, so a short file with large dimensions is refused
  // early. Run-length data has no size that follows from the header, so DecodeRle finds a shortage
  // as it reads.
  if (!runLength) CheckUncompressedLength(data, h);
  Bitmap out(static_cast<int>(h.width), static_cast<int>(h.height), FormatFor(h.bitCount));
  out.Palette() = std::move(palette);
  if (runLength) {
    DecodeRle(data, h, out);
  } else {
    DecodeUncompressed(data, h, out);
  }
  return out;
}

}  // namespace dyeloom
