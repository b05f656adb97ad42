#include "app/QtUiSeam.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "app/FileDialog.h"
#include "app/PicturePreviewPane.h"
#include "app/SweepChoiceDialog.h"

namespace dyeloom::app {

namespace {

void ConfigureFileDialog(QFileDialog& qt, const FileDialog& dialog) {
  qt.setObjectName(dialog.objectName());
  qt.setNameFilters(dialog.NameFilters());
  if (!dialog.NameFilters().isEmpty()) qt.selectNameFilter(dialog.NameFilters().first());
  qt.setSizeGripEnabled(true);
  if (dialog.DialogKind() == FileDialog::Kind::Save) {
    qt.setAcceptMode(QFileDialog::AcceptSave);
    qt.setFileMode(QFileDialog::AnyFile);
    qt.setDefaultSuffix(dialog.DefaultSuffix());
  } else {
    qt.setAcceptMode(QFileDialog::AcceptOpen);
    qt.setFileMode(QFileDialog::ExistingFile);
  }
  // The first time there is no folder and no name; afterwards the dialog
  // starts from the name chosen last.
  if (!dialog.LastFileName().isEmpty()) {
    const QFileInfo last(dialog.LastFileName());
    qt.setDirectory(last.absolutePath());
    qt.selectFile(last.fileName());
  }
}

}  // namespace

std::optional<QString> QtUiSeam::RunFileDialog(QWidget* owner, const FileDialog& dialog) {
  QFileDialog qt(owner);
  if (dialog.DialogKind() == FileDialog::Kind::OpenPicture) {
    // The preview pane needs Qt's own dialog: a native one cannot host it.
    qt.setOption(QFileDialog::DontUseNativeDialog, true);
    ConfigureFileDialog(qt, dialog);
    AttachPicturePreview(qt);
  } else {
    ConfigureFileDialog(qt, dialog);
  }
  if (qt.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = qt.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first();
}

void QtUiSeam::ShowMessage(QWidget* owner, const QString& caption, MessageIcon icon,
                           const QString& text) {
  QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                  caption, text, QMessageBox::Ok, owner);
  // Messages may carry file names: never let them be taken for markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

std::optional<SweepChoice> QtUiSeam::ChooseSweep(QWidget* owner, const SweepChoice& initial) {
  SweepChoiceDialog dialog(initial, owner);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

void QtUiSeam::OpenUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

}  // namespace dyeloom::app
