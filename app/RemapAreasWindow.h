#pragma once
// Tools > Remap Areas...: the remap areas of the portrait shown, in a window
// of its own. The picture is enlarged three times with sharp pixels; beside
// it a legend lists each area present with its swatch and pixel count, and a
// status line tells whether any pixel has no colour group. The main window
// keeps it up to date while it is open.
#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "preview/RemapAreas.h"

class QGridLayout;
class QLabel;

namespace dyeloom::app {

inline constexpr int kRemapAreasZoom = 3;

// The areas picture with every pixel a block of kRemapAreasZoom x
// kRemapAreasZoom logical pixels, never smoothed at any display scale.
class AreasView : public QWidget {
  Q_OBJECT

 public:
  explicit AreasView(QWidget* parent = nullptr);

  // The picture at its own size; null when there is none.
  const QImage& Picture() const { return picture_; }
  void SetPicture(QImage picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// The legend's name for an area ("Fur", ..., "Outline", "No group", "Fixed").
QString RemapAreaLabel(RemapArea area);

class RemapAreasWindow : public QDialog {
  Q_OBJECT

 public:
  explicit RemapAreasWindow(QWidget* parent = nullptr);

  // The areas of the portrait that portraitText describes ("95 x 95
  // portrait, frame 2 of 3").
  void ShowAreas(const RemapAreas& areas, const QString& portraitText);
  // No portrait: no picture and an empty legend.
  void ShowNoPortrait();

  AreasView* View() const { return view_; }
  // The legend as it reads: "NAME COUNT" per line, in order.
  QStringList LegendLines() const;
  QString StatusText() const;

 private:
  void ClearLegend();
  void AddLegendLine(RemapArea area, int count);

  QLabel* caption_ = nullptr;
  AreasView* view_ = nullptr;
  QWidget* legend_ = nullptr;
  QGridLayout* legendGrid_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace dyeloom::app
