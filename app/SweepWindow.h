#pragma once
// The result of Color Sweep in a window of its own: the sheet unscaled in a
// scrolling view (pointing at a view tells its colour), Save and Close. The
// window holds its sheet, so several sweeps can be compared side by side.
// Each colour's view can put its colour into one of the six colour code
// fields, from its context menu or by Enter once Tab has reached it.
#include <QDialog>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "graphics/Surface32.h"

class QMenu;
class QScrollArea;

namespace dyeloom::app {

class FileDialog;
class UiSeam;

// The sheet at its own size; each view's tooltip and accessible name is its
// colour, and each view takes the keyboard focus.
class SweepView : public QWidget {
  Q_OBJECT

 public:
  SweepView(QImage shown, QStringList viewNames, QWidget* parent = nullptr);

  const QImage& ShownImage() const { return shown_; }
  // The tooltip of the view under a point of this widget; empty between
  // and beyond the views.
  QString ViewNameAt(QPoint at) const;
  // The view of colour index (from 0), or null beyond the last.
  QWidget* ColorView(int index) const;
  // Offers "Use in Portrait #n Colorcode" for colour index at a point on
  // the screen.
  void OfferColor(int index, QPoint globalAt);

 signals:
  // "Use in Portrait #field Colorcode" was chosen for colour index.
  void UseColor(int field, int index);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage shown_;
  QStringList viewNames_;
  std::vector<QWidget*> colorViews_;  // children, one per colour
  QMenu* menu_ = nullptr;
  int offered_ = -1;  // the colour the menu was opened for
};

class SweepWindow : public QDialog {
  Q_OBJECT

 public:
  // viewNames: one text per view, in view order. The seam and the save
  // dialog must outlive the window.
  SweepWindow(Surface32 sheet, const QString& categoryName, QStringList viewNames, UiSeam& seam,
              FileDialog& saveDialog, QWidget* parent = nullptr);

  const Surface32& Sheet() const { return sheet_; }
  SweepView* View() const { return view_; }

 signals:
  // The user asked for colour index of the swept category in field (1 to 6).
  void UseColorInField(int field, int index);

 public slots:
  void SaveClick();

 private:
  void SizeToSheet();

  Surface32 sheet_;
  UiSeam& seam_;
  FileDialog& saveDialog_;
  QScrollArea* scroll_ = nullptr;
  SweepView* view_ = nullptr;
};

}  // namespace dyeloom::app
