#pragma once
// The window's command line: `dyeloom [--] [PORTRAIT]`. A portrait named
// there opens at start as Load Port opens the file chosen in its dialog; this
// is also what "Open with" and dropping a file onto the program's icon do.
//
// Qt takes its own options (-platform, -style...) out of the list first.
// Anything else starting with "-" before a "--" is an option the window does
// not know; more than one file name is refused too, since the window holds one
// portrait. Either way nothing is loaded and the window says why.
#include <QString>
#include <QStringList>

namespace dyeloom::app {

struct StartupRequest {
  QString portrait;  // the file to load; empty for none
  QString problem;   // why the command line was refused; empty when it was not
};

// arguments as QCoreApplication::arguments() gives them, the program first.
StartupRequest ReadStartupArguments(const QStringList& arguments);

}  // namespace dyeloom::app
