// A portrait named on the command line (`dyeloom PORTRAIT`).
#include <QMetaObject>

#include "app/ErrorReport.h"
#include "app/KromoForm.h"
#include "app/StartupArguments.h"

namespace dyeloom::app {

void TKromoForm::OpenAtStart(const QStringList& arguments) {
  const StartupRequest request = ReadStartupArguments(arguments);
  if (request.portrait.isEmpty() && request.problem.isEmpty()) return;
  QMetaObject::invokeMethod(
      this,
      [this, request] {
        if (!request.problem.isEmpty()) {
          ShowErrorReport(seam_, this, request.problem);
          return;
        }
        // Exactly Load Port with this file chosen: the same refusals and
        // reports, and the window stays open whatever happens.
        Run([&] { LoadPortraitFile(request.portrait); });
      },
      Qt::QueuedConnection);
}

}  // namespace dyeloom::app
