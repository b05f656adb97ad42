/*
 * Chooses the window's font by asking the font database whether the preferred family is installed.
 */
#include "app/AppFont.h"

#include <QFontDatabase>

namespace dyeloom::app {

QFont WindowFont() {
  const QString tahoma = QStringLiteral("Tahoma");
  if (QFontDatabase::hasFamily(tahoma)) return QFont(tahoma, 8);
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setStyleHint(QFont::SansSerif);
  // At 96 dpi, 8 pt is 8 * 96 / 72 = 10.67, so about 11 pixels.
  font.setPixelSize(11);
  return font;
}

}  // namespace dyeloom::app
