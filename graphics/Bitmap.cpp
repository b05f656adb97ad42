/*
 * Allocates the pixel buffer of a bitmap and reads single pixels out of its packed formats. Size
 * and format changes both go through one reallocation, which checks the limits and yields zeroed
 * pixels, so earlier contents are lost. Pixel reads rely on the stride set there and do no bounds
 * check on x or y.
 */
#include "graphics/Bitmap.h"

#include <new>
#include <string>

#include "core/Error.h"
#include "graphics/Limits.h"

namespace dyeloom {

int BitsPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::None: return 0;
    case PixelFormat::Bpp1: return 1;
    case PixelFormat::Bpp4: return 4;
    case PixelFormat::Bpp8: return 8;
    case PixelFormat::Bpp16: return 16;
    case PixelFormat::Bpp24: return 24;
    case PixelFormat::Bpp32: return 32;
  }
  return 0;
}

Bitmap::Bitmap(int width, int height, PixelFormat format) : format_(format) {
  SetSize(width, height);
}

void Bitmap::SetFormat(PixelFormat format) {
  format_ = format;
  Reallocate();
}

void Bitmap::SetSize(int width, int height) {
  if (width < 0 || height < 0 || width > kMaxBitmapDimension || height > kMaxBitmapDimension) {
    throw GraphicsError("Invalid bitmap size " + std::to_string(width) + " x " +
                        std::to_string(height));
  }
  width_ = width;
  height_ = height;
  Reallocate();
}

void Bitmap::Reallocate() {
  // Computed in 64 bits, so the products are compared with the limits before they are narrowed.
  // The stride rounds up to whole bytes: 10 pixels of 1 bit need 2 bytes.
  const std::int64_t pixels = std::int64_t{width_} * height_;
  const std::int64_t stride = (std::int64_t{width_} * dyeloom::BitsPerPixel(format_) + 7) / 8;
  const std::int64_t bytes = stride * height_;
  if (pixels > kMaxBitmapPixels || bytes > kMaxBitmapBytes) {
    // A refused size leaves an empty 0 x 0 bitmap, never new dimensions over an old buffer.
    width_ = height_ = 0;
    stride_ = 0;
    pixels_.clear();
    throw GraphicsError("Bitmap too large");
  }
  try {
    std::vector<std::uint8_t> fresh(static_cast<std::size_t>(bytes));
    pixels_.swap(fresh);
  } catch (const std::bad_alloc&) {
    width_ = height_ = 0;
    stride_ = 0;
    pixels_.clear();
    throw GraphicsError("Out of system resources");
  }
  stride_ = static_cast<std::size_t>(stride);
}

int Bitmap::IndexAt(int x, int y) const {
  const std::uint8_t* row = Row(y);
  switch (format_) {
    // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
    case PixelFormat::Bpp1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case PixelFormat::Bpp4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case PixelFormat::Bpp8: return row[x];
    default: return 0;
  }
}

Rgba Bitmap::ColorAt(int x, int y) const {
  const std::uint8_t* row = Row(y);
  const auto px = static_cast<std::size_t>(x);
  switch (format_) {
    case PixelFormat::Bpp1:
    case PixelFormat::Bpp4:
    case PixelFormat::Bpp8: {
      const auto i = static_cast<std::size_t>(IndexAt(x, y));
      if (i >= palette_.size()) return {0, 0, 0, 255};
      const Rgb c = palette_[i];
      return {c.r, c.g, c.b, 255};
    }
    case PixelFormat::Bpp16: {
      const unsigned v = row[2 * px] | (row[2 * px + 1] << 8);
      const unsigned r5 = (v >> 11) & 31, g6 = (v >> 5) & 63, b5 = v & 31;
      // Repeating the top bits at the bottom spreads each channel over the full range: 31 becomes
      // 255 and 16 becomes 132, where a plain shift would end at 248.
      return {static_cast<std::uint8_t>((r5 << 3) | (r5 >> 2)),
              static_cast<std::uint8_t>((g6 << 2) | (g6 >> 4)),
              static_cast<std::uint8_t>((b5 << 3) | (b5 >> 2)), 255};
    }
    case PixelFormat::Bpp24: return {row[3 * px], row[3 * px + 1], row[3 * px + 2], 255};
    case PixelFormat::Bpp32:
      return {row[4 * px], row[4 * px + 1], row[4 * px + 2], row[4 * px + 3]};
    case PixelFormat::None: break;
  }
  return {};
}

}  // namespace dyeloom
