#pragma once
// The result of Color Sweep in a window of its own: the sheet unscaled in a
// scrolling view (pointing at a view tells its colour), Save and Close. The
// window holds its sheet, so several sweeps can be compared side by side.
#include <QDialog>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include "graphics/Surface32.h"

class QScrollArea;

namespace dyeloom::app {

class FileDialog;
class UiSeam;

// The sheet at its own size; each view's tooltip is its colour.
class SweepView : public QWidget {
  Q_OBJECT

 public:
  SweepView(QImage shown, QStringList viewNames, QWidget* parent = nullptr);

  const QImage& ShownImage() const { return shown_; }
  // The tooltip of the view under a point of this widget; empty between
  // and beyond the views.
  QString ViewNameAt(QPoint at) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage shown_;
  QStringList viewNames_;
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
