#pragma once
// The portrait view: holds the loaded portrait and shows it stretched to the
// view's size. Without a portrait it paints nothing.
#include <QImage>
#include <QWidget>
#include <memory>

#include "graphics/Bitmap.h"

namespace dyeloom::app {

class PortraitView : public QWidget {
  Q_OBJECT

 public:
  explicit PortraitView(const QString& objectName, QWidget* parent = nullptr);

  bool HasPicture() const { return picture_ != nullptr; }
  // The portrait itself, as loaded; only valid while HasPicture().
  const Bitmap& Picture() const { return *picture_; }
  const QImage& ShownImage() const { return shown_; }

  void SetPicture(std::unique_ptr<Bitmap> picture);
  // The same with the image to show given rather than made from the picture.
  void SetPicture(std::unique_ptr<Bitmap> picture, QImage shown);
  void SetShownImage(QImage shown);
  // Another moment of the same portrait (a state of its animation): the
  // picture stays, the view redraws what changed and sends no signal.
  void ShowMoment(QImage shown);
  void Clear();

 signals:
  // A portrait was set or cleared.
  void PictureChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<Bitmap> picture_;
  QImage shown_;
};

}  // namespace dyeloom::app
