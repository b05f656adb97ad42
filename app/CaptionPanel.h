#pragma once
// A raised panel that paints its caption centred. Child widgets that paint
// nothing (an image view without a picture) let the caption show through.
#include <QString>
#include <QWidget>

namespace dyeloom::app {

class CaptionPanel : public QWidget {
  Q_OBJECT

 public:
  explicit CaptionPanel(const QString& objectName, const QString& caption = {},
                        QWidget* parent = nullptr);

  const QString& Caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace dyeloom::app
