#pragma once
// A picture shown with sharp pixels: drawn over the whole view, each of its
// pixels a block of whole device pixels where the zoom is whole, never
// smoothed at any display scale. With a zoom, the view takes the picture's
// size times the zoom; without one, the picture fills the view as laid out.
#include <QImage>
#include <QWidget>

namespace dyeloom::app {

class PixelView : public QWidget {
  Q_OBJECT

 public:
  // zoom 0: fill the view as laid out; 1 or more: the view is the picture's
  // size times zoom.
  explicit PixelView(int zoom = 0, QWidget* parent = nullptr);

  // The picture at its own size; null when there is none.
  const QImage& Image() const { return image_; }
  void SetImage(QImage image);
  // Another moment of the same picture: only the view pixels over the
  // picture pixels that changed are redrawn.
  void ShowChanged(QImage image);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int zoom_;
  QImage image_;
};

}  // namespace dyeloom::app
