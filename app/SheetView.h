#pragma once
// The preview view: holds the last composed sheet at its full size and shows
// it unscaled from the top-left corner; what lies beyond the view is not
// visible but is kept (and saved). Without a sheet it paints nothing.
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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<Surface32> sheet_;
  QImage shown_;
};

}  // namespace dyeloom::app
