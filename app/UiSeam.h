#pragma once
// Everything the window shows in a modal way goes through this seam: file
// dialogs, message boxes, progress, the colour sweep's choice and the web
// browser; and the clock an animation plays by. The program uses the Qt one;
// tests install a scripted one that picks files, records what was shown and
// moves its clock only when told.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class QUrl;
class QWidget;

namespace dyeloom::app {

class FileDialog;

enum class MessageIcon { Information, Error };

// What a colour sweep shows: every colour of one category (0 to 9, code
// order), the other categories taken from the base code.
struct SweepChoice {
  int category = 0;
  QString baseCode;
};

// A long task's progress, shown while it lasts (for as long as the object
// lives) once the task has taken over a second, with a Cancel button.
class ProgressReport {
 public:
  virtual ~ProgressReport() = default;
  // done of total steps are done; false once the user has cancelled.
  virtual bool Step(std::size_t done, std::size_t total) = 0;
};

class UiSeam {
 public:
  virtual ~UiSeam() = default;

  // Runs the dialog modally over owner; the chosen file name, or nothing when
  // the user cancelled. The dialog remembers the name itself (FileDialog::Run).
  virtual std::optional<QString> RunFileDialog(QWidget* owner, const FileDialog& dialog) = 0;

  // A modal message box with an OK button.
  virtual void ShowMessage(QWidget* owner, const QString& caption, MessageIcon icon,
                           const QString& text) = 0;

  // Asks which category to sweep over which base code, starting from initial;
  // nothing when the user cancelled.
  virtual std::optional<SweepChoice> ChooseSweep(QWidget* owner, const SweepChoice& initial) = 0;

  // Shows the page in the user's default browser; the outcome is not examined.
  virtual void OpenUrl(const QUrl& url) = 0;

  // Starts reporting a long task's progress over owner; label says what it does.
  virtual std::unique_ptr<ProgressReport> StartProgress(QWidget* owner, const QString& label) = 0;

  // A monotonic clock in milliseconds, from an unspecified start.
  virtual std::int64_t NowMs() = 0;
};

}  // namespace dyeloom::app
