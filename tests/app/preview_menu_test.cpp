// The preview's context menu: Copy Preview puts exactly the sheet's pixels
// on the clipboard (Ctrl+C too, while the preview has the focus), Save
// Preview... saves as the Save Preview button does; both wait for a sheet.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "app/KromoForm.h"
#include "core/FileIo.h"
#include "tests/app/FormFixture.h"

namespace {

// The number of pixels of image that differ from the sheet (colours only).
int PixelsOffTheSheet(const QImage& image, const dyeloom::Surface32& sheet) {
  int off = 0;
  // One 32-bit format makes pixels comparable whatever format the clipboard hands back, and the
  // 0xFFFFFF mask drops the top byte. The loops run over the sheet's size, not the image's, so
  // callers compare sizes first.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < sheet.Height(); ++y) {
    for (int x = 0; x < sheet.Width(); ++x) {
      if ((rgb.pixel(x, y) & 0xFFFFFF) != (sheet.Pixel(x, y) & 0xFFFFFF)) ++off;
    }
  }
  return off;
}

}  // namespace

class PreviewMenuTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  PreviewMenuTest() : FormFixture(5) {}

 private:
  void MakeFullSheet() {
    LoadPortrait(WritePortrait());
    Action("All1")->trigger();
    Action("CC31")->trigger();
    Action("WatermarkMiniImages1")->trigger();
    Action("Process1")->trigger();
    QVERIFY(Preview()->HasPicture());
  }
  // Looks by object name among the actions attached to the preview itself, so an action that
  // exists elsewhere in the form does not count.
  QAction* PreviewAction(const char* name) const {
    for (QAction* action : Preview()->actions()) {
      if (action->objectName() == QLatin1String(name)) return action;
    }
    qWarning("the preview's menu has no %s", name);
    return nullptr;
  }

 private slots:
  void init() {
    OpenForm();
    // Replaces whatever an earlier test copied, so a sheet left on the clipboard cannot make a
    // copy test pass.
    QApplication::clipboard()->setText(QStringLiteral("before"));
  }
  void cleanup() { CloseForm(); }

  void menuWaitsForASheet();
  void copyPutsTheSheetOnTheClipboard();
  void ctrlCCopiesOnlyFromThePreview();
  void saveFromTheMenuSavesTheSheet();
};

void PreviewMenuTest::menuWaitsForASheet() {
  // Under this policy Qt builds the menu from the widget's own actions, so their order below is
  // the menu's order.
  QCOMPARE(Preview()->contextMenuPolicy(), Qt::ActionsContextMenu);
  QStringList captions;
  for (QAction* action : Preview()->actions()) captions << action->text();
  QCOMPARE(captions, (QStringList{"Copy Preview", "Save Preview..."}));
  QVERIFY(!PreviewAction("CopyPreview1")->isEnabled());
  QVERIFY(!PreviewAction("SavePreview2")->isEnabled());

  MakeFullSheet();
  QVERIFY(PreviewAction("CopyPreview1")->isEnabled());
  QVERIFY(PreviewAction("SavePreview2")->isEnabled());
}

void PreviewMenuTest::copyPutsTheSheetOnTheClipboard() {
  MakeFullSheet();
  PreviewAction("CopyPreview1")->trigger();
  const QImage copied = QApplication::clipboard()->image();
  QCOMPARE(copied.size(), QSize(475, 190));
  QCOMPARE(PixelsOffTheSheet(copied, Preview()->Picture()), 0);
  QVERIFY(seam_->messages.empty());
}

void PreviewMenuTest::ctrlCCopiesOnlyFromThePreview() {
  MakeFullSheet();
  // Keyboard focus needs an active window, and the key clicks below depend on focus.
  QVERIFY(ShowActive());

  // In a colour code field Ctrl+C is the field's own copy.
  Field(1)->setFocus();
  Field(1)->setSelection(0, 3);
  QTest::keyClick(Field(1), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), Field(1)->text().left(3));
  // No image here means the preview's shortcut did not fire as well and overwrite the field's
  // text.
  QVERIFY(QApplication::clipboard()->image().isNull());

  Preview()->setFocus();
  QTRY_VERIFY(Preview()->hasFocus());
  QTest::keyClick(Preview(), Qt::Key_C, Qt::ControlModifier);
  const QImage copied = QApplication::clipboard()->image();
  QCOMPARE(copied.size(), QSize(475, 190));
  QCOMPARE(PixelsOffTheSheet(copied, Preview()->Picture()), 0);
}

void PreviewMenuTest::saveFromTheMenuSavesTheSheet() {
  MakeFullSheet();
  const QString name = Write("menu.bmp", "");
  // The answer is set before the trigger because the dialog is asked for while the action runs.
  seam_->ChooseFile(name);
  PreviewAction("SavePreview2")->trigger();
  QCOMPARE(seam_->dialogs.back().name, QStringLiteral("SaveDialog1"));
  QVERIFY(seam_->messages.empty());
  const std::string bmp = dyeloom::ReadWholeFile(name.toStdString());
  // 54 is the 14-byte file header plus the 40-byte info header. Four-byte pixels need no row
  // padding, so the file is 54 + 361000 = 361054 bytes.
  QCOMPARE(bmp.size(), std::size_t{54 + 475 * 190 * 4});
  // Rows bottom-up, blue, green, red.
  QImage saved(475, 190, QImage::Format_RGB32);
  for (int y = 0; y < 190; ++y) {
    for (int x = 0; x < 475; ++x) {
      // The top row, y = 0, is stored last, at 54 + 189 * 475 * 4 = 359154; the bottom row, y =
      // 189, starts at 54.
      const std::size_t at = 54 + (static_cast<std::size_t>(189 - y) * 475 + x) * 4;
      // Read as little-endian, the bytes blue, green, red give 0xRRGGBB, and the mask drops the
      // fourth byte.
      saved.setPixel(x, y, dyeloom::test::LittleEndian32(bmp, at) & 0xFFFFFF);
    }
  }
  QCOMPARE(PixelsOffTheSheet(saved, Preview()->Picture()), 0);
}

QTEST_MAIN(PreviewMenuTest)
#include "preview_menu_test.moc"
