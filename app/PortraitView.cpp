#include "app/PortraitView.h"

#include <QPainter>
#include <utility>

#include "app/QtConvert.h"

namespace dyeloom::app {

PortraitView::PortraitView(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
}

void PortraitView::SetPicture(std::unique_ptr<Bitmap> picture) {
  QImage shown = picture ? BitmapToQImage(*picture) : QImage();
  SetPicture(std::move(picture), std::move(shown));
}

void PortraitView::SetPicture(std::unique_ptr<Bitmap> picture, QImage shown) {
  picture_ = std::move(picture);
  SetShownImage(picture_ ? std::move(shown) : QImage());
}

void PortraitView::SetShownImage(QImage shown) {
  shown_ = std::move(shown);
  update();
  // A new picture or another frame of it.
  emit PictureChanged();
}

void PortraitView::ShowMoment(QImage shown) {
  QRect changed = ChangedRect(shown_, shown);
  shown_ = std::move(shown);
  if (changed.isEmpty() || shown_.isNull()) return;
  // The image is stretched over the view: redraw the view pixels the
  // changed image pixels cover, a pixel more on each side for rounding.
  const double sx = static_cast<double>(width()) / shown_.width();
  const double sy = static_cast<double>(height()) / shown_.height();
  changed = QRect(
      QPoint(static_cast<int>(changed.left() * sx) - 1, static_cast<int>(changed.top() * sy) - 1),
      QPoint(static_cast<int>((changed.right() + 1) * sx) + 1,
             static_cast<int>((changed.bottom() + 1) * sy) + 1));
  update(changed.intersected(rect()));
}

void PortraitView::Clear() { SetPicture(nullptr); }

void PortraitView::paintEvent(QPaintEvent*) {
  if (shown_.isNull()) return;
  QPainter painter(this);
  // Whole pixels, no smoothing: the portrait's own pixels are what matter.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(rect(), shown_);
}

}  // namespace dyeloom::app
