#pragma once
// Portraits whose frames are each one flat, opaque colour and not marked
// remappable: every view of such a frame (the Portrait panel, the sheet's
// large view and each mini-image, under any code) is that colour, so what
// the window should show is known pixel by pixel without asking the core
// that draws it. A watermark of one colour blends into the large view by a
// known formula.
#include <QImage>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/AnimationProgram.h"
#include "graphics/Bitmap.h"
#include "graphics/Surface32.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"

namespace dyeloom::test {

// 0xRRGGBB.
using FlatColour = std::uint32_t;

inline Bitmap FlatFrame(FlatColour colour, int width = 95, int height = 95) {
  Bitmap frame(width, height, PixelFormat::Bpp32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = frame.Row(y) + 4 * x;
      p[0] = static_cast<std::uint8_t>(colour >> 16);
      p[1] = static_cast<std::uint8_t>(colour >> 8);
      p[2] = static_cast<std::uint8_t>(colour);
      p[3] = 255;
    }
  }
  return frame;
}

// A FOX5 portrait of one frame per colour, playing `program` (none: no
// program at all). Its sprites are portrait pictures without remap data.
inline std::string FlatFox5(const std::vector<FlatColour>& colours,
                            std::optional<AnimationProgram> program) {
  std::vector<Fox5Image> images;
  for (FlatColour colour : colours) images.push_back(Fox5ImageFromBitmap(FlatFrame(colour)));
  Fox5File file = MakeFox5Portrait(std::move(images), 0x10);
  file.objects[0].shapes[0].program = std::move(program);
  return EncodeFox5(file);
}

// A watermark of one colour at one alpha all over, as PNG bytes; alpha 0
// leaves every view as it is.
inline std::string FlatWatermarkPng(FlatColour colour, unsigned alpha) {
  Bitmap mark(40, 30, PixelFormat::Bpp32);
  for (int y = 0; y < mark.Height(); ++y) {
    for (int x = 0; x < mark.Width(); ++x) {
      std::uint8_t* p = mark.Row(y) + 4 * x;
      p[0] = static_cast<std::uint8_t>(colour >> 16);
      p[1] = static_cast<std::uint8_t>(colour >> 8);
      p[2] = static_cast<std::uint8_t>(colour);
      p[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return EncodePng(mark);
}

// A view's colour under a watermark of `mark` at `alpha`: per channel
// ((256 - alpha) x view + alpha x mark + 128) >> 8.
inline FlatColour Blend(FlatColour view, FlatColour mark, unsigned alpha) {
  FlatColour out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned d = (view >> shift) & 0xFFu;
    const unsigned c = (mark >> shift) & 0xFFu;
    out |= (((256 - alpha) * d + alpha * c + 128) >> 8) << shift;
  }
  return out;
}

// Where an image (its colours; alpha left out) differs from the colours a
// function of (x, y) gives; empty when it does not, or a size that differs.
template <typename Expected>
QString WhereNot(const QImage& image, int width, int height, Expected expected) {
  if (image.width() != width || image.height() != height) {
    return QStringLiteral("%1 x %2, not %3 x %4")
        .arg(image.width())
        .arg(image.height())
        .arg(width)
        .arg(height);
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const FlatColour shown = rgb.pixel(x, y) & 0xFFFFFFu;
      const FlatColour wanted = expected(x, y);
      if (shown != wanted) {
        return QStringLiteral("(%1, %2) is %3, not %4")
            .arg(x)
            .arg(y)
            .arg(shown, 6, 16, QLatin1Char('0'))
            .arg(wanted, 6, 16, QLatin1Char('0'));
      }
    }
  }
  return {};
}

// Where the Portrait panel's image is not a 95 x 95 portrait of one colour.
inline QString PanelNot(const QImage& panel, FlatColour colour) {
  return WhereNot(panel, 95, 95, [colour](int, int) { return colour; });
}

// Where a sheet is not the sheet of a flat frame for codes in the fields
// marked: the large view (190 x 190 on the left) in `large`, each field's
// mini-image (95 x 95; fields 1 to 3 along the top, 4 to 6 below them) in
// `mini`, black where no field has a code, the sheet as wide as the columns
// in use.
inline QString SheetNot(const QImage& sheet, const std::array<bool, 6>& fields, FlatColour large,
                        FlatColour mini) {
  int columns = 1;
  for (int field = 0; field < 6; ++field) {
    if (fields[static_cast<std::size_t>(field)]) columns = std::max(columns, field % 3 + 1);
  }
  return WhereNot(sheet, 190 + 95 * columns, 190, [&](int x, int y) -> FlatColour {
    if (x < 190) return large;
    const int field = (x - 190) / 95 + 3 * (y / 95);
    return fields[static_cast<std::size_t>(field)] ? mini : 0;
  });
}

}  // namespace dyeloom::test
