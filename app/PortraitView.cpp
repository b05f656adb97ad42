#include "app/PortraitView.h"

#include <utility>

#include "app/QtConvert.h"

namespace dyeloom::app {

PortraitView::PortraitView(const QString& objectName, QWidget* parent) : PixelView(0, parent) {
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
  SetImage(std::move(shown));
  // A new picture or another frame of it.
  emit PictureChanged();
}

void PortraitView::ShowMoment(QImage shown) { ShowChanged(std::move(shown)); }

void PortraitView::Clear() { SetPicture(nullptr); }

}  // namespace dyeloom::app
