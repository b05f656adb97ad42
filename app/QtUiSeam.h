#pragma once
// The seam as the program uses it: Qt's file dialogs and message boxes, the
// sweep choice dialog, progress dialogs, the desktop's default browser and
// the system's monotonic clock.
#include <QDialog>
#include <QElapsedTimer>

#include "app/UiSeam.h"

namespace dyeloom::app {

// The message box: caption, icon, the text and an OK button. The text shows
// exactly as given, broken only at its own line breaks and never cut,
// whatever the font; the box takes the size the text needs.
class MessageDialog : public QDialog {
 public:
  MessageDialog(QWidget* owner, const QString& caption, MessageIcon icon, const QString& text);
};

class QtUiSeam : public UiSeam {
 public:
  QtUiSeam() { clock_.start(); }
  std::optional<QString> RunFileDialog(QWidget* owner, const FileDialog& dialog) override;
  void ShowMessage(QWidget* owner, const QString& caption, MessageIcon icon,
                   const QString& text) override;
  std::optional<SweepChoice> ChooseSweep(QWidget* owner, const SweepChoice& initial) override;
  void OpenUrl(const QUrl& url) override;
  std::unique_ptr<ProgressReport> StartProgress(QWidget* owner, const QString& label) override;
  std::int64_t NowMs() override;

 private:
  QElapsedTimer clock_;
};

}  // namespace dyeloom::app
