#pragma once
// The seam as the program uses it: Qt's file dialogs and message boxes, the
// sweep choice dialog, and the desktop's default browser.
#include <QDialog>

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
  std::optional<QString> RunFileDialog(QWidget* owner, const FileDialog& dialog) override;
  void ShowMessage(QWidget* owner, const QString& caption, MessageIcon icon,
                   const QString& text) override;
  std::optional<SweepChoice> ChooseSweep(QWidget* owner, const SweepChoice& initial) override;
  void OpenUrl(const QUrl& url) override;
};

}  // namespace dyeloom::app
