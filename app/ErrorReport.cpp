/*
 * Turns an exception or a message into an error box shown through the seam; the exception overload
 * converts its text and calls the other.
 */
#include "app/ErrorReport.h"

#include "app/AppTexts.h"
#include "app/QtConvert.h"
#include "app/UiSeam.h"

namespace dyeloom::app {

QString ErrorReportText(const QString& message) {
  // 'd' (100) sorts after '.' (46), so "Not found" gains a stop; "Done." stays as it is.
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void ShowErrorReport(UiSeam& seam, QWidget* owner, const std::exception& error) {
  ShowErrorReport(seam, owner, FromLocalText(error.what()));
}

void ShowErrorReport(UiSeam& seam, QWidget* owner, const QString& message) {
  seam.ShowMessage(owner, texts::ApplicationTitle(), MessageIcon::Error, ErrorReportText(message));
}

}  // namespace dyeloom::app
