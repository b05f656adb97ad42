#pragma once
// Tools > Remap Areas...: the remap areas of the portrait shown, in a window
// of its own. The picture is enlarged three times with sharp pixels; beside
// it a legend lists each area present with its swatch and pixel count, and a
// status line tells whether any pixel has no colour group. The main window
// keeps it up to date while it is open.
#include <QDialog>
#include <QString>
#include <QWidget>

#include "app/PixelView.h"
#include "preview/RemapAreas.h"

class QGridLayout;
class QLabel;

namespace dyeloom::app {

// Every pixel of the areas picture a block of kRemapAreasZoom x
// kRemapAreasZoom logical pixels.
inline constexpr int kRemapAreasZoom = 3;

class RemapAreasWindow : public QDialog {
  Q_OBJECT

 public:
  explicit RemapAreasWindow(QWidget* parent = nullptr);

  // The areas of the portrait that portraitText describes ("95 x 95
  // portrait, frame 2 of 3").
  void ShowAreas(const RemapAreas& areas, const QString& portraitText);
  // The same areas, the portrait described anew (its animation stopped or
  // started, a reload's outcome).
  void ShowPortraitText(const QString& portraitText);
  // No portrait: no picture and an empty legend.
  void ShowNoPortrait();

  // The areas picture, at kRemapAreasZoom.
  PixelView* View() const { return view_; }
  QString StatusText() const;

 private:
  void ClearLegend();
  void AddLegendLine(RemapArea area, int count);

  QLabel* caption_ = nullptr;
  PixelView* view_ = nullptr;
  QWidget* legend_ = nullptr;
  QGridLayout* legendGrid_ = nullptr;
  QLabel* status_ = nullptr;
  QString countedText_;  // "Fur 8430 pixels, ..." for the areas shown
};

}  // namespace dyeloom::app
