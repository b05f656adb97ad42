#pragma once
// The program keeps nothing between runs. Qt's file dialog would store its
// history and folders in the user's configuration (QtProject.conf); this
// points every such settings file at a folder of this run only.
#include <QMap>
#include <QString>
#include <QVariant>

namespace dyeloom::app {

// Call once, after the application object exists. The folder is removed
// when the program ends.
void KeepNoSettings();

// On Windows Qt's file dialog keeps its state in the registry (under
// HKEY_CURRENT_USER\Software\QtProject, shared by every Qt program), which no
// redirection reaches. While one of these lives around a file dialog, the
// dialog's entries as they were are held, and put back when it goes: the
// registry ends as the dialog found it. Elsewhere it does nothing.
class KeepFileDialogState {
 public:
  KeepFileDialogState();
  ~KeepFileDialogState();
  KeepFileDialogState(const KeepFileDialogState&) = delete;
  KeepFileDialogState& operator=(const KeepFileDialogState&) = delete;

 private:
  QMap<QString, QVariant> saved_;
};

}  // namespace dyeloom::app
