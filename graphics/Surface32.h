#pragma once
// A 32-bit surface: alpha, red, green, blue per pixel, held as 0xAARRGGBB.
#include <cstdint>
#include <vector>

#include "graphics/Bitmap.h"

namespace dyeloom {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

inline constexpr std::uint32_t PackArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g,
                                        std::uint8_t b) {
  return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// A pixel laid over black by its alpha, as StretchDraw puts it on a sheet:
// alpha 255 keeps its colour, 0 gives black, any other alpha a gives
// (a * c + 128) >> 8 per channel. Inline: pixel loops call it for each pixel.
inline Rgb LaidOverBlack(const Rgba& c) {
  if (c.a == 255) return {c.r, c.g, c.b};
  const auto over = [a = unsigned{c.a}](std::uint8_t v) {
    return static_cast<std::uint8_t>((a * v + 128) >> 8);
  };
  return {over(c.r), over(c.g), over(c.b)};
}

class Surface32 {
 public:
  Surface32() = default;
  Surface32(int width, int height) { SetSize(width, height); }

  // Every size change gives a new buffer with all four channels 0.
  // Throws GraphicsError beyond the bitmap limits.
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  std::vector<std::uint32_t>& Pixels() { return pixels_; }

  // A 32-bit bitmap keeps its colour and alpha as stored; any other depth
  // becomes opaque (alpha 255).
  static Surface32 FromBitmap(const Bitmap& bitmap);
  // The colours as a 24-bit bitmap; alpha is left out.
  Bitmap ToBitmap24() const;

  // Nearest-neighbour stretch of a bitmap into dst: each written pixel takes
  // the source's colour and alpha 0. A pixel with alpha is first laid over
  // black: alpha 255 keeps its colour, 0 gives black, any other alpha a
  // gives (a * c + 128) >> 8 per channel.
  void StretchDraw(const Bitmap& source, const Rect& dst);
  // Draws src over dst (clipped to this surface), nearest-neighbour mapped,
  // blended by src's alpha on all four channels.
  void DrawBlended(const Surface32& src, const Rect& dst);
  // This surface mapped to another size as DrawBlended maps it, so that
  // drawing the result into a width x height rectangle gives the same pixels
  // as drawing this surface there. Empty for an empty surface.
  Surface32 Resampled(int width, int height) const;

  // The source index each of dstSize pixels takes when a source of srcSize
  // pixels is drawn blended (or resampled) over them.
  static std::vector<int> BlendSampleIndices(int srcSize, int dstSize);

  friend bool operator==(const Surface32&, const Surface32&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace dyeloom
