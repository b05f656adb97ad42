#pragma once
// The standard error report: the one place where an error escaping a
// command is caught and shown. The command ends; the window returns to idle.
#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace dyeloom::app {

class UiSeam;

// The message as the report shows it: a full stop is added when the last
// character sorts after "." (so a message ending in ")" or "!" gets none).
QString ErrorReportText(const QString& message);

// Caption "Dyeloom" (the application title), error icon, OK.
void ShowErrorReport(UiSeam& seam, QWidget* owner, const std::exception& error);
void ShowErrorReport(UiSeam& seam, QWidget* owner, const QString& message);

// Runs one command's body; whatever error escapes it is reported.
template <typename Body>
void RunCommand(UiSeam& seam, QWidget* owner, Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const std::exception& error) {
    ShowErrorReport(seam, owner, error);
  }
}

}  // namespace dyeloom::app
