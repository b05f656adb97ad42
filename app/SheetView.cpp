#include "app/SheetView.h"

#include <QPainter>
#include <utility>

#include "app/FocusRing.h"
#include "app/QtConvert.h"

namespace dyeloom::app {

namespace {

// The focus frame's ring stands kFocusGap pixels clear of the sheet, so
// that it never touches a sheet pixel at any display scale.
constexpr int kFocusGap = 1;
constexpr int kFocusMargin = kFocusGap + kFocusRingWidth;

class FocusFrame : public QWidget {
 public:
  explicit FocusFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

  // What the ring goes round, in this widget's coordinates.
  void SetAround(const QRect& around) {
    if (around == around_) return;
    around_ = around;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    PaintFocusRing(painter,
                   around_.adjusted(-kFocusMargin, -kFocusMargin, kFocusMargin, kFocusMargin),
                   palette());
  }

 private:
  QRect around_;
};

}  // namespace

SheetView::SheetView(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  setFocusPolicy(Qt::StrongFocus);
  if (parent != nullptr) {
    focusFrame_ = new FocusFrame(parent);
    focusFrame_->stackUnder(this);
  }
}

void SheetView::SetPicture(Surface32 sheet) {
  QImage shown = SurfaceToQImage(sheet);
  sheet_ = std::move(sheet);
  shown_ = std::move(shown);
  update();
  PlaceFocusFrame();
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
  PlaceFocusFrame();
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
  // No focus rectangle here: styles tint the whole view with it.
}

void SheetView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  PlaceFocusFrame();
}

void SheetView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  PlaceFocusFrame();
}

void SheetView::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  PlaceFocusFrame();
}

void SheetView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceFocusFrame();
}

void SheetView::PlaceFocusFrame() {
  auto* frame = static_cast<FocusFrame*>(focusFrame_);
  if (frame == nullptr) return;
  const QSize covered = shown_.isNull() ? size() : shown_.size().boundedTo(size());
  frame->setGeometry(geometry().adjusted(-kFocusMargin, -kFocusMargin, kFocusMargin, kFocusMargin));
  frame->SetAround(QRect(QPoint(kFocusMargin, kFocusMargin), covered));
  frame->setVisible(hasFocus());
}

}  // namespace dyeloom::app
