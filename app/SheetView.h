#pragma once
// The preview view: holds the last composed sheet at its full size and shows
// it unscaled from the top-left corner; what lies beyond the view is not
// visible but is kept (and saved). Without a sheet it paints nothing.
//
// On a scaled display each sheet pixel becomes a block of whole screen
// pixels, never a smoothed blend. The view takes keyboard focus so its
// context menu (Copy Preview, Save Preview) and Ctrl+C work without a mouse;
// the focus shows as a frame around the sheet, drawn outside the view, so
// no pixel of the sheet ever changes colour with it.
#include <QImage>
#include <QWidget>
#include <optional>

#include "graphics/Surface32.h"

namespace dyeloom::app {

class SheetView : public QWidget {
  Q_OBJECT

 public:
  explicit SheetView(const QString& objectName, QWidget* parent = nullptr);

  bool HasPicture() const { return sheet_.has_value(); }
  // Only valid while HasPicture().
  const Surface32& Picture() const { return *sheet_; }
  const QImage& ShownImage() const { return shown_; }

  void SetPicture(Surface32 sheet);
  void Clear();
  // Another moment of the same sheet (a state of an animation): the same
  // size, nothing but the pixels that changed redrawn, and no signal, since
  // nothing that follows the sheet changes with it.
  void ShowMoment(Surface32 sheet);

 signals:
  // The sheet was replaced or cleared.
  void PictureChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Puts the focus frame around the part of the view the sheet covers (the
  // whole view while there is none) and shows it while the view has focus.
  void PlaceFocusFrame();

  // A sibling below the view, in its parent's margin; null without a parent.
  QWidget* focusFrame_ = nullptr;
  std::optional<Surface32> sheet_;
  QImage shown_;
};

}  // namespace dyeloom::app
