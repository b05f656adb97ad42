#pragma once
// The one boundary between the core's types and Qt's: pictures, field texts
// and file names cross it only through these functions.
#include <QImage>
#include <QRect>
#include <QString>
#include <string>
#include <string_view>

#include "recolor/CodeText.h"

namespace dyeloom {
class Bitmap;
class Surface32;
}  // namespace dyeloom

namespace dyeloom::app {

// A picture for display. An 8-bit bitmap keeps its indices over its own
// palette (indices beyond the palette show black); other depths become
// 32-bit colour with their alpha. An empty bitmap gives a null image.
QImage BitmapToQImage(const Bitmap& bitmap);

// The sheet's colours for display; its alpha plays no part on screen.
QImage SurfaceToQImage(const Surface32& surface);

// Colour codes are 8-bit text: one character per byte, shown as Latin-1.
// A character beyond Latin-1 becomes kUnmappableCodeByte (recolor/CodeText.h),
// which selects no colour, as on the command line.
using dyeloom::kUnmappableCodeByte;
QString BytesToFieldText(std::string_view bytes);
std::string FieldTextToBytes(const QString& text);

// The remap table's names (categories, colours) are 8-bit text as well.
inline QString TableText(std::string_view text) { return BytesToFieldText(text); }

// File names as the core opens them, and back, as well as messages that may
// contain such names: UTF-8 on every system. On Windows the core opens names
// through wide-character calls, so no name depends on the code page.
std::string ToLocalFileName(const QString& fileName);
QString FromLocalText(std::string_view text);

// The smallest rectangle holding every pixel that differs between two
// images; all of b when their sizes or formats differ, empty when none does.
QRect ChangedRect(const QImage& a, const QImage& b);

}  // namespace dyeloom::app
