// The window without a mouse: Tab, Space and the menus' access keys reach
// Load Port, a random code, Process, Save Preview and the preview's own
// commands, the dialogs answered by the scripted seam.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <string>

#include "app/KromoForm.h"
#include "core/FileIo.h"
#include "tests/app/FormFixture.h"

class KeyboardTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  KeyboardTest() : FormFixture(11) {}

 private:
  QWidget* Focus() const { return QApplication::focusWidget(); }
  QString FocusName() const { return Focus() ? Focus()->objectName() : QString(); }
  // Presses Tab until the named control has the focus; false after a full
  // round of the window without meeting it.
  bool TabTo(const char* name) {
    for (int i = 0; i < 40; ++i) {
      if (FocusName() == QLatin1String(name)) return true;
      QTest::keyClick(Focus(), Qt::Key_Tab);
    }
    return false;
  }
  void Press(Qt::Key key) { QTest::keyClick(Focus(), key); }
  // Alt + the menu's access key, then the item's access key in the menu.
  bool Menu(Qt::Key menuKey, const char* menuName, Qt::Key itemKey) {
    QTest::keyClick(Focus(), menuKey, Qt::AltModifier);
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; })) {
      qWarning("no menu opened");
      return false;
    }
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || menu->objectName() != QLatin1String(menuName)) {
      qWarning("%s did not open", menuName);
      return false;
    }
    QTest::keyClick(menu, itemKey);
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; })) return false;
    // The offscreen platform activates a popup as a window of its own and
    // leaves it active once closed; a desktop hands activation back.
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != form_.get()) QApplication::setActiveWindow(form_.get());
    return QTest::qWaitForWindowActive(form_.get());
  }

 private slots:
  void init() {
    OpenForm();
    QVERIFY(ShowActive());
  }
  void cleanup() { CloseForm(); }

  void loadRandomProcessAndSaveByKeys();
  void optionsAndThePreviewByKeys();
};

void KeyboardTest::loadRandomProcessAndSaveByKeys() {
  QCOMPARE(FocusName(), QStringLiteral("Edit1"));

  // Load Port...: Tab to the button, Space.
  seam_->ChooseFile(WritePortrait());
  QVERIFY(TabTo("LoadPortBtn"));
  Press(Qt::Key_Space);
  QCOMPARE(seam_->dialogs.back().name, QStringLiteral("OpenPictureDialog1"));
  QVERIFY(Portrait()->HasPicture());

  // A random code for field 6: its "R" button.
  QVERIFY(TabTo("Button12"));
  QCOMPARE(Focus()->accessibleName(), QStringLiteral("Random code for Portrait #6"));
  Press(Qt::Key_Space);
  QVERIFY(Field(6)->text().startsWith(QLatin1Char('t')));

  // Process! from the File menu, then the button as well.
  QVERIFY(Menu(Qt::Key_F, "File1", Qt::Key_P));
  QVERIFY(Preview()->HasPicture());
  QCOMPARE(Preview()->Picture().Width(), 475);
  Preview()->Clear();
  QVERIFY(TabTo("ProcessBtn"));
  Press(Qt::Key_Space);
  QVERIFY(Preview()->HasPicture());

  // Save Preview... from the File menu, and by its button.
  const QString jpeg = Write("keys.jpg", "");
  seam_->ChooseFile(jpeg);
  QVERIFY(Menu(Qt::Key_F, "File1", Qt::Key_S));
  QCOMPARE(seam_->dialogs.back().name, QStringLiteral("SaveDialog1"));
  const std::string saved = dyeloom::ReadWholeFile(jpeg.toStdString());
  QVERIFY(saved.size() > 8);
  QCOMPARE(saved.substr(saved.size() - 8), std::string("<DL-KWS>"));

  const QString bmp = Write("keys.bmp", "");
  seam_->ChooseFile(bmp);
  QVERIFY(TabTo("SaveBtn"));
  Press(Qt::Key_Space);
  QCOMPARE(dyeloom::ReadWholeFile(bmp.toStdString()).substr(0, 2), std::string("BM"));
  QVERIFY(seam_->messages.empty());
}

void KeyboardTest::optionsAndThePreviewByKeys() {
  seam_->ChooseFile(WritePortrait());
  QVERIFY(Menu(Qt::Key_F, "File1", Qt::Key_L));
  QVERIFY(Portrait()->HasPicture());

  // Options > Live Preview by its access key: the sheet follows the codes.
  QVERIFY(Menu(Qt::Key_O, "Options1", Qt::Key_L));
  QVERIFY(Action("LivePreview1")->isChecked());
  QTRY_VERIFY(Preview()->HasPicture());

  // Tab wraps round from the last button to the preview; Ctrl+C copies it.
  QVERIFY(TabTo("IMGDisplay"));
  QTest::keyClick(Focus(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->image().size(), QSize(285, 190));

  // Help > About... by its access key.
  QVERIFY(Menu(Qt::Key_H, "Help1", Qt::Key_A));
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages.back().caption, QStringLiteral("About"));
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
