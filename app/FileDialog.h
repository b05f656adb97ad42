#pragma once
// The settings of one of the window's file dialogs and the file name last
// chosen in it. The dialog itself is built by the seam each time it opens.
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace dyeloom::app {

class UiSeam;

class FileDialog : public QObject {
  Q_OBJECT

 public:
  enum class Kind {
    Open,         // an existing file must be chosen
    OpenPicture,  // the same, with a picture preview pane beside the file list
    Save,         // the folder must exist; overwriting asks first
  };

  FileDialog(const QString& objectName, Kind kind, QStringList nameFilters,
             QObject* parent = nullptr);

  Kind DialogKind() const { return kind_; }
  // Qt filter strings, "Name (*.a *.b)"; the first one is selected.
  const QStringList& NameFilters() const { return nameFilters_; }
  // The names the dialog shows: each filter without its last parenthesised
  // pattern list, as Qt's "hide filter details" option shows it.
  QStringList FilterNames() const;
  // Added to a typed name that has no extension (save dialogs only).
  const QString& DefaultSuffix() const { return defaultSuffix_; }
  void SetDefaultSuffix(const QString& suffix) { defaultSuffix_ = suffix; }
  // Empty until a file has been chosen; the dialog then starts from it.
  const QString& LastFileName() const { return lastFileName_; }

  // Opens the dialog through the seam and remembers the chosen name.
  std::optional<QString> Run(UiSeam& seam, QWidget* owner);

 private:
  Kind kind_;
  QStringList nameFilters_;
  QString defaultSuffix_;
  QString lastFileName_;
};

}  // namespace dyeloom::app
