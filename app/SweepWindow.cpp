/*
 * Shows a finished color sweep as one image in a scrolling dialog, with a child widget over the
 * cell of each colour to give it a name, keyboard focus and a menu. A context menu request or
 * Enter on a child goes to OfferColor, which notes the colour and opens the one menu they share.
 * The action chosen there emits UseColor with field and colour, and the window passes it on as
 * UseColorInField. The window keeps the sheet itself for saving, apart from the image the view
 * paints.
 */
#include "app/SweepWindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "app/ErrorReport.h"
#include "app/FileDialog.h"
#include "app/FocusRing.h"
#include "app/QtConvert.h"
#include "preview/PreviewFile.h"
#include "preview/Sweep.h"

namespace dyeloom::app {

namespace {

// One colour's view over its cell of the sheet: it paints nothing of the
// sheet itself, only a frame while it has the focus, and offers its colour
// on a context menu or Enter.
class SweepColorView : public QWidget {
 public:
  SweepColorView(int index, const QString& name, SweepView* sheet)
      : QWidget(sheet), index_(index), sheet_(sheet) {
    setObjectName(QStringLiteral("SweepColor%1").arg(index));
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(name);
    setAccessibleName(name);
    setAccessibleDescription(
        QStringLiteral("Enter or the context menu puts this color into a colorcode field"));
    // The child's place comes from SweepViewRect, while SweepView::ViewNameAt finds cells by
    // division; the two must agree on the grid, or names and menus would belong to different
    // cells.
    const Rect cell = SweepViewRect(index);
    setGeometry(cell.left, cell.top, cell.Width(), cell.Height());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // QWidget repaints on a change of focus by itself, so the ring comes and goes without further
    // code.
    if (!hasFocus()) return;
    // The views touch each other, so the ring lies just inside the cell.
    QPainter painter(this);
    PaintFocusRing(painter, rect(), palette());
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    sheet_->OfferColor(index_, event->globalPos());
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Return is the main key, Enter the one on the keypad. Other keys go to the base class, which
    // passes them up, so Escape still closes the dialog. These two stop here; otherwise the dialog
    // would press its default button, Save.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
      QWidget::keyPressEvent(event);
      return;
    }
    // A key press has no pointer position, so the menu opens at the middle of the cell.
    sheet_->OfferColor(index_, mapToGlobal(rect().center()));
  }

 private:
  int index_;
  SweepView* sheet_;
};

}  // namespace

SweepView::SweepView(QImage shown, QStringList viewNames, QWidget* parent)
    : QWidget(parent), shown_(std::move(shown)), viewNames_(std::move(viewNames)) {
  setObjectName(QStringLiteral("SweepView"));
  // Reads the member, as the parameter has been moved from.
  setFixedSize(shown_.size());
  // Created in colour order, so Tab visits the colours in that order.
  for (int index = 0; index < viewNames_.size(); ++index) {
    colorViews_.push_back(new SweepColorView(index, viewNames_[index], this));
  }
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("SweepColorMenu"));
  for (int field = 1; field <= 6; ++field) {
    QAction* use = menu_->addAction(QStringLiteral("Use in Portrait #%1 Colorcode").arg(field));
    use->setObjectName(QStringLiteral("UseInField%1").arg(field));
    // The field is captured by value when the menu is built, but offered_ is read when the action
    // fires, so one menu serves all colours. While no colour has been offered it is -1 and nothing
    // is emitted.
    connect(use, &QAction::triggered, this, [this, field] {
      if (offered_ >= 0) emit UseColor(field, offered_);
    });
  }
}

QWidget* SweepView::ColorView(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= colorViews_.size()) return nullptr;
  return colorViews_[static_cast<std::size_t>(index)];
}

void SweepView::OfferColor(int index, QPoint globalAt) {
  // popup returns before the user has chosen, so the colour must be kept in a member for the
  // action to find.
  offered_ = index;
  menu_->popup(globalAt);
}

QString SweepView::ViewNameAt(QPoint at) const {
  // Negative points are refused first, because integer division rounds toward zero and would put
  // -1 into the first cell.
  if (at.x() < 0 || at.y() < 0 || at.x() >= shown_.width() || at.y() >= shown_.height()) {
    return {};
  }
  const int column = at.x() / kSweepViewSize;
  const int index = at.y() / kSweepViewSize * kSweepViewsPerRow + column;
  // Without the column check a point right of the last column would count as a view of the next
  // row. The index check covers a last row that is not full.
  if (column >= kSweepViewsPerRow || index >= viewNames_.size()) return {};
  return viewNames_[index];
}

bool SweepView::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QString name = ViewNameAt(help->pos());
  if (name.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    // The tip stays while the pointer is over the same view.
    const QPoint cell(help->pos().x() / kSweepViewSize * kSweepViewSize,
                      help->pos().y() / kSweepViewSize * kSweepViewSize);
    // The rectangle starts at the cell's corner, since dividing and then multiplying by the view
    // size rounds the position down to it.
    QToolTip::showText(help->globalPos(), name, this,
                       QRect(cell, QSize(kSweepViewSize, kSweepViewSize)));
  }
  return true;
}

void SweepView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), shown_);
}

SweepWindow::SweepWindow(Surface32 sheet, const QString& categoryName, QStringList viewNames,
                         UiSeam& seam, FileDialog& saveDialog, QWidget* parent)
    : QDialog(parent), sheet_(std::move(sheet)), seam_(seam), saveDialog_(saveDialog) {
  setObjectName(QStringLiteral("SweepWindow"));
  setWindowTitle(QStringLiteral("Color Sweep: ") + categoryName);
  // The window deletes itself on closing, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setSizeGripEnabled(true);

  // Counted now, because the next line moves the list away.
  const qsizetype colors = viewNames.size();
  // Made without a parent; setWidget below gives it to the scroll area, which then owns it.
  view_ = new SweepView(SurfaceToQImage(sheet_), std::move(viewNames));
  connect(view_, &SweepView::UseColor, this, &SweepWindow::UseColorInField);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("SweepScroll"));
  scroll_->setWidget(view_);
  scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* hint = new QLabel(
      QStringLiteral("%1 %2 colors. Point at a view to see its color name; "
                     "right-click it, or press Enter on it, to use it in a colorcode field.")
          .arg(colors)
          .arg(categoryName),
      this);
  hint->setObjectName(QStringLiteral("SweepHint"));
  auto* save = new QPushButton(QStringLiteral("&Save..."), this);
  save->setObjectName(QStringLiteral("SweepSaveBtn"));
  connect(save, &QPushButton::clicked, this, &SweepWindow::SaveClick);
  auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
  closeButton->setObjectName(QStringLiteral("SweepCloseBtn"));
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(hint, 1);
  buttons->addWidget(save);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll_, 1);
  layout->addLayout(buttons);
  save->setDefault(true);
  // Needs the finished layout, because it reads the dialog's size hint.
  SizeToSheet();
}

void SweepWindow::SizeToSheet() {
  // The whole sheet when the screen has room for it, otherwise as much as
  // fits; the scroll bars reach the rest.
  const int frame = 2 * scroll_->frameWidth();
  const QSize wanted = view_->size() + QSize(frame, frame);
  // What the dialog needs besides the scroll area. With hints of 600 x 500 for the dialog and 400
  // x 400 for the scroll area that is 200 x 100, so a wanted area of 802 x 602 makes a window of
  // 1002 x 702. A negative difference counts as zero.
  const QSize chrome = sizeHint() - scroll_->sizeHint();
  QSize size = wanted + chrome.expandedTo(QSize(0, 0));
  if (const QScreen* shownOn = screen()) {
    // At most nine tenths of the free screen area, each direction on its own: 1920 x 1080 allows
    // 1728 x 972.
    size = size.boundedTo(shownOn->availableGeometry().size() * 9 / 10);
  }
  resize(size);
}

void SweepWindow::SaveClick() {
  RunCommand(seam_, this, [this] {
    const std::optional<QString> chosen = saveDialog_.Run(seam_, this);
    // Without a chosen file nothing is written and the window stays open.
    if (!chosen) return;
    // Saves the whole sheet, not just the part scrolled into view.
    SavePreviewFile(sheet_, ToLocalFileName(*chosen));
  });
}

}  // namespace dyeloom::app
