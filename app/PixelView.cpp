#include "app/PixelView.h"

#include <QPainter>
#include <utility>

namespace dyeloom::app {

PixelView::PixelView(int zoom, QWidget* parent) : QWidget(parent), zoom_(zoom) {
  if (zoom_ > 0) setFixedSize(0, 0);
}

void PixelView::SetImage(QImage image) {
  image_ = std::move(image);
  if (zoom_ > 0) setFixedSize(image_.size() * zoom_);
  update();
}

void PixelView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  // Whole pixels, no smoothing: the picture's own pixels are what matter.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(rect(), image_);
}

}  // namespace dyeloom::app
