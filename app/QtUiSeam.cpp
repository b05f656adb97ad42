#include "app/QtUiSeam.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QStyle>
#include <QUrl>
#include <algorithm>

#include "app/FileDialog.h"
#include "app/NoSettings.h"
#include "app/PicturePreviewPane.h"
#include "app/SweepChoiceDialog.h"

namespace dyeloom::app {

namespace {

// The extension a filter's first pattern names ("png" for "PNG Image (*.png)"),
// or nothing when its first pattern is no plain "*.EXT" (All Files).
QString FilterSuffix(const QString& filter) {
  const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
  if (open < 0 || !filter.endsWith(QLatin1Char(')'))) return {};
  const QString patterns = filter.mid(open + 1, filter.size() - open - 2);
  const QString first = patterns.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
  if (!first.startsWith(QStringLiteral("*.")) || first.size() < 3) return {};
  QString suffix = first.mid(2);
  if (suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?'))) return {};
  return suffix;
}

void ConfigureFileDialog(QFileDialog& qt, const FileDialog& dialog) {
  qt.setObjectName(dialog.objectName());
  // Qt's own dialog everywhere: it shows each filter's name exactly, without
  // the pattern list, and a system dialog would keep a history of its own.
  qt.setOption(QFileDialog::DontUseNativeDialog, true);
  qt.setOption(QFileDialog::HideNameFilterDetails, true);
  qt.setNameFilters(dialog.NameFilters());
  if (!dialog.NameFilters().isEmpty()) qt.selectNameFilter(dialog.NameFilters().first());
  qt.setSizeGripEnabled(true);
  if (dialog.DialogKind() == FileDialog::Kind::Save) {
    qt.setAcceptMode(QFileDialog::AcceptSave);
    qt.setFileMode(QFileDialog::AnyFile);
    qt.setDefaultSuffix(dialog.DefaultSuffix());
    // A name typed without extension takes the type chosen in the list (the
    // dialog's default for a type of no one extension): picking "PNG Image"
    // and typing "sheet" means sheet.png, not a JPEG named sheet.jpg.
    QObject::connect(&qt, &QFileDialog::filterSelected, &qt,
                     [&qt, fallback = dialog.DefaultSuffix()] {
                       const QString suffix = FilterSuffix(qt.selectedNameFilter());
                       qt.setDefaultSuffix(suffix.isEmpty() ? fallback : suffix);
                     });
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

MessageDialog::MessageDialog(QWidget* owner, const QString& caption, MessageIcon icon,
                             const QString& text)
    : QDialog(owner) {
  setObjectName(QStringLiteral("MessageDialog"));
  setWindowTitle(caption);
  const QStyle::StandardPixmap which =
      icon == MessageIcon::Error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  auto* iconLabel = new QLabel(this);
  iconLabel->setObjectName(QStringLiteral("MessageIcon"));
  iconLabel->setPixmap(style()->standardIcon(which, nullptr, this).pixmap(iconSize, iconSize));
  // Plain text (messages may carry file names, never markup), broken only
  // where the text breaks, and the dialog as large as the text needs.
  auto* textLabel = new QLabel(text, this);
  textLabel->setObjectName(QStringLiteral("MessageText"));
  textLabel->setTextFormat(Qt::PlainText);
  textLabel->setWordWrap(false);
  textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QGridLayout(this);
  layout->addWidget(iconLabel, 0, 0, Qt::AlignTop);
  layout->addWidget(textLabel, 0, 1);
  layout->addWidget(buttons, 1, 0, 1, 2);
  layout->setHorizontalSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) * 2);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

namespace {

// Qt's progress dialog: it shows itself only once the task has taken a
// second, and keeps the window answering while it shows.
class DialogProgress : public ProgressReport {
 public:
  DialogProgress(QWidget* owner, const QString& label)
      : dialog_(label, QStringLiteral("Cancel"), 0, 1, owner) {
    dialog_.setObjectName(QStringLiteral("ProgressDialog"));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(1000);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setValue(0);
  }

  bool Step(std::size_t done, std::size_t total) override {
    // QProgressDialog counts in int; a task has at most a few thousand steps.
    const int max = static_cast<int>(std::min<std::size_t>(total, 1'000'000));
    dialog_.setMaximum(std::max(max, 1));
    dialog_.setValue(static_cast<int>(std::min<std::size_t>(done, static_cast<std::size_t>(max))));
    return !dialog_.wasCanceled();
  }

 private:
  QProgressDialog dialog_;
};

}  // namespace

std::optional<QString> QtUiSeam::RunFileDialog(QWidget* owner, const FileDialog& dialog) {
  // Outlives the dialog, which writes its state as it goes.
  const KeepFileDialogState keep;
  QFileDialog qt(owner);
  ConfigureFileDialog(qt, dialog);
  if (dialog.DialogKind() == FileDialog::Kind::OpenPicture) AttachPicturePreview(qt);
  if (qt.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = qt.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first();
}

void QtUiSeam::ShowMessage(QWidget* owner, const QString& caption, MessageIcon icon,
                           const QString& text) {
  MessageDialog box(owner, caption, icon, text);
  box.exec();
}

std::optional<SweepChoice> QtUiSeam::ChooseSweep(QWidget* owner, const SweepChoice& initial) {
  SweepChoiceDialog dialog(initial, owner);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

void QtUiSeam::OpenUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

std::unique_ptr<ProgressReport> QtUiSeam::StartProgress(QWidget* owner, const QString& label) {
  return std::make_unique<DialogProgress>(owner, label);
}

std::int64_t QtUiSeam::NowMs() { return clock_.elapsed(); }

}  // namespace dyeloom::app
