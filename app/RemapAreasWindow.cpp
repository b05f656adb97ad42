/*
 * Shows the remap areas of one portrait as an enlarged picture beside a legend, with a caption
 * above and a status line below. The constructor builds the widgets and ends in the state without
 * a portrait; after that ShowAreas and ShowNoPortrait switch the whole window between its two
 * states, each clearing the legend first. ShowPortraitText changes just the caption and the
 * accessible description, for which it reuses the counts that ShowAreas left in countedText_.
 * Whether the view holds an image tells the two states apart.
 */
#include "app/RemapAreasWindow.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <span>
#include <string_view>
#include <utility>

#include "app/AccessibleTexts.h"
#include "app/QtConvert.h"

namespace dyeloom::app {

namespace {

constexpr QSize kSwatchSize(24, 14);

// Groups in their flat colour, blends as stripes of their steps, fixed
// pixels as a ramp a quarter as bright as black to white; framed, so black
// and white swatches show on any background.
QPixmap Swatch(RemapArea area, qreal ratio) {
  // The pixmap is sized in screen pixels and then told its ratio, so the painter below still works
  // in logical pixels. At a ratio of 1.5 it holds 36 x 21 pixels for a box of 24 x 14.
  QPixmap pixmap(kSwatchSize * ratio);
  pixmap.setDevicePixelRatio(ratio);
  QPainter painter(&pixmap);
  const QRect box(QPoint(0, 0), kSwatchSize);
  const std::span<const Rgb> colors = RemapAreaColors(area);
  // An area without colours of its own gets the ramp; the others have at least one colour, so the
  // division by count below is never by zero.
  if (colors.empty()) {
    QLinearGradient ramp(box.topLeft(), box.topRight());
    ramp.setColorAt(0, QColor(0, 0, 0));
    ramp.setColorAt(1, QColor(63, 63, 63));
    painter.fillRect(box, ramp);
  } else {
    const int count = static_cast<int>(colors.size());
    for (int i = 0; i < count; ++i) {
      const Rgb c = colors[static_cast<std::size_t>(i)];
      // Both edges come from the same formula, so a stripe starts where the one before it ended
      // and the last ends at the full width, whatever the rounding. Five colours over 24 pixels
      // give edges at 0, 4, 9, 14, 19 and 24.
      const int left = box.width() * i / count, right = box.width() * (i + 1) / count;
      painter.fillRect(QRect(left, 0, right - left, box.height()), QColor(c.r, c.g, c.b));
    }
  }
  painter.setPen(QColor(128, 128, 128));
  // Drawn last, over the colours. A one pixel pen draws an outline one pixel wider and higher than
  // its rectangle, so without the -1 the right and bottom edges would fall outside the pixmap.
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  return pixmap;
}

// The legend's name for an area ("Fur", ..., "Outline", "No group", "Fixed").
QString Label(RemapArea area) {
  const std::string_view label = RemapAreaLabel(area);
  // The length goes along because a string_view need not end in a zero.
  return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

QString PixelsText(int count) {
  return QStringLiteral("%1 pixel%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString StatusFor(const RemapAreas& areas) {
  const int lost = areas.Count(RemapArea::NoGroup);
  if (lost == 0) return QStringLiteral("Every pixel a color code can change is in a color group.");
  return QStringLiteral(
             "%1 in no color group (white in the picture): the game shows %2 plain gray "
             "whatever the color code. This is almost always a painting mistake.")
      .arg(lost == 1 ? QStringLiteral("1 pixel is") : QStringLiteral("%1 pixels are").arg(lost))
      .arg(lost == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

}  // namespace

RemapAreasWindow::RemapAreasWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RemapAreasWindow"));
  setWindowTitle(QStringLiteral("Remap Areas"));
  // Closing deletes the window, so it must be created with new, and a plain pointer to it dangles
  // after that.
  setAttribute(Qt::WA_DeleteOnClose);

  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("RemapAreasCaption"));
  view_ = new PixelView(kRemapAreasZoom, this);
  view_->setObjectName(QStringLiteral("RemapAreasView"));
  view_->setAccessibleName(QStringLiteral("Remap areas"));
  legend_ = new QWidget(this);
  legend_->setObjectName(QStringLiteral("RemapAreasLegend"));
  legend_->setAccessibleName(QStringLiteral("Legend"));
  legendGrid_ = new QGridLayout(legend_);
  legendGrid_->setContentsMargins(0, 0, 0, 0);
  legendGrid_->setHorizontalSpacing(8);
  legendGrid_->setVerticalSpacing(2);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("RemapAreasStatus"));
  status_->setWordWrap(true);
  auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
  closeButton->setObjectName(QStringLiteral("RemapAreasCloseBtn"));
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

  auto* legendColumn = new QVBoxLayout;
  legendColumn->addWidget(legend_);
  legendColumn->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addWidget(view_, 0, Qt::AlignTop);
  body->addSpacing(12);
  body->addLayout(legendColumn);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(closeButton, 0, Qt::AlignBottom);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption_);
  layout->addLayout(body, 1);
  layout->addLayout(bottom);
  // The window follows its contents: another portrait may be larger or
  // have more areas.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  closeButton->setDefault(true);
  // Comes last, as it uses the caption, view, legend grid and status made above.
  ShowNoPortrait();
}

void RemapAreasWindow::ShowAreas(const RemapAreas& areas, const QString& portraitText) {
  // The picture is set before the text: ShowPortraitText at the end does nothing while the view
  // has no image.
  view_->SetImage(BitmapToQImage(areas.picture));
  ClearLegend();
  QStringList counted;
  for (RemapArea area : LegendAreas(areas)) {
    AddLegendLine(area, areas.Count(area));
    counted << QStringLiteral("%1 %2").arg(Label(area), PixelsText(areas.Count(area)));
  }
  status_->setText(StatusFor(areas));
  // Must be stored before ShowPortraitText, which builds the accessible description from it.
  countedText_ = counted.join(QStringLiteral(", "));
  ShowPortraitText(portraitText);
}

void RemapAreasWindow::ShowPortraitText(const QString& portraitText) {
  if (view_->Image().isNull()) return;  // no portrait, and the window says so
  caption_->setText(portraitText);
  // Both texts go in through a single arg call, so a percent sign with a digit in portraitText is
  // not taken for a place marker.
  UpdateAccessibleDescription(
      view_, QStringLiteral("Remap areas of the %1: %2.").arg(portraitText, countedText_));
}

void RemapAreasWindow::ShowNoPortrait() {
  caption_->setText(QStringLiteral("No portrait"));
  // The empty image makes later calls of ShowPortraitText return early, so the counts still in
  // countedText_ are not read.
  view_->SetImage({});
  ClearLegend();
  status_->setText(QStringLiteral("No portrait loaded."));
  UpdateAccessibleDescription(view_, QStringLiteral("No portrait"));
}

QString RemapAreasWindow::StatusText() const { return status_->text(); }

void RemapAreasWindow::ClearLegend() {
  // takeAt hands over the layout item, and deleting that does not delete its widget, so both are
  // deleted here. Taking from the front goes on until the grid is empty and returns null.
  while (QLayoutItem* item = legendGrid_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
}

void RemapAreasWindow::AddLegendLine(RemapArea area, int count) {
  // A line adds three widgets, so a third of the item count is the next free row: after two lines,
  // 6 / 3 gives row 2. The grid's own rowCount would not do, since it does not shrink when the
  // legend is cleared.
  const int row = legendGrid_->count() / 3;
  auto* swatch = new QLabel(legend_);
  swatch->setObjectName(QStringLiteral("RemapAreasSwatch%1").arg(row + 1));
  swatch->setPixmap(Swatch(area, devicePixelRatioF()));
  auto* name = new QLabel(Label(area), legend_);
  name->setObjectName(QStringLiteral("RemapAreasName%1").arg(row + 1));
  auto* number = new QLabel(QString::number(count), legend_);
  number->setObjectName(QStringLiteral("RemapAreasCount%1").arg(row + 1));
  number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (area == RemapArea::NoGroup) {
    // The line an artist must not miss.
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    number->setFont(bold);
  }
  legendGrid_->addWidget(swatch, row, 0);
  legendGrid_->addWidget(name, row, 1);
  legendGrid_->addWidget(number, row, 2);
}

}  // namespace dyeloom::app
