#include "graphics/Surface32.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Error.h"
#include "graphics/Bitmap.h"
#include "graphics/Limits.h"

namespace dyeloom {
namespace {

// The part of dst that lies on a surface of the given size.
Rect ClipTo(const Rect& dst, int width, int height) {
  return {std::max(dst.left, 0), std::max(dst.top, 0), std::min(dst.right, width),
          std::min(dst.bottom, height)};
}

// One axis of a drawing: the destination spans dstSize pixels from dstStart,
// of which [first, last) are on the surface (absolute coordinates).
struct Span {
  std::int64_t dstStart;
  std::int64_t dstSize;
  int first;
  int last;
};

// For each visible destination pixel, the source index it takes when a source
// of size srcSize is stretched over the span: floor(i * srcSize / dstSize).
std::vector<int> StretchIndices(int srcSize, const Span& span) {
  std::vector<int> indices;
  indices.reserve(static_cast<std::size_t>(span.last - span.first));
  for (int p = span.first; p < span.last; ++p) {
    const std::int64_t i = p - span.dstStart;
    indices.push_back(static_cast<int>(i * srcSize / span.dstSize));
  }
  return indices;
}

// The watermark's mapping: the ratio is held as a 32-bit float, as the
// drawing library keeps it, and the product is taken exactly (in double).
// Equal sizes map one to one.
std::vector<int> BlendIndices(int srcSize, const Span& span) {
  std::vector<int> indices;
  indices.reserve(static_cast<std::size_t>(span.last - span.first));
  const float ratio = static_cast<float>(srcSize) / static_cast<float>(span.dstSize);
  for (int p = span.first; p < span.last; ++p) {
    const std::int64_t i = p - span.dstStart;
    if (srcSize == span.dstSize) {
      indices.push_back(static_cast<int>(i));
      continue;
    }
    const double pos = std::floor(static_cast<double>(i) * static_cast<double>(ratio));
    indices.push_back(static_cast<int>(std::clamp(pos, 0.0, static_cast<double>(srcSize - 1))));
  }
  return indices;
}

// The visible spans of dst on a width x height surface; false when nothing
// of it is visible or it is empty.
bool VisibleSpans(const Rect& dst, int width, int height, Span& columns, Span& rows) {
  const std::int64_t dstWidth = std::int64_t{dst.right} - dst.left;
  const std::int64_t dstHeight = std::int64_t{dst.bottom} - dst.top;
  const Rect clip = ClipTo(dst, width, height);
  if (dstWidth <= 0 || dstHeight <= 0 || clip.right <= clip.left || clip.bottom <= clip.top) {
    return false;
  }
  columns = {dst.left, dstWidth, clip.left, clip.right};
  rows = {dst.top, dstHeight, clip.top, clip.bottom};
  return true;
}

// Blends F over D by F's alpha: every channel, alpha included, becomes
// floor(((256 - Fa) * D + Fa * F + 128) / 256); Fa = 255 gives F itself.
// Two channels are worked at once, 16 bits apart: each sum stays below 65536,
// so the lanes never carry into each other. Fa = 0 leaves D as it is by the
// formula itself.
inline std::uint32_t BlendPixel(std::uint32_t d, std::uint32_t f) {
  const std::uint32_t fa = f >> 24;
  const std::uint32_t da = 256 - fa;
  const std::uint32_t redBlue =
      ((d & 0x00FF00FFu) * da + (f & 0x00FF00FFu) * fa + 0x00800080u) >> 8;
  const std::uint32_t alphaGreen =
      ((d >> 8) & 0x00FF00FFu) * da + ((f >> 8) & 0x00FF00FFu) * fa + 0x00800080u;
  const std::uint32_t blended = (redBlue & 0x00FF00FFu) | (alphaGreen & 0xFF00FF00u);
  return fa == 255 ? f : blended;
}

// Blends a row of count watermark pixels over as many sheet pixels.
void BlendRow(std::uint32_t* out, const std::uint32_t* mark, std::size_t count) {
  std::size_t c = 0;
#if defined(__SSE2__)
  // Four pixels at a time, each channel in a 16-bit lane: the formula's sum
  // is at most 255 * 256 + 128, so it never leaves its lane. (Without SSE4.1
  // there is no 32-bit lane multiply, which makes BlendPixel's packing slow.)
  const __m128i zero = _mm_setzero_si128();
  const __m128i k256 = _mm_set1_epi16(256);
  const __m128i k128 = _mm_set1_epi16(128);
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto blendHalf = [&](__m128i d, __m128i f) {
    // Each pixel's alpha (lane 3 of its four) spread over its four lanes.
    const __m128i fa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(f, 0xFF), 0xFF);
    const __m128i sum = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(k256, fa)), _mm_mullo_epi16(f, fa)), k128);
    return _mm_srli_epi16(sum, 8);
  };
  for (; c + 4 <= count; c += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + c));
    const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mark + c));
    const __m128i blended =
        _mm_packus_epi16(blendHalf(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(f, zero)),
                         blendHalf(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(f, zero)));
    const __m128i opaque = _mm_cmpeq_epi32(_mm_and_si128(f, alphaMask), alphaMask);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c),
                     _mm_or_si128(_mm_and_si128(opaque, f), _mm_andnot_si128(opaque, blended)));
  }
#endif
  for (; c < count; ++c) out[c] = BlendPixel(out[c], mark[c]);
}

// A pixel laid over black by its alpha, with alpha 0 for the sheet.
std::uint32_t OverBlack(const Rgba& c) {
  const Rgb shown = LaidOverBlack(c);
  return PackArgb(0, shown.r, shown.g, shown.b);
}

}  // namespace

void Surface32::SetSize(int width, int height) {
  if (width < 0 || height < 0 || width > kMaxBitmapDimension || height > kMaxBitmapDimension) {
    throw GraphicsError("Invalid bitmap size " + std::to_string(width) + " x " +
                        std::to_string(height));
  }
  const std::int64_t pixels = std::int64_t{width} * height;
  if (pixels > kMaxBitmapPixels || pixels * 4 > kMaxBitmapBytes) {
    throw GraphicsError("Bitmap too large");
  }
  try {
    std::vector<std::uint32_t> fresh(static_cast<std::size_t>(pixels));
    pixels_.swap(fresh);
  } catch (const std::bad_alloc&) {
    throw GraphicsError("Out of system resources");
  }
  width_ = width;
  height_ = height;
}

Surface32 Surface32::FromBitmap(const Bitmap& bitmap) {
  Surface32 surface(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint32_t* row = surface.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Rgba c = bitmap.ColorAt(x, y);
      row[x] = PackArgb(c.a, c.r, c.g, c.b);
    }
  }
  return surface;
}

Bitmap Surface32::ToBitmap24() const {
  Bitmap bitmap(width_, height_, PixelFormat::Bpp24);
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* in = Row(y);
    std::uint8_t* out = bitmap.Row(y);
    for (int x = 0; x < width_; ++x, out += 3) {
      out[0] = static_cast<std::uint8_t>(in[x] >> 16);
      out[1] = static_cast<std::uint8_t>(in[x] >> 8);
      out[2] = static_cast<std::uint8_t>(in[x]);
    }
  }
  return bitmap;
}

void Surface32::StretchDraw(const Bitmap& source, const Rect& dst) {
  Span colSpan{}, rowSpan{};
  if (source.Empty() || !VisibleSpans(dst, width_, height_, colSpan, rowSpan)) return;
  const std::vector<int> columns = StretchIndices(source.Width(), colSpan);
  const std::vector<int> rows = StretchIndices(source.Height(), rowSpan);
  const std::size_t count = columns.size();

  if (source.Format() == PixelFormat::Bpp8) {
    // One colour per index; indices beyond the palette are black. Alpha 0.
    std::array<std::uint32_t, 256> colors{};
    const auto& palette = source.Palette();
    const bool sameWidth = source.Width() == colSpan.dstSize;
    const std::size_t firstColumn = static_cast<std::size_t>(colSpan.first - colSpan.dstStart);
    for (std::size_t i = 0; i < palette.size() && i < colors.size(); ++i) {
      colors[i] = PackArgb(0, palette[i].r, palette[i].g, palette[i].b);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::uint32_t* out = Row(rowSpan.first + static_cast<int>(r)) + colSpan.first;
      // An enlarged source row repeats: the row above is the same.
      if (r > 0 && rows[r] == rows[r - 1]) {
        std::copy_n(out - width_, count, out);
        continue;
      }
      const std::uint8_t* from = source.Row(rows[r]);
      if (sameWidth) {
        // Column for column (the mini-images): no index table to go through.
        from += firstColumn;
        for (std::size_t c = 0; c < count; ++c) out[c] = colors[from[c]];
        continue;
      }
      for (std::size_t c = 0; c < count; ++c) out[c] = colors[from[columns[c]]];
    }
    return;
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::uint32_t* out = Row(rowSpan.first + static_cast<int>(r)) + colSpan.first;
    for (std::size_t c = 0; c < count; ++c) {
      out[c] = OverBlack(source.ColorAt(columns[c], rows[r]));
    }
  }
}

void Surface32::DrawBlended(const Surface32& src, const Rect& dst) {
  Span colSpan{}, rowSpan{};
  if (src.Empty() || !VisibleSpans(dst, width_, height_, colSpan, rowSpan)) return;
  const std::vector<int> columns = BlendIndices(src.Width(), colSpan);
  const std::vector<int> rows = BlendIndices(src.Height(), rowSpan);
  const std::size_t count = columns.size();
  // The blend works on contiguous runs: a row of the watermark at its own
  // width is used as it is, any other is first picked into a run.
  const bool sameWidth = src.Width() == colSpan.dstSize;
  const std::size_t firstColumn = static_cast<std::size_t>(colSpan.first - colSpan.dstStart);
  std::vector<std::uint32_t> picked(sameWidth ? 0 : count);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::uint32_t* from = src.Row(rows[r]);
    const std::uint32_t* mark = from + firstColumn;
    if (!sameWidth) {
      for (std::size_t c = 0; c < count; ++c) picked[c] = from[columns[c]];
      mark = picked.data();
    }
    BlendRow(Row(rowSpan.first + static_cast<int>(r)) + colSpan.first, mark, count);
  }
}

std::vector<int> Surface32::BlendSampleIndices(int srcSize, int dstSize) {
  if (srcSize <= 0 || dstSize <= 0) return {};
  return BlendIndices(srcSize, {0, dstSize, 0, dstSize});
}

Surface32 Surface32::Resampled(int width, int height) const {
  Surface32 out;
  if (Empty()) return out;
  out.SetSize(width, height);
  const std::vector<int> columns = BlendIndices(width_, {0, width, 0, width});
  const std::vector<int> rows = BlendIndices(height_, {0, height, 0, height});
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* from = Row(rows[static_cast<std::size_t>(y)]);
    std::uint32_t* to = out.Row(y);
    for (int x = 0; x < width; ++x) to[x] = from[columns[static_cast<std::size_t>(x)]];
  }
  return out;
}

}  // namespace dyeloom
