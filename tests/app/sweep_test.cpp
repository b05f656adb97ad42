// Tools > Color Sweep...: the choice, the window showing the sweep, and
// saving it.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/SheetView.h"
#include "app/SweepChoiceDialog.h"
#include "app/SweepWindow.h"
#include "core/FileIo.h"
#include "graphics/ImageWriters.h"
#include "preview/Sweep.h"
#include "recolor/CodeSources.h"
#include "recolor/ColorCode.h"
#include "tests/app/FormFixture.h"
#include "tests/app/ScriptedSeam.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempDir.h"

using namespace dyeloom;
using app::MessageIcon;
using app::SweepWindow;
using app::TKromoForm;

namespace {

// "#" is character 35, which stands for colour index 0, so each place after the "t" names the
// first colour of its category.
const QString kDefaultCode = QStringLiteral("t################");

}  // namespace

// Each test scripts the seam's answer first, then triggers the action that asks for it, and
// afterwards reads what the seam recorded (messages, sweepChoices, dialogs) and which SweepWindows
// hang under the form. An answer given after the action comes too late for it.
class SweepTest : public QObject, test::FormFixture {
  Q_OBJECT

 public:
  SweepTest() : FormFixture(5) {}

 private:
  // Sweep windows are found as children of the form, so the length of this list is the number of
  // windows that exist. A window leaves it once it is destroyed.
  QList<SweepWindow*> SweepWindows() const { return form_->findChildren<SweepWindow*>(); }
  // The view of colour index in a sweep window.
  static QWidget* ColorView(SweepWindow* window, int index) {
    // Gives null when no view has that index; the check that Hair ends at index 44 relies on this.
    return window->findChild<QWidget*>(QStringLiteral("SweepColor%1").arg(index));
  }
  // The menu open now, once it has opened.
  static QMenu* OpenMenu() {
    // qWaitFor runs the event loop until the popup is there or its time is up. A popup that is not
    // a menu counts as none, because qobject_cast gives null for it.
    if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); })) {
      return nullptr;
    }
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // trigger() runs directly connected slots before it returns, so the tests look at messages and
  // windows right afterwards without waiting.
  void Sweep() { form_->findChild<QAction*>(QStringLiteral("ColorSweep1"))->trigger(); }

  void LoadGoodPortrait() {
    LoadPortrait(WritePortrait());
    // On failure QVERIFY returns from this helper only: the failure is recorded, but the calling
    // test goes on.
    QVERIFY(Portrait()->HasPicture());
  }
  // A sweep of Hair over the default code, in its window.
  SweepWindow* HairSweep() {
    LoadGoodPortrait();
    // The choice must be scripted before Sweep(), which asks for it at once.
    seam_->ChooseSweep(2, kDefaultCode);
    Sweep();
    // Null unless there is exactly one window, so callers check the pointer before they use it.
    return SweepWindows().size() == 1 ? SweepWindows().front() : nullptr;
  }

 private slots:
  // Qt Test calls init and cleanup around each test function and around each data row, so every
  // row starts with a new form and no window left from the row before.
  void init() { OpenForm(); }
  void cleanup() { CloseForm(); }

  void needsAPortrait();
  void cancelledChoiceShowsNothing();
  void windowShowsTheSweep_data();
  void windowShowsTheSweep();
  void choiceStartsFromTheLastOne();
  void badCategoryIsReported();
  void pointingAtAViewTellsItsColor();
  void saveWritesTheChosenFormat_data();
  void saveWritesTheChosenFormat();
  void cancelledSaveWritesNothing();
  void failedSaveIsReported();
  void closeRemovesTheWindow();
  void choiceDialogOffersTheTenCategories();
  void aViewsColorGoesIntoAField_data();
  void aViewsColorGoesIntoAField();
  void viewsAreReachedByTabAndNamedByTheirColors();
};

void SweepTest::needsAPortrait() {
  Sweep();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Error"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QCOMPARE(seam_->messages[0].text, QStringLiteral("No portrait loaded!"));
  // The missing portrait is reported before the choice is asked for: the seam has recorded no
  // request at all.
  QVERIFY(seam_->sweepChoices.empty());
  QVERIFY(SweepWindows().isEmpty());
}

void SweepTest::cancelledChoiceShowsNothing() {
  LoadGoodPortrait();
  seam_->CancelSweep();
  Sweep();
  // The seam records what the choice was offered with, even when the answer is to cancel. The
  // first offer is category 0 over the default code.
  QCOMPARE(seam_->sweepChoices.size(), std::size_t{1});
  QCOMPARE(seam_->sweepChoices[0].category, 0);
  QCOMPARE(seam_->sweepChoices[0].baseCode, kDefaultCode);
  QVERIFY(seam_->messages.empty());
  QVERIFY(SweepWindows().isEmpty());
}

void SweepTest::windowShowsTheSweep_data() {
  QTest::addColumn<int>("category");
  QTest::addColumn<QString>("baseCode");  // Latin-1
  QTest::addColumn<QString>("title");
  QTest::addColumn<QSize>("size");
  // Views are 95 pixels square, ten to a row, which makes the width 950. The height is 95 for each
  // row begun: Hair's 45 colours need four full rows and one of five, so 5 * 95 = 475, while 285
  // means three rows and 380 four.
  QTest::newRow("Fur") << 0 << kDefaultCode << "Color Sweep: Fur" << QSize(950, 285);
  QTest::newRow("Hair") << 2 << kDefaultCode << "Color Sweep: Hair" << QSize(950, 475);
  QTest::newRow("Badge over the initial code") << 4 << "t58K#J;;;;;$%#"
                                               << "Color Sweep: Badge" << QSize(950, 380);
  QTest::newRow("Trousers over a short code") << 9 << "t5"
                                              << "Color Sweep: Trousers" << QSize(950, 285);
  QTest::newRow("Eyes over a code without t") << 3 << "58K#J"
                                              << "Color Sweep: Eyes" << QSize(950, 285);
  // Both characters are in Latin-1, so each becomes one byte (E9 and FF) when the test turns the
  // code into a std::string.
  QTest::newRow("Vest over bytes above 127")
      << 5 << QStringLiteral("t\u00e9\u00ff") << "Color Sweep: Vest" << QSize(950, 285);
}

void SweepTest::windowShowsTheSweep() {
  QFETCH(int, category);
  QFETCH(QString, baseCode);
  QFETCH(QString, title);
  QFETCH(QSize, size);
  LoadGoodPortrait();
  // A text that differs from the base code, so that the last check would notice a sweep that
  // writes its code into the field.
  form_->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("tFIELD"));
  seam_->ChooseSweep(category, baseCode);
  Sweep();
  QVERIFY(seam_->messages.empty());
  QCOMPARE(SweepWindows().size(), 1);
  SweepWindow* window = SweepWindows().front();
  QVERIFY(window->isWindow());
  QVERIFY(window->isVisible());
  QCOMPARE(window->windowTitle(), title);

  const Surface32& sheet = window->Sheet();
  QCOMPARE(QSize(sheet.Width(), sheet.Height()), size);
  // The expected sheet is composed here from the form's own tables and picture. This shows that
  // the window passes on the right category and code; it does not check the drawing itself.
  QVERIFY(sheet == ComposeSweep(form_->ColorTables(), Portrait()->Picture(), category,
                                baseCode.toLatin1().toStdString()));
  // Shown unscaled in a scrolling view.
  QCOMPARE(window->View()->ShownImage().size(), size);
  // The image and the widget that shows it must both have the sheet's size: if only one had it,
  // the picture would be scaled or cut.
  QCOMPARE(window->View()->size(), size);
  auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("SweepScroll"));
  QVERIFY(scroll);
  QCOMPARE(scroll->widget(), window->View());
  // The main window is untouched: no preview, the fields as they were.
  QVERIFY(!form_->findChild<app::SheetView*>(QStringLiteral("IMGDisplay"))->HasPicture());
  QCOMPARE(form_->findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), QStringLiteral("tFIELD"));
}

// Three askings: one accepted with category 7, one cancelled, one accepted with category 1. Entry
// i of sweepChoices is what asking i started from, not what was answered.
void SweepTest::choiceStartsFromTheLastOne() {
  LoadGoodPortrait();
  seam_->ChooseSweep(7, QStringLiteral("t5"));
  Sweep();
  seam_->CancelSweep();
  Sweep();
  seam_->ChooseSweep(1, kDefaultCode);
  Sweep();
  QCOMPARE(seam_->sweepChoices.size(), std::size_t{3});
  QCOMPARE(seam_->sweepChoices[1].category, 7);
  QCOMPARE(seam_->sweepChoices[1].baseCode, QStringLiteral("t5"));
  // Still 7: the cancelled asking in between did not change the remembered choice.
  QCOMPARE(seam_->sweepChoices[2].category, 7);
  // Each sweep has a window of its own, to compare them.
  QCOMPARE(SweepWindows().size(), 2);
}

void SweepTest::badCategoryIsReported() {
  LoadGoodPortrait();
  // Categories run from 0 to 9, so 10 is the first one out of range. The scripted seam can give it
  // although the dialog's list has no such entry.
  seam_->ChooseSweep(10, kDefaultCode);
  Sweep();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Dyeloom"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QVERIFY(SweepWindows().isEmpty());
}

void SweepTest::pointingAtAViewTellsItsColor() {
  SweepWindow* window = HairSweep();
  QVERIFY(window);
  const app::SweepView* view = window->View();
  // The index is row * 10 + column, with each being the position divided by 95. The points lie on
  // the edges of views: y 94 is the last line of row 0 and gives index 3, while x 949, y 95 is the
  // last column and first line of row 1 and gives 19.
  QCOMPARE(view->ViewNameAt({0, 0}), QStringLiteral("Hair 0: HAIR BLOOD RED"));
  QCOMPARE(view->ViewNameAt({3 * 95 + 50, 94}), QStringLiteral("Hair 3: HAIR EMBER ORANGE"));
  QCOMPARE(view->ViewNameAt({9 * 95 + 94, 95}), QStringLiteral("Hair 19: HAIR AQUACYAN"));
  QCOMPARE(view->ViewNameAt({4 * 95, 4 * 95 + 10}), QStringLiteral("Hair 44: HAIR GREEN YELLOW"));
  // The last row has five views; the rest of it, and outside, tell nothing.
  QVERIFY(view->ViewNameAt({5 * 95, 4 * 95 + 10}).isEmpty());
  // 950 and 475 are the first positions past the right and bottom edges.
  QVERIFY(view->ViewNameAt({950, 0}).isEmpty());
  QVERIFY(view->ViewNameAt({0, 475}).isEmpty());
  // A negative position needs its own check: -1 / 95 is 0 in C++, which would pass for column 0.
  QVERIFY(view->ViewNameAt({-1, 10}).isEmpty());
}

void SweepTest::saveWritesTheChosenFormat_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("format");
  // The names differ in the case of their extensions too, since the format must follow the
  // extension whatever its case.
  QTest::newRow(".jpg") << "sweep.jpg"
                        << "jpeg";
  QTest::newRow(".BMP") << "sweep.BMP"
                        << "bmp";
  QTest::newRow(".png") << "sweep.png"
                        << "png";
  QTest::newRow(".Png") << "sweep.Png"
                        << "png";
}

void SweepTest::saveWritesTheChosenFormat() {
  QFETCH(QString, name);
  QFETCH(QString, format);
  SweepWindow* window = HairSweep();
  QVERIFY(window);
  const std::string file = dir_->File(name.toStdString());
  seam_->ChooseFile(QString::fromStdString(file));
  window->findChild<QPushButton*>(QStringLiteral("SweepSaveBtn"))->click();
  QVERIFY(seam_->messages.empty());
  QCOMPARE(seam_->dialogs.back().name, QStringLiteral("SweepSaveDialog"));
  QCOMPARE(seam_->dialogs.back().kind, app::FileDialog::Kind::Save);

  const std::string bytes = ReadWholeFile(file);
  if (format == QLatin1String("bmp")) {
    // 54 bytes of headers, then four bytes for each pixel: 950 * 475 * 4 = 1805000, which makes
    // 1805054 in all. Width and height stand at offsets 18 and 22, lowest byte first.
    QCOMPARE(bytes.size(), std::size_t{54 + 950 * 475 * 4});
    QCOMPARE(bytes.substr(0, 2), std::string("BM"));
    QCOMPARE(test::LittleEndian32(bytes, 18), 950u);
    QCOMPARE(test::LittleEndian32(bytes, 22), 475u);
  } else if (format == QLatin1String("png")) {
    // Exactly what dyeloom-cli sweep writes.
    const std::string cliOut = dir_->File("cli.png");
    // The command line reads the same portrait file that HairSweep() loaded into the form, so both
    // programs start from equal input and their files can be compared byte for byte.
    const test::CliResult cli = test::RunCli({"sweep", dir_->File("portrait.bmp"), "hair", "--code",
                                              kDefaultCode.toStdString(), "-o", cliOut});
    QCOMPARE(cli.exitCode, 0);
    QCOMPARE(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1A\n"));
    QVERIFY(bytes == test::ReadFileBytes(cliOut));
  } else {
    // Checked first because the lines below subtract 8 from the size, which would wrap around for
    // a shorter file.
    QVERIFY(bytes.size() > 8);
    QCOMPARE(bytes.substr(0, 2), std::string("\xFF\xD8"));
    QCOMPARE(bytes.substr(bytes.size() - 8), std::string("<DL-KWS>"));
    test::DecodedJpeg decoded;
    // The eight characters "<DL-KWS>" follow the JPEG data, so they are cut off before decoding.
    QVERIFY(test::DecodeJpeg(std::string_view(bytes).substr(0, bytes.size() - 8), decoded));
    QCOMPARE(decoded.width, 950);
    QCOMPARE(decoded.height, 475);
  }

  // The next save starts from the name chosen, in this window or another.
  seam_->CancelDialog();
  window->findChild<QPushButton*>(QStringLiteral("SweepSaveBtn"))->click();
  QCOMPARE(seam_->dialogs.back().startFileName, QString::fromStdString(file));
}

void SweepTest::cancelledSaveWritesNothing() {
  SweepWindow* window = HairSweep();
  QVERIFY(window);
  seam_->CancelDialog();
  window->SaveClick();
  QVERIFY(seam_->messages.empty());
  // Counts the entries of the test's folder, so a file written under any name there would show.
  QCOMPARE(std::distance(std::filesystem::directory_iterator(dir_->Path()),
                         std::filesystem::directory_iterator()),
           1);  // only the portrait
}

void SweepTest::failedSaveIsReported() {
  SweepWindow* window = HairSweep();
  QVERIFY(window);
  // The folder does not exist, so the file cannot be created.
  seam_->ChooseFile(QString::fromStdString(dir_->File("no such folder/sweep.jpg")));
  window->SaveClick();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Dyeloom"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  // The window stays open after the failure, with the sweep still in it.
  QVERIFY(window->isVisible());
}

void SweepTest::closeRemovesTheWindow() {
  // A QPointer turns null when its object is destroyed; a plain pointer would dangle and could not
  // tell.
  QPointer<SweepWindow> window = HairSweep();
  QVERIFY(window);
  window->findChild<QPushButton*>(QStringLiteral("SweepCloseBtn"))->click();
  // Waits with the event loop running, because the window may be destroyed only after the click
  // has returned.
  QTRY_VERIFY(window.isNull());
  QVERIFY(form_->isEnabled());
}

void SweepTest::choiceDialogOffersTheTenCategories() {
  app::SweepChoiceDialog dialog({2, QStringLiteral("t58K#J;;;;;$%#")});
  auto* category = dialog.findChild<QComboBox*>(QStringLiteral("SweepCategory"));
  auto* baseCode = dialog.findChild<QLineEdit*>(QStringLiteral("SweepBaseCode"));
  QVERIFY(category && baseCode);
  QStringList names;
  // The order matters as much as the names: the position in the list is the category number that
  // Choice() gives back.
  for (int i = 0; i < category->count(); ++i) names << category->itemText(i);
  QCOMPARE(names, (QStringList{"Fur", "Markings", "Hair", "Eyes", "Badge", "Vest", "Bracers",
                               "Cape", "Boots", "Trousers"}));
  QCOMPARE(category->currentText(), QStringLiteral("Hair"));
  QCOMPARE(baseCode->text(), QStringLiteral("t58K#J;;;;;$%#"));

  category->setCurrentIndex(9);
  baseCode->setText(QStringLiteral("t\u00e9"));
  QCOMPARE(dialog.Choice().category, 9);
  QCOMPARE(dialog.Choice().baseCode, QStringLiteral("t\u00e9"));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Color Sweep"));
}

// A colour is written as the character 35 + index, at the place of its category counted from 0
// after the leading letter. Places are counted in characters, not UTF-16 units.
void SweepTest::aViewsColorGoesIntoAField_data() {
  QTest::addColumn<int>("category");
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::addColumn<bool>("byEnter");  // else the context menu
  // Hair is the code's third character: index 12 is "/" (35 + 12).
  QTest::newRow("Hair into the initial code") << 2 << 12 << 1 << "t58K#J;;;;;$%#"
                                              << "t58/#J;;;;;$%#" << false;
  // An empty field starts from a code of "t" and ten "#". Fur's index 0 is "#" as well, so the
  // result is that plain code.
  QTest::newRow("Fur's first colour into field 6, empty") << 0 << 0 << 6 << ""
                                                          << "t##########" << true;
  // Without a leading code letter the old text is dropped altogether. Trousers is the tenth place,
  // and index 5 gives "(" (35 + 5 = 40).
  QTest::newRow("Trousers into a text that is no code") << 9 << 5 << 4 << "58K#J"
                                                        << "t#########(" << false;
  QTest::newRow("a w code keeps Wings and Accent") << 3 << 1 << 2 << "w58K#J%%%%%$%#AB"
                                                   << "w58K$J%%%%%$%#AB" << true;
  // Badge is place 4. The code has only place 0, so places 1 to 3 are filled with "#" and "%" (35
  // + 2) follows; nothing is added after it.
  QTest::newRow("a short code is filled up to the place") << 4 << 2 << 5 << "t5"
                                                          << "t5###%" << false;
  // Cape is place 7: after "t" come é at place 0 and six "#", then "-" (35 + 10 = 45). The text
  // keeps its length.
  QTest::newRow("characters past the tenth stay, bytes above 127 too")
      << 7 << 10 << 3 << QStringLiteral("t\u00e9#########xyz")
      << QStringLiteral("t\u00e9######-##xyz") << true;
  QTest::newRow("a blank is no code") << 1 << 3 << 1 << " "
                                      << "t#&########" << false;
  // The code is read by character: one outside the basic plane (two UTF-16
  // units) is one character of it, and stays whole.
  QTest::newRow("a character outside the basic plane is one of the code")
      << 1 << 1 << 2 << QStringLiteral("t\U0001F6008K#J") << QStringLiteral("t\U0001F600$K#J")
      << false;
  // The character outside the basic plane is place 0, so one "#" fills place 1 and Hair's "%"
  // lands at place 2. Counting UTF-16 units would leave out the "#".
  QTest::newRow("and counts as one when a short code is filled up")
      << 2 << 2 << 3 << QStringLiteral("t\U0001F600") << QStringLiteral("t\U0001F600#%") << true;
}

void SweepTest::aViewsColorGoesIntoAField() {
  QFETCH(int, category);
  QFETCH(int, index);
  QFETCH(int, field);
  QFETCH(QString, before);
  QFETCH(QString, after);
  QFETCH(bool, byEnter);
  LoadGoodPortrait();
  QStringList fields;
  for (int n = 1; n <= 6; ++n) {
    if (n == field) Field(n)->setText(before);
    // The texts of all six fields are kept, so the end of the test can show that the other five
    // did not change.
    fields << Field(n)->text();
  }
  // The sweep is made over the default code, not over the field's text, so the expected results
  // also show that the colour is put into the field's own code.
  seam_->ChooseSweep(category, kDefaultCode);
  Sweep();
  QCOMPARE(SweepWindows().size(), 1);
  SweepWindow* window = SweepWindows().front();
  // The window must be on screen before its views can take the focus or open a menu.
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QWidget* view = ColorView(window, index);
  QVERIFY(view);
  if (byEnter) {
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Return);
  } else {
    // The event is sent straight to the view, with a point inside its 95 by 95 pixels and the
    // matching global position.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 40),
                            view->mapToGlobal(QPoint(40, 40)));
    QApplication::sendEvent(view, &event);
  }
  // The menu has to open without blocking: the key click and sendEvent must both return before
  // this line can look for it.
  QMenu* menu = OpenMenu();
  QVERIFY(menu);
  QStringList items;
  for (const QAction* action : menu->actions()) items << action->text();
  QCOMPARE(items, (QStringList{"Use in Portrait #1 Colorcode", "Use in Portrait #2 Colorcode",
                               "Use in Portrait #3 Colorcode", "Use in Portrait #4 Colorcode",
                               "Use in Portrait #5 Colorcode", "Use in Portrait #6 Colorcode"}));
  menu->actions()[field - 1]->trigger();
  // Triggering an action from code does not close its menu as a click does, so it is closed here.
  menu->close();
  fields[field - 1] = after;
  for (int n = 1; n <= 6; ++n) QCOMPARE(Field(n)->text(), fields[n - 1]);
  // The field's colour names follow, as for a typed code.
  QVERIFY(Field(field)->toolTip().contains(QStringLiteral("%1: ").arg(QString::fromLatin1(
      kCategoryNames[static_cast<std::size_t>(category)].data(),
      static_cast<qsizetype>(kCategoryNames[static_cast<std::size_t>(category)].size())))));
  QVERIFY(seam_->messages.empty());
}

void SweepTest::viewsAreReachedByTabAndNamedByTheirColors() {
  SweepWindow* window = HairSweep();
  QVERIFY(window);
  window->activateWindow();
  // Widgets get the keyboard focus only in the active window, and the Tab checks below depend on
  // it.
  QVERIFY(QTest::qWaitForWindowActive(window));
  const app::SweepView* sheet = window->View();
  // Each view's name for a screen reader is its colour, as its tooltip says.
  for (const int index : {0, 3, 19, 44}) {
    QWidget* view = ColorView(window, index);
    QVERIFY(view);
    // geometry() is in the parent's coordinates, the same ones ViewNameAt() takes for the sheet,
    // so the centre can be passed on as it is.
    const QPoint inside = view->geometry().center();
    QCOMPARE(QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name),
             sheet->ViewNameAt(inside));
  }
  QVERIFY(!ColorView(window, 45));  // Hair has 45 colours
  // Tab goes from one colour to the next, in colour order, and the one
  // reached is scrolled into sight.
  ColorView(window, 0)->setFocus();
  QTRY_VERIFY(ColorView(window, 0)->hasFocus());
  // Going on to 12 takes in the step from 9 to 10, where the order passes from the end of the
  // first row to the start of the second.
  for (int index = 1; index <= 12; ++index) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ColorView(window, index));
    // A view scrolled out of the scroll area has an empty visible region, so this fails if the
    // focus moves without the scrolling.
    QVERIFY(!QApplication::focusWidget()->visibleRegion().isEmpty());
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget(), ColorView(window, 11));
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(SweepTest)
#include "sweep_test.moc"
