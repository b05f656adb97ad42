// The portrait is read once and reloaded when its file is saved again: the
// file is replaced under a loaded window (written in place, renamed over,
// written in two goes, edited at the same size, saved damaged, deleted, or
// saved after another portrait was loaded) and the Portrait panel's picture,
// frames, description and tooltip are checked, and the sheet.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/PortraitWatcher.h"
#include "core/FileStamp.h"
#include "core/NativeFile.h"
#include "core/PlatformFiles.h"
#include "formats/FoxGraphic.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageWriters.h"
#include "tests/app/FlatPortrait.h"
#include "tests/app/FormFixture.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"

using dyeloom::Bitmap;
using dyeloom::app::MessageIcon;

namespace {

using dyeloom::test::FlatColour;

// Each frame one flat colour, which `seed` (0 to 11) tells apart.
FlatColour Colour(int seed) {
  return static_cast<FlatColour>(((10 + 20 * seed) << 16) | ((245 - 20 * seed) << 8) |
                                 ((60 * seed) & 0xFF));
}
Bitmap Frame(int seed) { return dyeloom::test::FlatFrame(Colour(seed)); }

dyeloom::test::Fox5File Fox5Portrait(const std::vector<int>& seeds) {
  std::vector<dyeloom::test::Fox5Image> images;
  for (int seed : seeds) images.push_back(dyeloom::test::Fox5ImageFromBitmap(Frame(seed)));
  // Pictures without remap data: every view of a frame is its colour.
  return dyeloom::test::MakeFox5Portrait(std::move(images), 0x10);
}

std::string Fox5(const std::vector<int>& seeds) {
  return dyeloom::test::EncodeFox5(Fox5Portrait(seeds));
}

// Saves the way an editor may: over the file's own bytes (the file keeps
// its identity), or by writing a new file and renaming it over the old.
void WriteInPlace(const std::string& file, const std::string& bytes,
                  std::ios::openmode mode = std::ios::trunc) {
  std::ofstream out(dyeloom::platform::PathFromUtf8(file), std::ios::binary | mode);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void RenameOver(const std::string& file, const std::string& bytes) {
  const std::string fresh = file + ".new";
  WriteInPlace(fresh, bytes);
  QVERIFY(!dyeloom::platform::MoveIntoPlace(dyeloom::platform::PathFromUtf8(fresh),
                                            dyeloom::platform::PathFromUtf8(file)));
}

// Waits until a file written now gets a later modification time than
// `file` has: a file system's clock moves in steps (of a few milliseconds,
// or two seconds on FAT), and an editor's save comes long after the file it
// replaces was read.
bool ClockMovedPast(const std::string& file) {
  const std::int64_t then = dyeloom::platform::StampOf(file).modified;
  const std::string probe = file + ".clock";
  for (int tries = 0; tries < 500; ++tries) {
    WriteInPlace(probe, "x");
    if (dyeloom::platform::StampOf(probe).modified > then) {
      std::filesystem::remove(dyeloom::platform::PathFromUtf8(probe));
      return true;
    }
    QTest::qSleep(10);
  }
  return false;
}

}  // namespace

class ReloadTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  ReloadTest() : FormFixture(23) {}

 private slots:
  void init() { OpenForm(); }
  void cleanup() { CloseForm(); }

  void framesComeFromTheBytesLoadPortRead();
  void aSavedPortraitIsReloaded();
  void aHalfWrittenSaveIsReadOnlyOnceComplete();
  void aRefusedSaveKeepsThePictureAndSaysWhy();
  void aSaveWithARefusedAnimationSaysSoQuietly();
  void aDeletedPortraitKeepsEveryFrame();
  void anEditThatKeepsTheSizeIsReloaded();
  void theWatchedFileIsThePortraitLoadedLast();
  void reloadPortraitOnDemand();

 private:
  QStringList Items() const {
    QStringList items;
    for (QAction* a : Find<QMenu>("Frame1")->actions())
      items << a->text() + (a->isChecked() ? "*" : "");
    return items;
  }
  bool Shows(int seed) const {
    return Portrait()->HasPicture() &&
           dyeloom::test::SamePixels(Portrait()->Picture(), Frame(seed));
  }
  QString Description() const { return Portrait()->accessibleDescription(); }
  QString Tip() const { return Portrait()->toolTip(); }
  // Loads the portrait file blink.fox of these frames and chooses one.
  std::string LoadBlink(const std::vector<int>& seeds, int chosen = 1) {
    const std::string file = dir_->Write("blink.fox", Fox5(seeds));
    LoadPortrait(QString::fromStdString(file));
    if (chosen != 1) Action(qPrintable(QStringLiteral("FrameItem%1").arg(chosen)))->trigger();
    return file;
  }
  dyeloom::app::PortraitWatcher* Watcher() const {
    return Find<dyeloom::app::PortraitWatcher>("PortraitWatcher");
  }
  QString NoMessage() const {
    return seam_->messages.empty() ? QString() : seam_->messages.front().text;
  }

  dyeloom::FoxGraphicRegistration foxFormats_;
};

// Options > Frame decodes from the bytes Load Port read: a file saved with
// other frames, or deleted, changes nothing until it is read again.
void ReloadTest::framesComeFromTheBytesLoadPortRead() {
  const std::string file = LoadBlink({0, 1, 2});
  // No event is handled in between, so the watcher cannot reload.
  WriteInPlace(file, Fox5({7, 8}));
  Action("FrameItem3")->trigger();
  QCOMPARE(NoMessage(), QString());
  QVERIFY(Shows(2));
  QCOMPARE(Items(), (QStringList{"1", "2", "3*"}));
  std::filesystem::remove(dyeloom::platform::PathFromUtf8(file));
  Action("FrameItem2")->trigger();
  QCOMPARE(NoMessage(), QString());
  QVERIFY(Shows(1));
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, frame 2 of 3"));
}

// Saved in place or renamed over: reloaded by itself once settled, the
// chosen frame kept when the file still has it, the codes kept, and the
// sheet made again from what it was made from, not from later edits.
void ReloadTest::aSavedPortraitIsReloaded() {
  struct Case {
    const char* what;
    std::function<void(const std::string&, const std::string&)> save;
    std::vector<int> seeds;
    int chosen;
    int shownSeed;
    QStringList items;
    QString frameText;
  };
  const Case cases[] = {
      {"written in place, frame kept",
       [](auto& f, auto& b) { WriteInPlace(f, b); },
       {3, 4, 5, 6},
       2,
       4,
       {"1", "2*", "3", "4"},
       "frame 2 of 4"},
      {"renamed over, frame gone", &RenameOver, {5, 6}, 3, 5, {"1*", "2"}, "frame 1 of 2"},
      {"renamed over, frame kept",
       &RenameOver,
       {8, 9, 10},
       3,
       10,
       {"1", "2", "3*"},
       "frame 3 of 3"},
  };
  const QString title = form_->windowTitle();
  const QSize size = form_->size();
  // A watermark of white at a quarter strength, and the frames' colours
  // under it.
  seam_->ChooseFile(Write("mark.png", dyeloom::test::FlatWatermarkPng(0xFFFFFF, 64)));
  Action("LoadCustom1")->trigger();
  for (const Case& c : cases) {
    qInfo("%s", c.what);
    const std::string file = LoadBlink({0, 1, 2}, c.chosen);
    Field(2)->setText(QStringLiteral("w##########5;"));
    Action("Process1")->trigger();
    // Edited after the sheet was made: the reload keeps the edit but does
    // not use it (the sheet would have a third column).
    Field(3)->setText(QStringLiteral("t58K#J;;;;;$%#"));

    c.save(file, Fox5(c.seeds));
    QTRY_VERIFY2(Shows(c.shownSeed), c.what);
    QCOMPARE(NoMessage(), QString());
    QCOMPARE(Items(), c.items);
    QCOMPARE(Description(), "95 x 95 portrait, " + c.frameText + ". Reloaded blink.fox");
    QCOMPARE(Tip(), QStringLiteral("Reloaded blink.fox"));
    QCOMPARE(Field(2)->text(), QStringLiteral("w##########5;"));
    QCOMPARE(Field(3)->text(), QStringLiteral("t58K#J;;;;;$%#"));
    const FlatColour shown = Colour(c.shownSeed);
    QCOMPARE(dyeloom::test::SheetNot(Preview()->ShownImage(), {true, true},
                                     dyeloom::test::Blend(shown, 0xFFFFFF, 64), shown),
             QString());
    QCOMPARE(form_->windowTitle(), title);
    QCOMPARE(form_->size(), size);
    Field(3)->clear();
  }
}

// A save written in two goes is read only when complete: the watcher waits
// until the file has stayed the same for a while. Its clock is the test's.
void ReloadTest::aHalfWrittenSaveIsReadOnlyOnceComplete() {
  const std::string file = LoadBlink({0, 1, 2}, 2);
  std::int64_t now = 0;
  Watcher()->SetClock([&now] { return now; });
  const std::string saved = Fox5({4, 5, 6});
  const std::size_t half = saved.size() / 2;
  const auto pollAt = [&](std::int64_t time) {
    now = time;
    Watcher()->Poll();
  };

  WriteInPlace(file, saved.substr(0, half));
  pollAt(1000);
  pollAt(1150);
  // Half a file is not read, so nothing is refused either.
  QVERIFY(Shows(1));
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, frame 2 of 3"));
  WriteInPlace(file, saved.substr(half), std::ios::app);
  pollAt(1160);
  pollAt(1300);
  QVERIFY(Shows(1));
  QCOMPARE(Tip(), QString());
  pollAt(1360);
  QVERIFY(Shows(5));
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, frame 2 of 3. Reloaded blink.fox"));
  QCOMPARE(NoMessage(), QString());
  // Reported once: the file as read is the file watched now.
  Action("FrameItem3")->trigger();
  pollAt(5000);
  QVERIFY(Shows(6));
}

// A save the program refuses keeps the picture and every frame held, and
// the panel says why; no message box interrupts the user's other work.
void ReloadTest::aRefusedSaveKeepsThePictureAndSaysWhy() {
  using dyeloom::test::Fox5File;
  struct Case {
    const char* what;
    std::function<void(Fox5File&)> bend;
    QString message;
  };
  const Case cases[] = {
      {"damaged",
       [](Fox5File& f) {
         for (auto& image : f.images) {
           image.block = dyeloom::test::EncodeLzmaBlock(std::string(95 * 95 * 4 - 1, '\0'));
           image.listedStoredSize = static_cast<std::uint32_t>(image.block->size());
         }
       },
       "FOX5 data is damaged"},
      {"encrypted", [](Fox5File& f) { f.encryption = 1; }, "FOX5 file is encrypted"},
      {"wrong size",
       [](Fox5File& f) {
         for (auto& image : f.images) image = dyeloom::test::MakeFox5Image32(120, 120, 1);
       },
       "Image is the wrong size! 95x95 is required."},
  };
  for (const Case& c : cases) {
    qInfo("%s", c.what);
    const std::string file = LoadBlink({0, 1, 2}, 2);
    Fox5File bent = Fox5Portrait({4, 5, 6, 7});
    c.bend(bent);
    WriteInPlace(file, dyeloom::test::EncodeFox5(bent));
    const QString note = "blink.fox is refused: " + c.message;
    QTRY_COMPARE(Description(), "95 x 95 portrait, frame 2 of 3. " + note);
    QCOMPARE(Tip(), note);
    QCOMPARE(NoMessage(), QString());
    QVERIFY(Shows(1));
    QCOMPARE(Items(), (QStringList{"1", "2*", "3"}));
    Action("FrameItem3")->trigger();
    QVERIFY(Shows(2));

    // Saved again, well this time.
    WriteInPlace(file, Fox5({8, 9}));
    QTRY_COMPARE(Tip(), QStringLiteral("Reloaded blink.fox"));
    QVERIFY(Shows(8));
    QCOMPARE(Items(), (QStringList{"1*", "2"}));
    QCOMPARE(NoMessage(), QString());
  }
}

// A save whose animation shows a frame that cannot be shown loads as a still
// portrait; the panel says so, and no message box interrupts.
void ReloadTest::aSaveWithARefusedAnimationSaysSoQuietly() {
  const std::string file = LoadBlink({0, 1, 2});
  dyeloom::test::Fox5File bent = Fox5Portrait({4, 5});
  bent.objects[0].shapes[0].program =
      dyeloom::AnimationProgram{{29, 0, 0}, {2, 500, 0}, {29, 1, 0}, {2, 100, 0}};
  bent.images[1].format = 2;
  WriteInPlace(file, dyeloom::test::EncodeFox5(bent));
  const QString note = QStringLiteral(
      "Reloaded blink.fox, its animation is refused: Frame 2 cannot be shown: FOX5 image format 2 "
      "is not supported");
  QTRY_COMPARE(Tip(), note);
  QCOMPARE(NoMessage(), QString());
  QVERIFY(Shows(4));
  QVERIFY(!Action("Animate1")->isEnabled());
}

// A deleted or moved file keeps the picture and every frame of the bytes
// held; when a file of that name comes back, it is read.
void ReloadTest::aDeletedPortraitKeepsEveryFrame() {
  const std::string file = LoadBlink({0, 1, 2});
  std::filesystem::rename(dyeloom::platform::PathFromUtf8(file),
                          dyeloom::platform::PathFromUtf8(file + ".moved"));
  QTRY_COMPARE(Tip(), QStringLiteral("blink.fox was deleted or moved"));
  QCOMPARE(Description(),
           QStringLiteral("95 x 95 portrait, frame 1 of 3. blink.fox was deleted or moved"));
  QVERIFY(Shows(0));
  Action("FrameItem3")->trigger();
  QVERIFY(Shows(2));
  QCOMPARE(Description(),
           QStringLiteral("95 x 95 portrait, frame 3 of 3. blink.fox was deleted or moved"));
  QCOMPARE(NoMessage(), QString());

  WriteInPlace(file, Fox5({4, 5, 6}));
  QTRY_COMPARE(Tip(), QStringLiteral("Reloaded blink.fox"));
  QVERIFY(Shows(6));
  QCOMPARE(NoMessage(), QString());
}

// An artist's one-pixel edit of a BMP keeps the file's size: its time (and,
// renamed over, its identity) tells the save from the file that was read.
void ReloadTest::anEditThatKeepsTheSizeIsReloaded() {
  struct Case {
    const char* what;
    std::function<void(const std::string&, const std::string&)> save;
  };
  const Case cases[] = {
      {"written in place", [](auto& f, auto& b) { WriteInPlace(f, b); }},
      {"renamed over", &RenameOver},
  };
  for (const Case& c : cases) {
    qInfo("%s", c.what);
    Bitmap painted = dyeloom::test::MakeIndexedBitmap(95, 95);
    const std::string before = dyeloom::WriteBmp(painted);
    const std::string file = dir_->Write("portrait.bmp", before);
    LoadPortrait(QString::fromStdString(file));
    QVERIFY(Portrait()->HasPicture());
    const std::uint8_t was = Portrait()->Picture().Row(40)[50];
    painted.Row(40)[50] = static_cast<std::uint8_t>(was + 1);
    const std::string edited = dyeloom::WriteBmp(painted);
    QCOMPARE(edited.size(), before.size());
    QVERIFY(edited != before);

    QVERIFY(ClockMovedPast(file));
    c.save(file, edited);
    QTRY_COMPARE(Tip(), QStringLiteral("Reloaded portrait.bmp"));
    QCOMPARE(Portrait()->Picture().Row(40)[50], static_cast<std::uint8_t>(was + 1));
    QVERIFY(dyeloom::test::SamePixels(Portrait()->Picture(), painted));
    QCOMPARE(NoMessage(), QString());
  }
}

// After Load Port (or a drop) chooses another portrait, saves of the first
// file change nothing, and saves of the one shown are read. The watcher's
// clock is the test's, so nothing settles unseen.
void ReloadTest::theWatchedFileIsThePortraitLoadedLast() {
  const std::string first = LoadBlink({0, 1, 2});
  const std::string second = dir_->Write("second.fox", Fox5({3, 4}));
  LoadPortrait(QString::fromStdString(second));
  QVERIFY(Shows(3));
  std::int64_t now = 0;
  Watcher()->SetClock([&now] { return now; });
  const auto settle = [&] {
    for (const std::int64_t step : {0, 50, 400}) {
      now += step;
      Watcher()->Poll();
    }
  };

  WriteInPlace(first, Fox5({5, 6, 7, 8}));
  settle();
  QCOMPARE(Tip(), QString());
  QVERIFY(Shows(3));
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, frame 1 of 2"));

  WriteInPlace(second, Fox5({9, 10, 11}));
  settle();
  QCOMPARE(Tip(), QStringLiteral("Reloaded second.fox"));
  QVERIFY(Shows(9));
  QCOMPARE(Items(), (QStringList{"1*", "2", "3"}));

  // The first file deleted is no concern of the second's either.
  std::filesystem::remove(dyeloom::platform::PathFromUtf8(first));
  settle();
  QCOMPARE(Tip(), QStringLiteral("Reloaded second.fox"));
  QVERIFY(Shows(9));
  QCOMPARE(NoMessage(), QString());
}

// File > Reload Portrait does the same at once; a failure there is shown in
// the standard error box as well.
void ReloadTest::reloadPortraitOnDemand() {
  Action("ReloadPortrait1")->trigger();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Error"));
  QCOMPARE(seam_->messages[0].text, QStringLiteral("No portrait loaded!"));
  seam_->messages.clear();

  const std::string file = LoadBlink({0, 1, 2}, 2);
  WriteInPlace(file, Fox5({4, 5, 6}));
  Action("ReloadPortrait1")->trigger();
  QVERIFY(Shows(5));
  QCOMPARE(Tip(), QStringLiteral("Reloaded blink.fox"));
  QCOMPARE(NoMessage(), QString());

  dyeloom::test::Fox5File locked = Fox5Portrait({4, 5, 6});
  locked.encryption = 1;
  WriteInPlace(file, dyeloom::test::EncodeFox5(locked));
  Action("ReloadPortrait1")->trigger();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Dyeloom"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QCOMPARE(seam_->messages[0].text, QStringLiteral("FOX5 file is encrypted."));
  QCOMPARE(Tip(), QStringLiteral("blink.fox is refused: FOX5 file is encrypted"));
  QVERIFY(Shows(5));
  seam_->messages.clear();

  std::filesystem::remove(dyeloom::platform::PathFromUtf8(file));
  Action("ReloadPortrait1")->trigger();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QVERIFY2(seam_->messages[0].text.startsWith(QStringLiteral("Cannot open file")),
           qPrintable(seam_->messages[0].text));
  QCOMPARE(Tip(), QStringLiteral("blink.fox was deleted or moved"));
  QVERIFY(Shows(5));
  seam_->messages.clear();
}

QTEST_MAIN(ReloadTest)
#include "reload_test.moc"
