#include "app/QtConvert.h"

#include <algorithm>
#include <cstring>

#include "graphics/Bitmap.h"
#include "graphics/Surface32.h"

namespace dyeloom::app {

namespace {

QImage IndexedToQImage(const Bitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_Indexed8);
  if (image.isNull()) return {};
  // Every index must have an entry: the ones the palette lacks show black.
  QList<QRgb> colors(256, qRgb(0, 0, 0));
  const auto& palette = bitmap.Palette();
  for (std::size_t i = 0; i < std::min<std::size_t>(palette.size(), 256); ++i) {
    colors[static_cast<qsizetype>(i)] = qRgb(palette[i].r, palette[i].g, palette[i].b);
  }
  image.setColorTable(colors);
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::copy_n(bitmap.Row(y), bitmap.Width(), image.scanLine(y));
  }
  return image;
}

QImage AnyDepthToQImage(const Bitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Rgba c = bitmap.ColorAt(x, y);
      line[x] = qRgba(c.r, c.g, c.b, c.a);
    }
  }
  return image;
}

}  // namespace

QImage BitmapToQImage(const Bitmap& bitmap) {
  if (bitmap.Empty()) return {};
  if (bitmap.Format() == PixelFormat::Bpp8) return IndexedToQImage(bitmap);
  return AnyDepthToQImage(bitmap);
}

QImage SurfaceToQImage(const Surface32& surface) {
  if (surface.Empty()) return {};
  QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < surface.Height(); ++y) {
    const std::uint32_t* source = surface.Row(y);
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Both hold 0xAARRGGBB; the display format wants the top byte opaque.
    for (int x = 0; x < surface.Width(); ++x) line[x] = source[x] | 0xFF000000u;
  }
  return image;
}

QString BytesToFieldText(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string FieldTextToBytes(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // By code point, so a character outside the basic plane is still one byte.
  for (const char32_t c : text.toUcs4()) {
    bytes.push_back(CodeByteOf(c));
  }
  return bytes;
}

// Not QFile::encodeName: on Windows that is the ANSI code page, which holds
// few of the names a player may use.
std::string ToLocalFileName(const QString& fileName) { return fileName.toUtf8().toStdString(); }

QString FromLocalText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect ChangedRect(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.format() != b.format()) return b.rect();
  const int depth = b.depth();
  // The pixels only: the padding at a line's end may hold anything.
  const auto bytes =
      (static_cast<std::size_t>(b.width()) * static_cast<std::size_t>(depth) + 7) / 8;
  int top = -1, bottom = -1, left = b.width(), right = -1;
  for (int y = 0; y < b.height(); ++y) {
    const uchar* ra = a.constScanLine(y);
    const uchar* rb = b.constScanLine(y);
    if (std::memcmp(ra, rb, bytes) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    if (depth != 32) {  // only the sheets and portraits shown are 32-bit
      left = 0;
      right = b.width() - 1;
      continue;
    }
    const auto* pa = reinterpret_cast<const quint32*>(ra);
    const auto* pb = reinterpret_cast<const quint32*>(rb);
    for (int x = 0; x < b.width(); ++x) {
      if (pa[x] == pb[x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (top < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace dyeloom::app
