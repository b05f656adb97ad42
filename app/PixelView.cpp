#include "app/PixelView.h"

#include <QPainter>
#include <utility>

#include "app/QtConvert.h"

namespace dyeloom::app {

PixelView::PixelView(int zoom, QWidget* parent) : QWidget(parent), zoom_(zoom) {
  if (zoom_ > 0) setFixedSize(0, 0);
}

void PixelView::SetImage(QImage image) {
  image_ = std::move(image);
  if (zoom_ > 0) setFixedSize(image_.size() * zoom_);
  update();
}

void PixelView::ShowChanged(QImage image) {
  QRect changed = ChangedRect(image_, image);
  if (image.size() != image_.size()) return SetImage(std::move(image));
  image_ = std::move(image);
  if (changed.isEmpty() || image_.isNull()) return;
  // The picture is stretched over the view: redraw the view pixels the
  // changed picture pixels cover, a pixel more on each side for rounding.
  const double sx = static_cast<double>(width()) / image_.width();
  const double sy = static_cast<double>(height()) / image_.height();
  changed = QRect(
      QPoint(static_cast<int>(changed.left() * sx) - 1, static_cast<int>(changed.top() * sy) - 1),
      QPoint(static_cast<int>((changed.right() + 1) * sx) + 1,
             static_cast<int>((changed.bottom() + 1) * sy) + 1));
  update(changed.intersected(rect()));
}

void PixelView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  // Whole pixels, no smoothing: the picture's own pixels are what matter.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(rect(), image_);
}

}  // namespace dyeloom::app
