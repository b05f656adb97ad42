#pragma once
// What the window tests share: a fresh window over a scripted seam, a scratch
// folder and a seeded random source for each test function, and short ways to
// reach the window's controls and give it a portrait.
//
// A test class derives from QObject and from this, and calls OpenForm() from
// its init() slot and CloseForm() from its cleanup() slot.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <cstdint>
#include <memory>
#include <string>

#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/SheetView.h"
#include "graphics/ImageWriters.h"
#include "recolor/CodeSources.h"
#include "tests/app/ScriptedSeam.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempDir.h"

namespace dyeloom::test {

class FormFixture {
 protected:
  explicit FormFixture(std::uint64_t seed) : seed_(seed) {}

  void OpenForm() {
    dir_ = std::make_unique<TempDir>();
    random_ = std::make_unique<RandomSource>(seed_);
    seam_ = std::make_unique<ScriptedSeam>();
    form_ = std::make_unique<app::TKromoForm>(*random_, *seam_);
  }
  // Closes the window, then checks that every dialog it opened was scripted
  // and every scripted answer was taken. The seam stays for further checks.
  void CloseForm() {
    form_.reset();
    QCOMPARE(seam_->unscriptedDialogs, 0);
    QCOMPARE(seam_->UnusedAnswers(), std::size_t{0});
  }

  template <typename T>
  T* Find(const char* name) const {
    T* found = form_->findChild<T*>(QString::fromLatin1(name));
    if (!found) qWarning("no %s", name);
    return found;
  }
  QAction* Action(const char* name) const { return Find<QAction>(name); }
  // Shows the window as the active one, for tests that type into it.
  [[nodiscard]] bool ShowActive() const {
    form_->show();
    QApplication::setActiveWindow(form_.get());
    return QTest::qWaitForWindowActive(form_.get());
  }
  // Tools > Process!, as the menu gives it.
  void Process() const { Action("Process1")->trigger(); }
  QLineEdit* Field(int n) const {
    return form_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n));
  }
  app::PortraitView* Portrait() const { return Find<app::PortraitView>("OrigPort"); }
  app::SheetView* Preview() const { return Find<app::SheetView>("IMGDisplay"); }

  QString Write(const std::string& name, const std::string& bytes) const {
    return QString::fromStdString(dir_->Write(name, bytes));
  }
  // A good portrait (8-bit indexed) of the given size, in the scratch folder.
  QString WritePortrait(const std::string& name = "portrait.bmp", int width = 95,
                        int height = 95) const {
    return Write(name, WriteBmp(MakeIndexedBitmap(width, height)));
  }
  // Load Port, with the file chosen in its dialog.
  void LoadPortrait(const QString& file) {
    seam_->ChooseFile(file);
    Action("LoadPort1")->trigger();
  }

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<RandomSource> random_;
  std::unique_ptr<ScriptedSeam> seam_;
  std::unique_ptr<app::TKromoForm> form_;

 private:
  std::uint64_t seed_;
};

// A little-endian 32-bit field of a saved file.
inline std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace dyeloom::test
