/*
 * Paints a bevel along the panel's edge and then the caption in the middle, taking each colour
 * from the palette.
 */
#include "app/CaptionPanel.h"

#include <QPainter>

namespace dyeloom::app {

CaptionPanel::CaptionPanel(const QString& objectName, const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {
  setObjectName(objectName);
}

void CaptionPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  // A one-pixel raised bevel: light top and left, shadow bottom and right.
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  painter.setPen(palette().color(QPalette::Dark));
  // Drawn after the light edges, so the shadow covers the two corners they share, bottom left and
  // top right.
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
  // The bevel is already painted here, so a panel without a caption still gets its edge.
  if (caption_.isEmpty()) return;
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(r, Qt::AlignCenter, caption_);
}

}  // namespace dyeloom::app
