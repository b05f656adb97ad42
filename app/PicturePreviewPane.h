#pragma once
// The picture preview beside the file list of the portrait dialog. It reads
// the selected file through the same picture registry as Load Port, so it
// shows exactly what loading would give; a file it cannot read shows nothing.
#include <QImage>
#include <QString>
#include <QWidget>

class QFileDialog;

namespace dyeloom::app {

class PicturePreviewPane : public QWidget {
  Q_OBJECT

 public:
  explicit PicturePreviewPane(QWidget* parent = nullptr);

  // Reads and shows the file; anything that fails leaves the pane empty.
  void ShowFile(const QString& fileName);
  const QImage& Picture() const { return picture_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  QString sizeText_;
};

// Adds a preview pane to a non-native dialog and follows its selection.
void AttachPicturePreview(QFileDialog& dialog);

}  // namespace dyeloom::app
