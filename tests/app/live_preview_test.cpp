// Live Preview: while it is on, the sheet follows every input Process reads,
// a moment after the change, and is exactly the sheet Process builds; while
// the user types no message box shows and the last good sheet stays.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/KromoForm.h"
#include "app/LivePreview.h"
#include "tests/app/FormFixture.h"

using dyeloom::app::SheetView;

namespace {
enum class Change {
  Typing,
  RandomButton,
  CharacterFile,
  LargeRemap,
  WatermarkMinis,
  CustomWatermark,
  Portrait
};
}  // namespace
Q_DECLARE_METATYPE(Change)

class LivePreviewTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  LivePreviewTest() : FormFixture(99) {}

 private:
  dyeloom::app::LivePreview* Live() const { return form_->findChild<dyeloom::app::LivePreview*>(); }
  // Waits, however long the machine takes, until a rebuild has come and
  // none waits any more: whatever the changes asked for has happened, and a
  // second, unwanted rebuild has been counted too (one comes only from a
  // waiting request).
  bool WaitForRebuild(QSignalSpy& spy) {
    return QTest::qWaitFor([&] { return !spy.isEmpty() && !Live()->Pending(); }, kPatienceMs);
  }
  // Waits until no rebuild waits: the one asked for has run (or there was
  // none to run). False when one still waits after the whole wait.
  bool WaitUntilSettled() {
    return QTest::qWaitFor([this] { return !Live()->Pending(); }, kPatienceMs);
  }
  static constexpr int kPatienceMs = 30000;
  QString WriteWatermark(const char* name) {
    return Write(name, dyeloom::test::EncodePng(dyeloom::test::MakeTrueColorBitmap(40, 30, true)));
  }

 private slots:
  void init() { OpenForm(); }
  void cleanup() { CloseForm(); }

  void offUntilTurnedOn();
  void followsEveryInput_data();
  void followsEveryInput();
  void keystrokesInARowRebuildOnce();
  void noMessageWhileTyping();
};

void LivePreviewTest::offUntilTurnedOn() {
  LoadPortrait(WritePortrait());
  QSignalSpy spy(Preview(), &SheetView::PictureChanged);
  Field(2)->setText(QStringLiteral("t##########"));
  // Off, a change asks for nothing: no rebuild waits to come later.
  QVERIFY(!Live()->Pending());
  QCoreApplication::processEvents();
  QVERIFY(!Preview()->HasPicture());

  // Turning it on shows the sheet at once, without Process.
  Action("LivePreview1")->trigger();
  QVERIFY(Action("LivePreview1")->isChecked());
  QVERIFY(WaitForRebuild(spy));
  QCOMPARE(spy.count(), 1);
  QCOMPARE(Preview()->Picture().Width(), 285 + 95);

  // Off again: the sheet stays as it is while the codes change, and a
  // rebuild asked for just before is dropped.
  Field(1)->setText(QStringLiteral("t##########"));
  QVERIFY(Live()->Pending());
  Action("LivePreview1")->trigger();
  QVERIFY(!Live()->Pending());
  Field(3)->setText(QStringLiteral("t##########"));
  QVERIFY(!Live()->Pending());
  QCoreApplication::processEvents();
  QCOMPARE(spy.count(), 1);
  QCOMPARE(Preview()->Picture().Width(), 285 + 95);
  QVERIFY(seam_->messages.empty());
}

void LivePreviewTest::followsEveryInput_data() {
  QTest::addColumn<Change>("change");
  QTest::newRow("typing a code") << Change::Typing;
  QTest::newRow("R button") << Change::RandomButton;
  QTest::newRow("L button") << Change::CharacterFile;
  QTest::newRow("Remap Large Preview") << Change::LargeRemap;
  QTest::newRow("Watermark Mini-Images") << Change::WatermarkMinis;
  QTest::newRow("custom watermark") << Change::CustomWatermark;
  QTest::newRow("another portrait") << Change::Portrait;
}

void LivePreviewTest::followsEveryInput() {
  QFETCH(Change, change);
  LoadPortrait(WritePortrait());
  Field(4)->setText(QStringLiteral("tAAAAAAAAAA"));
  QSignalSpy spy(Preview(), &SheetView::PictureChanged);
  Action("LivePreview1")->trigger();
  QVERIFY(WaitForRebuild(spy));
  const QImage before = Preview()->ShownImage();
  spy.clear();

  switch (change) {
    case Change::Typing:
      Field(1)->setFocus();
      Field(1)->selectAll();
      QTest::keyClicks(Field(1), QStringLiteral("t##########"));
      break;
    case Change::RandomButton:
      Find<QPushButton>("Button8")->click();  // "R" of field 1
      break;
    case Change::CharacterFile:
      seam_->ChooseFile(Write("char.ini", "[Character]\nColors=t##########\n"));
      Find<QPushButton>("Button2")->click();  // "L" of field 1
      break;
    case Change::LargeRemap: Action("CC41")->trigger(); break;
    case Change::WatermarkMinis: Action("WatermarkMiniImages1")->trigger(); break;
    case Change::CustomWatermark:
      seam_->ChooseFile(WriteWatermark("mark.png"));
      Action("LoadCustom1")->trigger();
      break;
    case Change::Portrait: {
      dyeloom::Bitmap other = dyeloom::test::MakeIndexedBitmap(95, 95);
      other.Palette()[0] = {1, 2, 3};
      other.Palette()[200] = {200, 10, 10};
      LoadPortrait(Write("other.bmp", dyeloom::WriteBmp(other)));
      break;
    }
  }
  QVERIFY(WaitForRebuild(spy));
  QCOMPARE(spy.count(), 1);
  const QImage live = Preview()->ShownImage();
  QVERIFY2(live != before, "the sheet did not follow the change");

  // Exactly what Process builds from the same inputs.
  Action("Process1")->trigger();
  QVERIFY(seam_->messages.empty());
  QCOMPARE(Preview()->ShownImage().size(), live.size());
  QVERIFY2(Preview()->ShownImage() == live, "Live Preview and Process differ");
}

void LivePreviewTest::keystrokesInARowRebuildOnce() {
  LoadPortrait(WritePortrait());
  Action("LivePreview1")->trigger();
  QSignalSpy spy(Preview(), &SheetView::PictureChanged);
  QVERIFY(WaitForRebuild(spy));
  spy.clear();
  // Ten keys with no pause between them for the event loop: one rebuild,
  // after the last of them.
  Field(2)->setFocus();
  QTest::keyClicks(Field(2), QStringLiteral("t#########"));
  QCOMPARE(spy.count(), 0);  // never on the keystroke itself
  QVERIFY(WaitForRebuild(spy));
  QCOMPARE(spy.count(), 1);
  QCOMPARE(Preview()->Picture().Width(), 380);
}

void LivePreviewTest::noMessageWhileTyping() {
  Action("LivePreview1")->trigger();
  // No portrait yet: Process would say so; typing says nothing.
  QTest::keyClicks(Field(2), QStringLiteral("t#"));
  QVERIFY(Live()->Pending());
  QVERIFY(WaitUntilSettled());
  QVERIFY(seam_->messages.empty());
  QVERIFY(!Preview()->HasPicture());

  // A custom watermark that vanishes: the last good sheet stays while typing.
  LoadPortrait(WritePortrait());
  const QString mark = WriteWatermark("mark.png");
  seam_->ChooseFile(mark);
  Action("LoadCustom1")->trigger();
  QSignalSpy spy(Preview(), &SheetView::PictureChanged);
  QTRY_VERIFY_WITH_TIMEOUT(Preview()->HasPicture(), kPatienceMs);
  const QImage good = Preview()->ShownImage();
  QVERIFY(QFile::remove(mark));
  spy.clear();
  QTest::keyClicks(Field(3), QStringLiteral("t##"));
  QVERIFY(Live()->Pending());
  QVERIFY(WaitUntilSettled());
  QVERIFY(seam_->messages.empty());
  QCOMPARE(spy.count(), 0);
  QVERIFY(Preview()->ShownImage() == good);

  // Process still reports the problem.
  Action("Process1")->trigger();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QVERIFY(Preview()->ShownImage() == good);

  // And a valid input brings the live sheet back.
  Action("ResettoDefault1")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(Preview()->ShownImage().width() == 475, kPatienceMs);
  QCOMPARE(seam_->messages.size(), std::size_t{1});
}

QTEST_MAIN(LivePreviewTest)
#include "live_preview_test.moc"
