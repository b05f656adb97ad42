#pragma once
// A seam for window tests: answers file dialogs and the sweep choice from a
// script and records every dialog, message box and web page the window
// asked for.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "app/FileDialog.h"
#include "app/UiSeam.h"

namespace dyeloom::test {

class ScriptedSeam : public app::UiSeam {
 public:
  struct DialogRun {
    QString name;
    app::FileDialog::Kind kind;
    QStringList nameFilters;
    QString defaultSuffix;
    QString startFileName;  // the name the dialog opened with
  };
  struct Message {
    QString caption;
    app::MessageIcon icon;
    QString text;
  };

  // The next dialog returns this name.
  void ChooseFile(const QString& fileName) { answers_.push_back({true, fileName}); }
  // The next dialog is cancelled.
  void CancelDialog() { answers_.push_back({false, {}}); }
  // The next sweep choice answers this, or is cancelled.
  void ChooseSweep(int category, const QString& baseCode) {
    sweepAnswers_.push_back({true, {category, baseCode}});
  }
  void CancelSweep() { sweepAnswers_.push_back({false, {}}); }

  std::optional<QString> RunFileDialog(QWidget*, const app::FileDialog& dialog) override {
    dialogs.push_back({dialog.objectName(), dialog.DialogKind(), dialog.NameFilters(),
                       dialog.DefaultSuffix(), dialog.LastFileName()});
    if (answers_.empty()) {
      ++unscriptedDialogs;
      return std::nullopt;
    }
    const FileAnswer answer = answers_.front();
    answers_.pop_front();
    if (!answer.chosen) return std::nullopt;
    return answer.fileName;
  }

  void ShowMessage(QWidget*, const QString& caption, app::MessageIcon icon,
                   const QString& text) override {
    messages.push_back({caption, icon, text});
    if (whileMessageShows) whileMessageShows();
  }

  std::optional<app::SweepChoice> ChooseSweep(QWidget*, const app::SweepChoice& initial) override {
    sweepChoices.push_back(initial);
    if (sweepAnswers_.empty()) {
      ++unscriptedDialogs;
      return std::nullopt;
    }
    const SweepAnswer answer = sweepAnswers_.front();
    sweepAnswers_.pop_front();
    if (!answer.chosen) return std::nullopt;
    return answer.choice;
  }

  void OpenUrl(const QUrl& url) override { urls.push_back(url); }

  // Answers scripted but never asked for.
  std::size_t UnusedAnswers() const { return answers_.size() + sweepAnswers_.size(); }

  std::vector<DialogRun> dialogs;
  std::vector<Message> messages;
  std::vector<QUrl> urls;
  std::vector<app::SweepChoice> sweepChoices;  // what each sweep choice opened with
  int unscriptedDialogs = 0;
  // Runs while a message box is "open", to look at the window behind it.
  std::function<void()> whileMessageShows;

 private:
  // Plain structs rather than optionals: GCC warns wrongly about copies of
  // optional Qt strings.
  struct FileAnswer {
    bool chosen;
    QString fileName;
  };
  std::deque<FileAnswer> answers_;
  struct SweepAnswer {
    bool chosen;
    app::SweepChoice choice;
  };
  std::deque<SweepAnswer> sweepAnswers_;
};

}  // namespace dyeloom::test
