/*
 * Shows the image and pixel size of the file selected in a Qt file dialog. AttachPicturePreview
 * puts the pane into the dialog's layout and connects the selection signal to ShowFile, which
 * decodes the file and keeps the image and its caption. Painting works from those two stored
 * values alone, so a repaint does not read the file again.
 */
#include "app/PicturePreviewPane.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPainter>
#include <exception>

#include "app/QtConvert.h"
#include "graphics/PictureRegistry.h"

namespace dyeloom::app {

namespace {
constexpr int kPaneWidth = 160;
constexpr int kPictureBox = 150;
}  // namespace

PicturePreviewPane::PicturePreviewPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PicturePreview"));
  setMinimumWidth(kPaneWidth);
}

// The box ends at y = 153 and the caption starts at 157, so the extra 30 leaves 23 pixels of
// height for the text.
QSize PicturePreviewPane::sizeHint() const { return {kPaneWidth, kPictureBox + 30}; }

void PicturePreviewPane::ShowFile(const QString& fileName) {
  // Cleared first, so a folder, a null result or an exception leaves the pane empty instead of
  // showing the previous file.
  picture_ = {};
  sizeText_.clear();
  const QFileInfo info(fileName);
  if (info.isFile()) {
    try {
      const auto bitmap = PictureRegistry::Instance().LoadFromFile(ToLocalFileName(fileName));
      if (bitmap) {
        picture_ = BitmapToQImage(*bitmap);
        if (!picture_.isNull()) {
          sizeText_ = QStringLiteral("%1 x %2").arg(picture_.width()).arg(picture_.height());
        }
      }
    } catch (const std::exception&) {
      // A preview is only a courtesy: an unreadable file simply shows nothing.
    }
  }
  update();
}

void PicturePreviewPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect box((width() - kPictureBox) / 2, 4, kPictureBox, kPictureBox);
  painter.setPen(palette().color(QPalette::Mid));
  // A one-pixel outline reaches one pixel past the rectangle's width and height; moving only the
  // top left corner out puts the frame just around the box on all four sides.
  painter.drawRect(box.adjusted(-1, -1, 0, 0));
  if (picture_.isNull()) return;
  // Small portraits are shown at whole multiples of their size, large
  // pictures are reduced to fit; both keep their proportions.
  QSize shown = picture_.size();
  if (shown.width() > box.width() || shown.height() > box.height()) {
    shown.scale(box.size(), Qt::KeepAspectRatio);
  } else {
    // Integer division keeps the factor whole: a 60 x 50 picture allows 2 across and 3 down, so it
    // is drawn at 120 x 100.
    const int factor =
        std::max(1, std::min(box.width() / shown.width(), box.height() / shown.height()));
    shown *= factor;
  }
  // QRect's centre rounds down for even sizes, hence the + 1: a width of 120 in the box of 150
  // leaves 15 on either side.
  const QRect target(box.center().x() - shown.width() / 2 + 1,
                     box.center().y() - shown.height() / 2 + 1, shown.width(), shown.height());
  painter.drawImage(target, picture_);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(QRect(0, box.bottom() + 4, width(), fontMetrics().height()), Qt::AlignHCenter,
                   sizeText_);
}

// The dialog owns the pane, and the connection ends when either is destroyed.
void AttachPicturePreview(QFileDialog& dialog) {
  auto* pane = new PicturePreviewPane(&dialog);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    grid->addWidget(pane, 1, grid->columnCount());  // beside the file list
  } else if (dialog.layout()) {
    dialog.layout()->addWidget(pane);
  }
  QObject::connect(&dialog, &QFileDialog::currentChanged, pane, &PicturePreviewPane::ShowFile);
  // Room for the pane without squeezing the file list's columns.
  dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 440)));
}

}  // namespace dyeloom::app
