#include "app/SheetView.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <utility>

#include "app/QtConvert.h"

namespace dyeloom::app {

SheetView::SheetView(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  setFocusPolicy(Qt::StrongFocus);
}

void SheetView::SetPicture(Surface32 sheet) {
  QImage shown = SurfaceToQImage(sheet);
  sheet_ = std::move(sheet);
  shown_ = std::move(shown);
  update();
  emit PictureChanged();
}

void SheetView::ShowMoment(Surface32 sheet) {
  QImage shown = SurfaceToQImage(sheet);
  const QRect changed = ChangedRect(shown_, shown);
  sheet_ = std::move(sheet);
  shown_ = std::move(shown);
  if (!changed.isEmpty()) update(changed);
}

void SheetView::Clear() {
  sheet_.reset();
  shown_ = {};
  update();
  emit PictureChanged();
}

void SheetView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!shown_.isNull()) {
    // One sheet pixel per logical pixel; at a display scale of 1.25, 1.5 or
    // 2 the painter enlarges it to whole screen pixels without blending.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPoint(0, 0), shown_);  // clipped to the view by the widget
  }
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

}  // namespace dyeloom::app
