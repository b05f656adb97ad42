#pragma once
// A seam for window tests: answers file dialogs and the sweep choice from a
// script and records every dialog, message box, progress report and web page
// the window asked for. Its clock stands still until a test moves it.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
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
    if (whileDialogRuns) whileDialogRuns();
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

  // Each report records its steps in progressSteps; the user presses Cancel
  // once cancelProgressAfter steps have been reported (never when negative).
  std::unique_ptr<app::ProgressReport> StartProgress(QWidget*, const QString& label) override {
    progressLabels.push_back(label);
    return std::make_unique<Progress>(*this);
  }

  std::int64_t NowMs() override { return nowMs; }

  // Answers scripted but never asked for.
  std::size_t UnusedAnswers() const { return answers_.size() + sweepAnswers_.size(); }

  std::vector<DialogRun> dialogs;
  std::vector<Message> messages;
  std::vector<QUrl> urls;
  std::vector<app::SweepChoice> sweepChoices;  // what each sweep choice opened with
  QStringList progressLabels;
  std::vector<std::size_t> progressSteps;  // "done" of every step reported
  int cancelProgressAfter = -1;
  std::int64_t nowMs = 1'000'000;  // any start will do; not 0, to catch a missed offset
  int unscriptedDialogs = 0;
  // Runs while a message box is "open", to look at the window behind it.
  std::function<void()> whileMessageShows;
  // Runs while a file dialog is "open" (an animation moves on meanwhile, say).
  std::function<void()> whileDialogRuns;

 private:
  class Progress : public app::ProgressReport {
   public:
    explicit Progress(ScriptedSeam& seam) : seam_(seam) {}
    bool Step(std::size_t done, std::size_t) override {
      seam_.progressSteps.push_back(done);
      return seam_.cancelProgressAfter < 0 ||
             seam_.progressSteps.size() < static_cast<std::size_t>(seam_.cancelProgressAfter);
    }

   private:
    ScriptedSeam& seam_;
  };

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
