#pragma once
// Our device-independent bitmap: what every reader produces and what the
// recolouring and the preview work on.
//
// Row 0 is the top row. Rows are tightly packed (no padding):
//   Bpp1, Bpp4: packed, most significant bits first; indices into Palette()
//   Bpp8:  one palette index per byte
//   Bpp16: little-endian RGB 5-6-5
//   Bpp24: red, green, blue
//   Bpp32: red, green, blue, alpha (alpha as stored in the file, not premultiplied)
// A bitmap with format None is "no raster picture" (what a JPEG, icon or
// metafile entry of the picture registry gives): it is 0 x 0.
//
// A reader's picture may say more about itself than its pixels through the
// virtual queries below; a plain bitmap, and any picture copied as a Bitmap,
// answers as a one-frame picture of ordinary colours.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/PictureFrames.h"

namespace dyeloom {

enum class PixelFormat { None, Bpp1, Bpp4, Bpp8, Bpp16, Bpp24, Bpp32 };

int BitsPerPixel(PixelFormat format);

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Colour and alpha of one pixel, whatever the bitmap's format.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

class Bitmap {
 public:
  Bitmap() = default;
  // Throws GraphicsError when the size is negative or beyond the limits in
  // graphics/Limits.h, or when the memory cannot be had.
  Bitmap(int width, int height, PixelFormat format);
  virtual ~Bitmap() = default;
  Bitmap(const Bitmap&) = default;
  Bitmap& operator=(const Bitmap&) = default;
  Bitmap(Bitmap&&) noexcept = default;
  Bitmap& operator=(Bitmap&&) noexcept = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelFormat Format() const { return format_; }
  int BitsPerPixel() const { return dyeloom::BitsPerPixel(format_); }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  std::size_t Stride() const { return stride_; }

  // Changing the format or the size gives a new, zero-filled pixel buffer.
  void SetFormat(PixelFormat format);
  void SetSize(int width, int height);

  std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * stride_;
  }
  std::vector<std::uint8_t>& Pixels() { return pixels_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

  // Up to 256 entries; indexed formats read their colours here.
  std::vector<Rgb>& Palette() { return palette_; }
  const std::vector<Rgb>& Palette() const { return palette_; }

  // The palette index of an indexed pixel (Bpp1, Bpp4, Bpp8), else 0.
  int IndexAt(int x, int y) const;
  // The colour of any pixel; indices outside the palette read as black.
  // Formats without alpha give alpha 255.
  Rgba ColorAt(int x, int y) const;

  // Which frame of its file the picture holds, and how many there are.
  virtual PictureFrames Frames() const { return {}; }
  // True when the picture's 32-bit pixels may stand as a portrait: a frame
  // of a format the game itself draws in true colour (FOX5).
  virtual bool TrueColourPortrait() const { return false; }
  // True when the picture is marked remappable, as the game marks a FOX5
  // frame's sprite: its 32-bit pixels then carry their recolouring (the
  // colour group in green, blue 0) rather than finished colours. An 8-bit
  // picture is recoloured by its indices either way.
  virtual bool Remappable() const { return false; }

 private:
  void Reallocate();

  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::None;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::vector<Rgb> palette_;
};

}  // namespace dyeloom
