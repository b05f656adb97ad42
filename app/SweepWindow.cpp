/*
 * Shows a sweep's sheet pixel for pixel in a scrolling view, names the view under the pointer and
 * saves the sheet on request. The window keeps the Surface32 for saving, while SweepView paints a
 * QImage made from it. A tooltip event becomes a grid cell in ViewNameAt, which relies on the
 * names running left to right, then down. SizeToSheet measures the finished layout, so the
 * constructor calls it last.
 */
#include "app/SweepWindow.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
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
#include "app/QtConvert.h"
#include "preview/PreviewFile.h"
#include "preview/Sweep.h"

namespace dyeloom::app {

SweepView::SweepView(QImage shown, QStringList viewNames, QWidget* parent)
    : QWidget(parent), shown_(std::move(shown)), viewNames_(std::move(viewNames)) {
  setObjectName(QStringLiteral("SweepView"));
  setFixedSize(shown_.size());
}

QString SweepView::ViewNameAt(QPoint at) const {
  // Tested before dividing, since integer division rounds toward zero: x = -1 would otherwise land
  // in column 0 and name the first view.
  if (at.x() < 0 || at.y() < 0 || at.x() >= shown_.width() || at.y() >= shown_.height()) {
    return {};
  }
  // The second view of the second row has index kSweepViewsPerRow + 1. Without the column test, a
  // point right of the last column would count as a view of the next row; the index test covers a
  // last row that is only partly filled.
  const int column = at.x() / kSweepViewSize;
  const int index = at.y() / kSweepViewSize * kSweepViewsPerRow + column;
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
  // Closing deletes the window, so it has to be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setSizeGripEnabled(true);

  // Counted before the list is moved into the view; the hint below still needs the number.
  const qsizetype colors = viewNames.size();
  view_ = new SweepView(SurfaceToQImage(sheet_), std::move(viewNames));
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("SweepScroll"));
  scroll_->setWidget(view_);
  scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* hint = new QLabel(QStringLiteral("%1 %2 colors. Point at a view to see its color name.")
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
  SizeToSheet();
}

void SweepWindow::SizeToSheet() {
  // The whole sheet when the screen has room for it, otherwise as much as
  // fits; the scroll bars reach the rest.
  const int frame = 2 * scroll_->frameWidth();
  const QSize wanted = view_->size() + QSize(frame, frame);
  // What the layout needs around the scroll area: margins, spacing and the button row.
  const QSize chrome = sizeHint() - scroll_->sizeHint();
  QSize size = wanted + chrome.expandedTo(QSize(0, 0));
  if (const QScreen* shownOn = screen()) {
    // Nine tenths of the free screen area: 1920 x 1080 allows at most 1728 x 972.
    size = size.boundedTo(shownOn->availableGeometry().size() * 9 / 10);
  }
  resize(size);
}

void SweepWindow::SaveClick() {
  RunCommand(seam_, this, [this] {
    const std::optional<QString> chosen = saveDialog_.Run(seam_, this);
    // A cancelled dialog ends the command with nothing written.
    if (!chosen) return;
    SavePreviewFile(sheet_, ToLocalFileName(*chosen));
  });
}

}  // namespace dyeloom::app
