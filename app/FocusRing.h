#pragma once
// The keyboard focus as the window's picture views show it: a solid ring in
// the palette's highlight colour, never a tint over the picture.
#include <QPainter>
#include <QPalette>
#include <QRect>

namespace dyeloom::app {

inline constexpr int kFocusRingWidth = 2;

// Paints the ring along the inside of `outer`.
inline void PaintFocusRing(QPainter& painter, const QRect& outer, const QPalette& palette) {
  const QColor colour = palette.color(QPalette::Highlight);
  const int w = kFocusRingWidth;
  painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), w), colour);
  painter.fillRect(QRect(outer.left(), outer.bottom() - w + 1, outer.width(), w), colour);
  painter.fillRect(QRect(outer.left(), outer.top(), w, outer.height()), colour);
  painter.fillRect(QRect(outer.right() - w + 1, outer.top(), w, outer.height()), colour);
}

}  // namespace dyeloom::app
