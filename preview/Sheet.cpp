#include "preview/Sheet.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/FileIo.h"
#include "graphics/Bitmap.h"
#include "graphics/FileExtension.h"
#include "graphics/ImageReaders.h"
#include "graphics/Limits.h"
#include "graphics/PictureRegistry.h"
#include "recolor/Recolor.h"
#include "recolor/Shading.h"
#include "resources/Resources.h"

namespace dyeloom {
namespace {

constexpr int kLargeSize = 190;
constexpr int kMiniSize = 95;
constexpr Rect kLargeRect{0, 0, kLargeSize, kLargeSize};

// The portrait as one view shows it, recoloured by the code. Recolouring an
// 8-bit portrait changes only which colour each pixel value shows, so the
// copy's 256 palette entries are rewritten instead of its pixels: stretched,
// both give the same colours, an index beyond the palette showing black
// either way. A remappable 32-bit frame is shaded even without a code.
Bitmap RecolouredView(const TQuarnINIv2& tables, const Bitmap& portrait, const std::string& code,
                      bool remappable) {
  Bitmap view = ViewCopy(portrait);
  if (view.Format() == PixelFormat::Bpp32) {
    RecolourPortrait(tables, view, code, remappable);
    return view;
  }
  if (code.empty() || portrait.Format() != PixelFormat::Bpp8) return view;
  const auto lookup = RemapLookup(tables, code);
  const std::vector<Rgb>& colours = portrait.Palette();
  std::vector<Rgb> shown(256);
  for (std::size_t value = 0; value < shown.size(); ++value) {
    const std::size_t index = lookup[value];
    if (index < colours.size()) shown[value] = colours[index];
  }
  view.Palette() = std::move(shown);
  return view;
}

// The watermark only ever shows at the large view's size; the mini-images
// take every second of those samples. So a picture larger than the large
// view can be reduced to the samples that view takes, and the sheet comes out
// exactly the same.
std::vector<int> WatermarkSamples(int size) {
  if (size > kLargeSize) return Surface32::BlendSampleIndices(size, kLargeSize);
  std::vector<int> all(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) all[static_cast<std::size_t>(i)] = i;
  return all;
}

bool LargeRecoloured(const SheetRequest& request) {
  return request.largeRemap >= 1 && request.largeRemap <= 6 &&
         !request.codes[static_cast<std::size_t>(request.largeRemap - 1)].empty();
}

// Draws the sheet from its views: views[k - 1] is field k's (those with a
// code), `large` the large view, or null when it is that of the field
// request.largeRemap names.
Surface32 DrawSheet(const SheetRequest& request, const std::array<Bitmap, 6>& views,
                    const Bitmap* large, const Surface32& watermark) {
  Surface32 sheet(SheetWidth(request.codes), kSheetHeight);
  if (large == nullptr) large = &views[static_cast<std::size_t>(request.largeRemap - 1)];
  sheet.StretchDraw(*large, kLargeRect);
  sheet.DrawBlended(watermark, kLargeRect);

  // The watermark at mini-image size is the same for every mini-image.
  const Surface32 miniMark =
      request.watermarkMinis ? watermark.Resampled(kMiniSize, kMiniSize) : Surface32();
  for (int field = 1; field <= 6; ++field) {
    if (request.codes[static_cast<std::size_t>(field - 1)].empty()) continue;
    const Rect rect = MiniImageRect(field);
    sheet.StretchDraw(views[static_cast<std::size_t>(field - 1)], rect);
    if (request.watermarkMinis) sheet.DrawBlended(miniMark, rect);
  }
  return sheet;
}

// A layer that draws something: one that holds a frame with an image.
bool Drawn(const Bitmap* layer) { return layer != nullptr && !layer->Frames().empty; }

// The frame a layered portrait shows when it is exactly one frame at full
// opacity, the portrait's size; else null. An empty frame draws nothing.
const Bitmap* OnlyFrame(const LayeredPortrait& portrait) {
  const Bitmap* only = nullptr;
  for (const Bitmap* layer : portrait.layers) {
    if (!Drawn(layer)) continue;
    if (only != nullptr) return nullptr;
    only = layer;
  }
  if (only == nullptr || portrait.opacity < 255) return nullptr;
  if (only->Width() != portrait.width || only->Height() != portrait.height) return nullptr;
  return only;
}

// c over d by alpha a, per channel, in 0x00RRGGBB pixels: c when a = 255, d
// when a = 0, else ((256 - a) x d + a x c + 128) >> 8.
std::uint32_t Over(std::uint32_t d, std::uint32_t c, unsigned a) {
  if (a == 255) return c;
  if (a == 0) return d;
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned dc = (d >> shift) & 0xFFu;
    const unsigned cc = (c >> shift) & 0xFFu;
    out |= (((256 - a) * dc + a * cc + 128) >> 8) << shift;
  }
  return out;
}

bool Indexed(PixelFormat format) {
  return format == PixelFormat::Bpp1 || format == PixelFormat::Bpp4 || format == PixelFormat::Bpp8;
}

// Lays one recoloured layer over the picture so far (0x00RRGGBB, width x
// height). The lowest layer is laid over black as a frame alone is drawn;
// above it an indexed layer's index 0 lets what is below show through.
void LayOver(std::vector<std::uint32_t>& shown, int width, int height, const Bitmap& layer,
             bool lowest) {
  const int w = std::min(width, layer.Width());
  const int h = std::min(height, layer.Height());
  const bool indexed = Indexed(layer.Format());
  std::array<std::uint32_t, 256> colours{};
  if (layer.Format() == PixelFormat::Bpp8) {
    const auto& palette = layer.Palette();
    for (std::size_t i = 0; i < palette.size() && i < colours.size(); ++i) {
      colours[i] = PackArgb(0, palette[i].r, palette[i].g, palette[i].b);
    }
  }
  for (int y = 0; y < h; ++y) {
    std::uint32_t* out = shown.data() + static_cast<std::size_t>(y) * width;
    const std::uint8_t* from = layer.Row(y);
    if (layer.Format() == PixelFormat::Bpp8) {
      for (int x = 0; x < w; ++x) {
        if (lowest || from[x] != 0) out[x] = colours[from[x]];
      }
      continue;
    }
    if (layer.Format() == PixelFormat::Bpp32) {
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = from + std::size_t{4} * static_cast<std::size_t>(x);
        out[x] = Over(out[x], PackArgb(0, p[0], p[1], p[2]), p[3]);
      }
      continue;
    }
    for (int x = 0; x < w; ++x) {
      if (!lowest && indexed && layer.IndexAt(x, y) == 0) continue;
      const Rgba c = layer.ColorAt(x, y);
      out[x] = Over(out[x], PackArgb(0, c.r, c.g, c.b), c.a);
    }
  }
}

// One view of a layered portrait at the portrait's size, each layer
// recoloured by the code as a frame alone is, as an opaque 32-bit bitmap.
Bitmap ComposedView(const TQuarnINIv2& tables, const LayeredPortrait& portrait,
                    const std::string& code) {
  int width = portrait.width;
  int height = portrait.height;
  for (const Bitmap* layer : portrait.layers) {
    if (layer != nullptr && (width <= 0 || height <= 0)) {
      width = layer->Width();
      height = layer->Height();
    }
  }
  width = std::max(width, 0);
  height = std::max(height, 0);
  Bitmap view(width, height, PixelFormat::Bpp32);
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * height);
  bool lowest = true;
  for (const Bitmap* layer : portrait.layers) {
    if (!Drawn(layer)) continue;
    LayOver(shown, width, height, RecolouredView(tables, *layer, code, layer->Remappable()),
            lowest);
    lowest = false;
  }
  const unsigned a = static_cast<unsigned>(std::clamp(portrait.opacity, 0, 255));
  const auto faded = [a](std::uint32_t c, int shift) {
    const unsigned v = (c >> shift) & 0xFFu;
    return static_cast<std::uint8_t>(a == 255 ? v : (v * a + 127) / 255);
  };
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = view.Row(y);
    const std::uint32_t* from = shown.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = row + std::size_t{4} * static_cast<std::size_t>(x);
      p[0] = faded(from[x], 16);
      p[1] = faded(from[x], 8);
      p[2] = faded(from[x], 0);
      p[3] = 255;
    }
  }
  return view;
}

// A reader may give no picture: no watermark then.
Surface32 WatermarkOf(const Bitmap* picture) {
  if (picture == nullptr) return {};
  return Surface32::FromBitmap(*picture);
}

}  // namespace

int SheetWidth(const std::array<std::string, 6>& codes) {
  // Field k sits in column (k - 1) % 3, so fields 3 and 6 need all three.
  int columns = 1;
  if (!codes[2].empty() || !codes[5].empty()) {
    columns = 3;
  } else if (!codes[1].empty() || !codes[4].empty()) {
    columns = 2;
  }
  return kLargeSize + kMiniSize * columns;
}

Rect MiniImageRect(int field) {
  if (field < 1 || field > 6) return {};
  const int column = (field - 1) % 3;
  const int row = (field - 1) / 3;
  const int left = kLargeSize + kMiniSize * column;
  const int top = kMiniSize * row;
  return {left, top, left + kMiniSize, top + kMiniSize};
}

const Surface32& BuiltInWatermark() {
  static const Surface32 mark =
      Surface32::FromBitmap(ReadPng(resources::AsText(resources::Watermark())));
  return mark;
}

Surface32 LoadWatermark(const std::string& customPath) {
  if (customPath.empty()) return BuiltInWatermark();
  // A PNG too large to hold whole is reduced while it is read, row by row.
  if (ToLowerAscii(PictureExtension(customPath)) == "png") {
    if (const auto size = ReadPngDimensions(ReadFilePrefix(customPath, 24))) {
      const std::int64_t pixels = std::int64_t{size->width} * size->height;
      if (pixels > kMaxBitmapPixels || pixels * 4 > kMaxBitmapBytes) {
        return ReadPngFileSampled(customPath, &WatermarkSamples, &WatermarkSamples);
      }
    }
  }
  return WatermarkOf(PictureRegistry::Instance().LoadFromFile(customPath).get());
}

Surface32 WatermarkFromBytes(const std::string& fileName, std::string_view bytes) {
  return WatermarkOf(PictureRegistry::Instance().LoadFromBytes(fileName, bytes).get());
}

Bitmap ViewCopy(const Bitmap& portrait) {
  if (!portrait.Frames().empty) return portrait;
  return Bitmap(portrait.Width(), portrait.Height(), PixelFormat::Bpp32);
}

Surface32 PortraitPreview(const TQuarnINIv2& tables, const Bitmap& portrait) {
  Surface32 shown(portrait.Width(), portrait.Height());
  shown.StretchDraw(RecolouredView(tables, portrait, "", portrait.Remappable()),
                    {0, 0, portrait.Width(), portrait.Height()});
  return shown;
}

Surface32 ComposeSheet(const TQuarnINIv2& tables, const Bitmap& portrait,
                       const SheetRequest& request, const Surface32& watermark) {
  return ComposeSheet(tables, portrait, request, watermark, portrait.Remappable());
}

Surface32 ComposeSheet(const TQuarnINIv2& tables, const Bitmap& portrait,
                       const SheetRequest& request, const Surface32& watermark, bool remappable) {
  // Every view is recoloured from the portrait itself, so no recolouring
  // reaches another view. The large view recoloured by a field's code is that
  // field's view, so each code is decoded once.
  std::array<Bitmap, 6> views;
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (!request.codes[i].empty()) {
      views[i] = RecolouredView(tables, portrait, request.codes[i], remappable);
    }
  }
  if (LargeRecoloured(request)) return DrawSheet(request, views, nullptr, watermark);
  // Without a code a remappable frame still shows in its own shades, and an
  // empty frame as nothing.
  if (remappable || portrait.Frames().empty) {
    const Bitmap large = RecolouredView(tables, portrait, "", remappable);
    return DrawSheet(request, views, &large, watermark);
  }
  return DrawSheet(request, views, &portrait, watermark);
}

Surface32 PortraitPreview(const TQuarnINIv2& tables, const LayeredPortrait& portrait) {
  if (const Bitmap* alone = OnlyFrame(portrait)) return PortraitPreview(tables, *alone);
  const Bitmap view = ComposedView(tables, portrait, "");
  Surface32 shown(view.Width(), view.Height());
  shown.StretchDraw(view, {0, 0, view.Width(), view.Height()});
  return shown;
}

Surface32 ComposeSheet(const TQuarnINIv2& tables, const LayeredPortrait& portrait,
                       const SheetRequest& request, const Surface32& watermark) {
  // One frame alone takes the still frame's own, faster path.
  if (const Bitmap* alone = OnlyFrame(portrait)) {
    return ComposeSheet(tables, *alone, request, watermark);
  }
  std::array<Bitmap, 6> views;
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (!request.codes[i].empty()) views[i] = ComposedView(tables, portrait, request.codes[i]);
  }
  if (LargeRecoloured(request)) return DrawSheet(request, views, nullptr, watermark);
  const Bitmap large = ComposedView(tables, portrait, "");
  return DrawSheet(request, views, &large, watermark);
}

}  // namespace dyeloom
