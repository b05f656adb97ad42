#include "preview/Sheet.h"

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

constexpr int kSheetHeight = 190;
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
  Bitmap view = portrait;
  if (portrait.Format() == PixelFormat::Bpp32) {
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
  const std::unique_ptr<Bitmap> picture = PictureRegistry::Instance().LoadFromFile(customPath);
  if (!picture) return {};
  return Surface32::FromBitmap(*picture);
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
  Surface32 sheet(SheetWidth(request.codes), kSheetHeight);

  // Every view is recoloured from the portrait itself, so no recolouring
  // reaches another view. The large view recoloured by a field's code is that
  // field's view, so each code is decoded once.
  std::array<Bitmap, 6> views;
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (!request.codes[i].empty()) {
      views[i] = RecolouredView(tables, portrait, request.codes[i], remappable);
    }
  }
  const bool largeRecoloured =
      request.largeRemap >= 1 && request.largeRemap <= 6 &&
      !request.codes[static_cast<std::size_t>(request.largeRemap - 1)].empty();
  if (largeRecoloured) {
    sheet.StretchDraw(views[static_cast<std::size_t>(request.largeRemap - 1)], kLargeRect);
  } else if (remappable) {
    // Without a code a remappable frame still shows in its own shades.
    sheet.StretchDraw(RecolouredView(tables, portrait, "", remappable), kLargeRect);
  } else {
    sheet.StretchDraw(portrait, kLargeRect);
  }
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

}  // namespace dyeloom
