#include "app/SheetView.h"

#include <QPainter>
#include <utility>

#include "app/QtConvert.h"

namespace dyeloom::app {

SheetView::SheetView(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
}

void SheetView::SetPicture(Surface32 sheet) {
  QImage shown = SurfaceToQImage(sheet);
  sheet_ = std::move(sheet);
  shown_ = std::move(shown);
  update();
}

void SheetView::Clear() {
  sheet_.reset();
  shown_ = {};
  update();
}

void SheetView::paintEvent(QPaintEvent*) {
  if (shown_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), shown_);  // clipped to the view by the widget
}

}  // namespace dyeloom::app
