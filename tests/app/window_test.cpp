// The main window as the user first meets it: controls, menu, dialogs, the
// help commands and the standard error report.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "app/AppIcon.h"
#include "app/CaptionPanel.h"
#include "app/ErrorReport.h"
#include "app/FileDialog.h"
#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/SheetView.h"
#include "recolor/CodeSources.h"
#include "resources/Version.h"
#include "tables/TQuarnINIv2.h"
#include "tests/app/FormFixture.h"
#include "tests/app/ScriptedSeam.h"

using dyeloom::app::FileDialog;
using dyeloom::app::MessageIcon;
using dyeloom::app::TKromoForm;

// Runs one main window through QtTest: each private slot drives its controls by object name and
// then compares the window's state, or what the seam recorded, with fixed expectations. The
// fixture opens the window before each test and closes it afterwards. The seam stands between the
// window and the outside: tests queue dialog answers in it before triggering a command, then read
// back its messages, dialogs and URLs. Slots ending in _data fill the rows for the slot of the
// same name, and there the row's tag is often the object name to look up.
class WindowTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  WindowTest() : FormFixture(42) {}

 private:
  // Kept out of the slots section so that QtTest doesn't run it as a test. A failing check returns
  // from this helper alone; the calling test is marked as failed but goes on to its next
  // statement.
  void VerifyInitialState() const;

 private slots:
  // QtTest calls init before every test function and again before every data row, so no row sees
  // what an earlier row did to the window.
  void init() { OpenForm(); }
  // Also called after a test that failed halfway, so a test needs no clean-up of its own before an
  // early return.
  void cleanup() { CloseForm(); }

  void startsInItsInitialState();
  void nothingCarriesOverToTheNextWindow();
  void controlGeometry_data();
  void controlGeometry();
  void captionsAreNotClipped();
  void fixedSizeWithoutMaximiseButton();
  void keyboardFocusOrder();
  void menuItems_data();
  void menuItems();
  void menuItemsRunTheirButtonsHandlers();
  void remapChoicesFormOneRadioGroup();
  void watermarkMiniImagesTogglesItself();
  void loadCustomMarkFollowsTheWatermarkSource();
  void fileDialogs_data();
  void fileDialogs();
  void usageHelpShowsItsText();
  void aboutShowsElevenLines();
  void websiteOpensTheMakersPage();
  void exitClosesTheWindow();
  void errorReportAddsFullStop_data();
  void errorReportAddsFullStop();
  void errorEscapingACommandIsReported();
  void applicationIconIsCarriedInside();
};

void WindowTest::VerifyInitialState() const {
  QCOMPARE(form_->windowTitle(), QStringLiteral("Dyeloom"));
  QCOMPARE(Find<QLineEdit>("Edit1")->text(), QStringLiteral("t58K#J;;;;;$%#"));
  // The name doubles as the failure message, because the expression alone would not say which
  // field of the loop failed.
  for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6"}) {
    QVERIFY2(Find<QLineEdit>(name)->text().isEmpty(), name);
  }
  QVERIFY(Action("None1")->isChecked());
  for (const char* name : {"CC11", "CC21", "CC31", "CC41", "CC51", "CC61"}) {
    QVERIFY2(!Action(name)->isChecked(), name);
  }
  QVERIFY(!Action("WatermarkMiniImages1")->isChecked());
  QVERIFY(!Action("LoadCustom1")->isChecked());
  QVERIFY(!Action("LivePreview1")->isChecked());
  QVERIFY(form_->WatermarkFile().isEmpty());
  // Typing starts in field 1, although the preview comes first in the tab order.
  QCOMPARE(form_->focusWidget(), Find<QLineEdit>("Edit1"));
  QVERIFY(!Find<dyeloom::app::SheetView>("IMGDisplay")->HasPicture());
  QVERIFY(!Find<dyeloom::app::PortraitView>("OrigPort")->HasPicture());
}

void WindowTest::startsInItsInitialState() {
  VerifyInitialState();
  // The embedded remap table is loaded and the window's colour operations use it.
  QCOMPARE(form_->ColorTables().ReadString("Fur", "18", ""), std::string("FUR SEA BLUE"));
  // Uses the same code that field 1 starts with. The size shows that the whole map was built, and
  // the single lookup (199 gives 80) that its values are the expected ones.
  dyeloom::TColormap map;
  form_->BuildColormap("t58K#J;;;;;$%#", map);
  QCOMPARE(map.size(), std::size_t{66});
  QCOMPARE(dyeloom::LookupColormap(map, 199), 80);
}

// Changes two fields, the remap choice, both toggles and the watermark source, then replaces the
// window and expects the untouched state again. Anything kept outside the window object, such as a
// static or a saved setting, would show up here.
void WindowTest::nothingCarriesOverToTheNextWindow() {
  Find<QLineEdit>("Edit1")->setText(QStringLiteral("tAAAAAAAAAA"));
  Find<QLineEdit>("Edit4")->setText(QStringLiteral("t##########"));
  Action("CC41")->trigger();
  Action("WatermarkMiniImages1")->trigger();
  Action("LivePreview1")->trigger();
  // The answer has to be queued before the trigger, since the command asks for its file while it
  // runs.
  seam_->ChooseFile(QStringLiteral("/tmp/mark.png"));
  Action("LoadCustom1")->trigger();
  // Proves that the custom mark really took effect; otherwise the check on the next window could
  // pass without anything having been there to carry over.
  QVERIFY(Action("LoadCustom1")->isChecked());

  // The new window is built before the assignment destroys the old one, so for a moment both exist
  // and share the same random source and seam. Widget or action pointers taken from the old window
  // are dangling after this line.
  form_ = std::make_unique<TKromoForm>(*random_, *seam_);
  VerifyInitialState();
}

// Each row gives parent, rectangle and caption. Rectangles are x, y, width, height relative to the
// parent, not to the window.
void WindowTest::controlGeometry_data() {
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("caption");
  // The name becomes the row's tag, and controlGeometry reads the tag back as the object name, so
  // it must match the widget's name exactly.
  auto row = [](const char* name, const char* parent, QRect geometry, const char* caption) {
    QTest::newRow(name) << QString::fromLatin1(parent) << geometry << QString::fromLatin1(caption);
  };
  row("Panel1", "ClientArea", {0, 0, 485, 199}, "Preview Area");
  row("IMGDisplay", "Panel1", {6, 5, 473, 189}, "");
  // Panel2 starts at 198 while Panel1 ends at 199, so the two share one pixel row. Its bottom, 198
  // + 115 = 313, is the height of the central widget that the fixed-size test expects.
  row("Panel2", "ClientArea", {0, 198, 485, 115}, "");
  row("Panel3", "Panel2", {0, 1, 107, 111}, "Portrait");
  row("OrigPort", "Panel3", {5, 9, 95, 95}, "");
  row("Panel4", "Panel2", {109, 1, 260, 111}, "");
  row("Panel6", "Panel2", {370, 1, 112, 111}, "");
  row("Label7", "Panel6", {1, 1, 110, 13}, "Actions");
  row("LoadPortBtn", "Panel6", {14, 17, 90, 20}, "Load Port...");
  row("ProcessBtn", "Panel6", {13, 40, 90, 20}, "Process!");
  row("SaveBtn", "Panel6", {13, 63, 90, 22}, "Save Preview...");
  row("Button1", "Panel6", {13, 88, 90, 20}, "About");
  // Labels are 104 wide unless the font needs more (see the clipping test).
  row("Label1", "Panel4", {4, 1, 104, 13}, "Portrait #1 Colorcode");
  row("Label3", "Panel4", {4, 37, 104, 13}, "Portrait #2 Colorcode");
  row("Label5", "Panel4", {4, 73, 104, 13}, "Portrait #3 Colorcode");
  row("Label2", "Panel4", {130, 1, 104, 13}, "Portrait #4 Colorcode");
  row("Label4", "Panel4", {130, 37, 104, 13}, "Portrait #5 Colorcode");
  row("Label6", "Panel4", {130, 73, 104, 13}, "Portrait #6 Colorcode");
  row("Edit1", "Panel4", {3, 16, 91, 21}, "t58K#J;;;;;$%#");
  row("Edit2", "Panel4", {4, 51, 91, 21}, "");
  row("Edit3", "Panel4", {4, 86, 91, 21}, "");
  row("Edit4", "Panel4", {130, 16, 91, 21}, "");
  row("Edit5", "Panel4", {131, 51, 91, 21}, "");
  row("Edit6", "Panel4", {130, 86, 91, 21}, "");
  // Button numbers don't follow the fields: R for fields 1 to 6 is Button8, 9, 13, 10, 11, 12,
  // while L is Button2 to 7 in order. In the first row, field 1 ends at 3 + 91 = 94, R spans 96 to
  // 111, L spans 112 to 127, and the second column begins at 130.
  row("Button8", "Panel4", {96, 16, 15, 21}, "R");
  row("Button9", "Panel4", {97, 51, 15, 21}, "R");
  row("Button13", "Panel4", {97, 86, 15, 21}, "R");
  row("Button10", "Panel4", {224, 16, 15, 21}, "R");
  row("Button11", "Panel4", {224, 52, 15, 21}, "R");
  row("Button12", "Panel4", {224, 86, 15, 21}, "R");
  row("Button2", "Panel4", {112, 16, 15, 21}, "L");
  row("Button3", "Panel4", {113, 51, 15, 21}, "L");
  row("Button4", "Panel4", {113, 86, 15, 21}, "L");
  row("Button5", "Panel4", {240, 16, 15, 21}, "L");
  row("Button6", "Panel4", {240, 52, 15, 21}, "L");
  row("Button7", "Panel4", {240, 86, 15, 21}, "L");
}

// Looks up the widget named by the row's tag and checks its parent, rectangle and caption. Only
// label widths may vary, because they depend on the font of the machine running the test.
void WindowTest::controlGeometry() {
  QFETCH(QString, parent);
  QFETCH(QRect, geometry);
  QFETCH(QString, caption);
  const QString name = QString::fromLatin1(QTest::currentDataTag());
  auto* widget = form_->findChild<QWidget*>(name);
  // Stops the row here if the name isn't found, before the pointer is used below.
  QVERIFY(widget);
  QCOMPARE(widget->parentWidget()->objectName(), parent);
  QRect actual = widget->geometry();
  // Checks the width by its own rule, then sets it back to 104 so that the rectangle comparison
  // still covers position and height. With a font needing 118 pixels the label must be 118 wide,
  // and is then compared as 104. Label7 is left out because its width is fixed at 110.
  if (auto* label = qobject_cast<QLabel*>(widget); label && name != QLatin1String("Label7")) {
    const int needed = label->fontMetrics().horizontalAdvance(caption);
    QCOMPARE(actual.width(), std::max(104, needed));
    actual.setWidth(104);
  }
  QCOMPARE(actual, geometry);

  // Stays null for a widget of none of the types tried below. Qt treats a null and an empty string
  // as equal, so such rows give "" as their caption.
  QString text;
  if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
  if (auto* button = qobject_cast<QPushButton*>(widget)) text = button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    text = edit->text();
    // Qt's own default of 32767 would fail here, so the limit must have been raised explicitly.
    QVERIFY(edit->maxLength() >= 1 << 30);  // no length limit
  }
  if (auto* panel = qobject_cast<dyeloom::app::CaptionPanel*>(widget)) text = panel->Caption();
  QCOMPARE(text, caption);
}

// Measures every caption with the font actually in use, which fixed rectangles can't do: a wider
// font could cut off text even though all the geometry rows pass.
void WindowTest::captionsAreNotClipped() {
  for (QLabel* label : form_->findChildren<QLabel*>()) {
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    QVERIFY2(needed <= label->contentsRect().width(), qPrintable(label->objectName()));
    // Allows the font to be one pixel taller than the label, so a label 13 high accepts a font
    // height of 14.
    QVERIFY2(label->fontMetrics().height() <= label->height() + 1, qPrintable(label->objectName()));
    // Neighbours in a row must not overlap.
    QVERIFY2(label->geometry().right() < label->parentWidget()->width(),
             qPrintable(label->objectName()));
  }
  for (QPushButton* button : form_->findChildren<QPushButton*>()) {
    QStyleOptionButton option;
    // Copies the button's general state, rectangle and font into the option but not its caption,
    // which is why the text is set separately.
    option.initFrom(button);
    option.text = button->text();
    // The style takes its frame and margins off the button, so the room for text is narrower than
    // the button's own width.
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int needed = button->fontMetrics().horizontalAdvance(button->text());
    QVERIFY2(needed <= contents.width(), qPrintable(button->objectName()));
  }
}

void WindowTest::fixedSizeWithoutMaximiseButton() {
  QCOMPARE(form_->centralWidget()->size(), QSize(485, 313));
  // Equal minimum and maximum sizes are what stops the user from resizing the window.
  QCOMPARE(form_->minimumSize(), form_->maximumSize());
  // Only the width is compared with the client area, as the window's height also takes in the menu
  // bar.
  QCOMPARE(form_->size().width(), 485);
  const Qt::WindowFlags flags = form_->windowFlags();
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QVERIFY(flags & Qt::WindowMinimizeButtonHint);
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  // Checked before the window is shown, because a window manager may place it elsewhere
  // afterwards.
  QCOMPARE(form_->pos(), QPoint(0, 0));
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  // Asks for maximising from code, which doesn't need the button; the size limits must still hold
  // the client area at 485 by 313.
  form_->showMaximized();
  QCOMPARE(form_->centralWidget()->size(), QSize(485, 313));
}

// Walks the focus chain once round from the preview and lists the controls that Tab can reach. All
// six fields come before the buttons, and the buttons follow their numbers rather than their
// places on screen.
void WindowTest::keyboardFocusOrder() {
  // The preview first: it takes the focus for its copy and save commands.
  const QStringList expected = {"IMGDisplay", "Edit1",    "Edit2",    "Edit3",    "Edit4",
                                "Edit5",      "Edit6",    "Button2",  "Button3",  "Button4",
                                "Button5",    "Button6",  "Button7",  "Button8",  "Button9",
                                "Button10",   "Button11", "Button12", "Button13", "LoadPortBtn",
                                "ProcessBtn", "SaveBtn",  "Button1"};
  QStringList actual;
  QWidget* start = Preview();
  QWidget* w = start;
  // The chain is a ring, so the walk ends when it is back at the start. The test comes after the
  // body because w equals start at first, and a leading test would end the loop with nothing
  // collected.
  do {
    // The chain also holds widgets that aren't stops for the user: the window itself, which
    // isAncestorOf rejects as its own ancestor, those without Tab focus, and unnamed inner ones.
    if ((w->focusPolicy() & Qt::TabFocus) && form_->isAncestorOf(w) && !w->objectName().isEmpty())
      actual << w->objectName();
    w = w->nextInFocusChain();
  } while (w != start);
  QCOMPARE(actual, expected);
}

// The tag names the menu and the list holds its items from top to bottom, so a moved, added or
// renamed item fails the row.
void WindowTest::menuItems_data() {
  QTest::addColumn<QStringList>("items");  // "Name Caption", separators as "N1 -"
  QTest::newRow("MainMenu1") << QStringList{"File1 &File", "Options1 &Options", "ools1 &Tools",
                                            "Help1 &Help"};
  QTest::newRow("File1") << QStringList{"LoadPort1 &Load Port...",
                                        "ReloadPortrait1 &Reload Portrait",
                                        "Process1 &Process!",
                                        "SavePreview1 &Save Preview...",
                                        "SaveAnimation1 Save &Animation...",
                                        "N1 -",
                                        "Exit1 E&xit"};
  QTest::newRow("Options1") << QStringList{"RemapLargePreview1 Remap Large Preview",
                                           "Watermark1 Watermark",
                                           "Portrait1 Portrait",
                                           "Frame1 Frame",
                                           "Animate1 &Animate",
                                           "N5 -",
                                           "LivePreview1 &Live Preview"};
  // A submenu's name is used twice: for the action listed in its parent's row and for the menu
  // that this row looks up.
  QTest::newRow("RemapLargePreview1") << QStringList{
      "None1 None", "CC11 CC#1", "CC21 CC#2", "CC31 CC#3", "CC41 CC#4", "CC51 CC#5", "CC61 CC#6"};
  QTest::newRow("Watermark1") << QStringList{"LoadCustom1 Load Custom...",
                                             "ResettoDefault1 Reset to Default", "N2 -",
                                             "WatermarkMiniImages1 Watermark Mini-Images"};
  QTest::newRow("ools1") << QStringList{"RandomColors1 Random Colors", "LoadColors1 Load Colors",
                                        "N4 -", "ColorSweep1 Color Sweep...",
                                        "RemapAreas1 Remap Areas..."};
  QTest::newRow("RandomColors1") << QStringList{"All1 All",      "Port11 Port 1", "Port21 Port 2",
                                                "Port31 Port 3", "Port41 Port 4", "Port51 Port 5",
                                                "Port61 Port 6"};
  // Captions repeat those under RandomColors1, so only the object names tell the two sets apart:
  // Port11 there, Port12 here.
  QTest::newRow("LoadColors1") << QStringList{"Port12 Port 1", "Port22 Port 2", "Port32 Port 3",
                                              "Port42 Port 4", "Port52 Port 5", "Port62 Port 6"};
  QTest::newRow("Help1") << QStringList{"UsageHelp1 Usage Help", "Website1 Website...", "N3 -",
                                        "About1 &About..."};
}

void WindowTest::menuItems() {
  QFETCH(QStringList, items);
  const QString name = QString::fromLatin1(QTest::currentDataTag());
  // The casts give both branches one type, which the conditional operator needs. A failed lookup
  // stays null and is caught below.
  QWidget* menu = name == QLatin1String("MainMenu1")
                      ? static_cast<QWidget*>(form_->findChild<QMenuBar*>(name))
                      : static_cast<QWidget*>(form_->findChild<QMenu*>(name));
  QVERIFY(menu);
  QStringList actual;
  for (QAction* action : menu->actions()) {
    // A separator is written as "-", so N1 in the File menu reads "N1 -" and its name and place
    // are checked like any other item's.
    actual << action->objectName() + ' ' + (action->isSeparator() ? "-" : action->text());
    // Covers shortcut keys only. The letters marked with & belong to the caption and are compared
    // as part of it.
    QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));
  }
  QCOMPARE(actual, items);
  QCOMPARE(form_->menuBar()->objectName(), QStringLiteral("MainMenu1"));
}

void WindowTest::menuItemsRunTheirButtonsHandlers() {
  // About is one handler for the button and the menu item; so is Load Port.
  Find<QPushButton>("Button1")->click();
  Action("About1")->trigger();
  // Also guards the indexing below, since a failed comparison leaves the test.
  QCOMPARE(seam_->messages.size(), std::size_t{2});
  QCOMPARE(seam_->messages[0].text, seam_->messages[1].text);

  // One cancel for each of the two dialogs opened below, both queued before the first opens.
  seam_->CancelDialog();
  seam_->CancelDialog();
  Find<QPushButton>("LoadPortBtn")->click();
  Action("LoadPort1")->trigger();
  QCOMPARE(seam_->dialogs.size(), std::size_t{2});
  QCOMPARE(seam_->dialogs[0].name, QStringLiteral("OpenPictureDialog1"));
  QCOMPARE(seam_->dialogs[1].name, QStringLiteral("OpenPictureDialog1"));
}

void WindowTest::remapChoicesFormOneRadioGroup() {
  // Returns every checked choice rather than the first, so two marks at once would fail as surely
  // as none.
  auto checked = [this] {
    QStringList names;
    for (const char* name : {"None1", "CC11", "CC21", "CC31", "CC41", "CC51", "CC61"}) {
      if (Action(name)->isChecked()) names << QString::fromLatin1(name);
    }
    return names;
  };
  Action("CC31")->trigger();
  QCOMPARE(checked(), QStringList{"CC31"});
  Action("None1")->trigger();
  QCOMPARE(checked(), QStringList{"None1"});
  // Triggering the choice that is already checked must leave it checked; an ordinary checkable
  // item would switch itself off.
  Action("None1")->trigger();
  QCOMPARE(checked(), QStringList{"None1"});
  Action("CC61")->trigger();
  Action("CC61")->trigger();
  QCOMPARE(checked(), QStringList{"CC61"});
  QVERIFY(seam_->messages.empty());
}

void WindowTest::watermarkMiniImagesTogglesItself() {
  QAction* item = Action("WatermarkMiniImages1");
  item->trigger();
  QVERIFY(item->isChecked());
  item->trigger();
  QVERIFY(!item->isChecked());
}

// Follows the mark through each change of source: cancel with the default, choose a file, cancel
// with a file chosen, reset, and reset again. The mark must be set exactly when a custom file is
// in use.
void WindowTest::loadCustomMarkFollowsTheWatermarkSource() {
  QAction* item = Action("LoadCustom1");
  // A checkable action flips its own mark when triggered, so after a cancelled dialog the mark has
  // to end up as it was before.
  seam_->CancelDialog();
  item->trigger();
  QVERIFY(!item->isChecked());
  QVERIFY(form_->WatermarkFile().isEmpty());

  const QString first = QStringLiteral("/nowhere/first.png");
  seam_->ChooseFile(first);
  item->trigger();
  QVERIFY(item->isChecked());
  QCOMPARE(form_->WatermarkFile(), first);

  // The same cancel, now with a file chosen, must keep both the mark and the file.
  seam_->CancelDialog();
  item->trigger();
  QVERIFY(item->isChecked());
  QCOMPARE(form_->WatermarkFile(), first);
  // The dialog must open on the file in use, so a second choice starts from the first.
  QCOMPARE(seam_->dialogs.back().startFileName, first);

  Action("ResettoDefault1")->trigger();
  QVERIFY(!item->isChecked());
  QVERIFY(form_->WatermarkFile().isEmpty());
  // A second reset finds nothing to undo and must not turn the mark back on.
  Action("ResettoDefault1")->trigger();
  QVERIFY(!item->isChecked());
  QVERIFY(seam_->messages.empty());
}

// The kind travels as an int, which QtTest can store and print without the enum being registered
// as a metatype.
void WindowTest::fileDialogs_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QStringList>("filters");
  QTest::addColumn<QString>("suffix");
  QTest::newRow("OpenPictureDialog1")
      << static_cast<int>(FileDialog::Kind::OpenPicture)
      << QStringList{"All Supported (*.bmp *.gif *.png *.fox *.fsh)",
                     "Bitmaps (*.bmp) (*.bmp)",
                     "Compuserve GIF (*.gif) (*.gif)",
                     "Portable Network Graphic (*.png) (*.png)",
                     "Furcadia FOX Format (*.fox)",
                     "Furcadia FSH Format (*.fsh)"}
      << QString();
  // Qt takes the last pair of parentheses as the patterns; an earlier pair is only part of the
  // caption. Order matters too, as the lists are compared item by item.
  QTest::newRow("SaveDialog1") << static_cast<int>(FileDialog::Kind::Save)
                               << QStringList{"JPEG Image (*.jpg; *.jpeg) (*.jpg *.jpeg)",
                                              "Bitmap Files (*.bmp) (*.bmp)",
                                              "PNG Image (*.png) (*.png)", "All Files (*)"}
                               << QStringLiteral("jpg");
  QTest::newRow("OpenDialog1") << static_cast<int>(FileDialog::Kind::Open)
                               << QStringList{"Furcadia Character (*.ini)", "All Files (*)"}
                               << QString();
  QTest::newRow("SweepSaveDialog")
      << static_cast<int>(FileDialog::Kind::Save)
      << QStringList{"JPEG Image (*.jpg; *.jpeg) (*.jpg *.jpeg)", "Bitmap Files (*.bmp) (*.bmp)",
                     "PNG Image (*.png) (*.png)", "All Files (*)"}
      << QStringLiteral("jpg");
  QTest::newRow("OpenDialog2") << static_cast<int>(FileDialog::Kind::Open)
                               << QStringList{"Portable Network Graphic (*.png)"} << QString();
}

void WindowTest::fileDialogs() {
  QFETCH(int, kind);
  QFETCH(QStringList, filters);
  QFETCH(QString, suffix);
  auto* dialog = form_->findChild<FileDialog*>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY(dialog);
  QCOMPARE(static_cast<int>(dialog->DialogKind()), kind);
  QCOMPARE(dialog->NameFilters(), filters);
  QCOMPARE(dialog->DefaultSuffix(), suffix);
  // Holds because each row has a newly opened window in which no dialog has run.
  QVERIFY(dialog->LastFileName().isEmpty());
}

void WindowTest::usageHelpShowsItsText() {
  Action("UsageHelp1")->trigger();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  const auto& shown = seam_->messages.front();
  QCOMPARE(shown.caption, QStringLiteral("Usage Help"));
  QCOMPARE(shown.icon, MessageIcon::Information);
  QCOMPARE(shown.text,
           QStringLiteral(
               "Dyeloom Usage\n\nRight now, this application is a little bit picky about what "
               "images it will take.\nIt only accepts 95x95 8-bit indexed color images as "
               "ports,\nand the indexes need to be in a specific order.\n\nGenerally, you can "
               "get a suitable image by exporting your portrait from FSHed.\n\nCustom "
               "watermarks should be alpha-channel PNG files, although their size\nis not "
               "restricted, they get resized to fit across a portrait regardless."));
}

void WindowTest::aboutShowsElevenLines() {
  Action("About1")->trigger();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  const auto& shown = seam_->messages.front();
  QCOMPARE(shown.caption, QStringLiteral("About"));
  QCOMPARE(shown.icon, MessageIcon::Information);
  const QStringList lines = shown.text.split('\n');
  // Fixes the line count before the fixed indexes below are used.
  QCOMPARE(lines.size(), 11);
  QCOMPARE(lines[0], QStringLiteral("Dyeloom V1.2.0"));
  // fromUtf8 given a bare pointer reads up to a terminating zero, so the version constants must
  // end in one.
  QCOMPARE(lines[1], QString::fromUtf8(dyeloom::version::kMaker.data()));
  QCOMPARE(lines[2], QString::fromUtf8(dyeloom::version::kWebsite.data()));
  QCOMPARE(lines[4],
           QStringLiteral("Contains code from Qt, libpng, giflib, libjpeg-turbo and zlib."));
  QCOMPARE(lines[6], QStringLiteral("Questions? Comments? Bug Reports? (Heaven forbid!)"));
  QCOMPARE(lines[7], QStringLiteral("Feel like making a small donation out of appreciation?"));
  QCOMPARE(lines[8], QStringLiteral("Check out the website listed above!"));
  for (const int empty : {3, 5, 9}) QVERIFY(lines[empty].isEmpty());
  // Only required to hold something, so its wording can change without touching this test.
  QVERIFY(!lines[10].isEmpty());
}

void WindowTest::websiteOpensTheMakersPage() {
  Action("Website1")->trigger();
  // The address is recorded by the seam, so the test can compare it without depending on a
  // browser.
  QCOMPARE(seam_->urls.size(), std::size_t{1});
  QCOMPARE(seam_->urls.front(), QUrl(QString::fromUtf8(dyeloom::version::kWebsite.data())));
  QVERIFY(seam_->messages.empty());
}

void WindowTest::exitClosesTheWindow() {
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  // Exit must close the window without deleting it: form_ still owns the object, and the next line
  // calls it.
  Action("Exit1")->trigger();
  QVERIFY(!form_->isVisible());
  QVERIFY(seam_->messages.empty());
}

// The rows agree with one rule: a full stop is added when the last character's code is above that
// of the full stop itself, 46. So "/" (47), "2" (50), letters and é get one, while "-" (45), ")"
// (41), "!" (33) and an existing full stop don't. Empty text stays empty.
void WindowTest::errorReportAddsFullStop_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  QTest::newRow("letter") << "abc"
                          << "abc.";
  QTest::newRow("closing parenthesis") << "x)"
                                       << "x)";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("full stop") << "Done."
                             << "Done.";
  QTest::newRow("exclamation mark") << "Oops!"
                                    << "Oops!";
  QTest::newRow("digit") << "error 42"
                         << "error 42.";
  QTest::newRow("slash") << "in /tmp/"
                         << "in /tmp/.";
  QTest::newRow("hyphen") << "a -"
                          << "a -";
  QTest::newRow("non-ASCII") << QStringLiteral("caf\u00e9") << QStringLiteral("caf\u00e9.");
  QTest::newRow("unknown extension") << "Unknown picture file extension (.xyz)"
                                     << "Unknown picture file extension (.xyz)";
}

void WindowTest::errorReportAddsFullStop() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(dyeloom::app::ErrorReportText(message), shown);
}

// RunCommand must catch what the command throws and turn it into one message; an exception passing
// through would end this test before the second command.
void WindowTest::errorEscapingACommandIsReported() {
  bool ranAfter = false;
  dyeloom::app::RunCommand(*seam_, form_.get(),
                           [] { throw std::runtime_error("Stream read error"); });
  // A command that succeeds must still run after a failed one and add no message, which the count
  // of one below confirms.
  dyeloom::app::RunCommand(*seam_, form_.get(), [&] { ranAfter = true; });
  QVERIFY(ranAfter);
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Dyeloom"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  // The text went through the same full-stop rule as above: it ends in a letter, so one is added.
  QCOMPARE(seam_->messages[0].text, QStringLiteral("Stream read error."));
}

void WindowTest::applicationIconIsCarriedInside() {
  const QIcon icon = dyeloom::app::ApplicationIcon();
  QVERIFY(!icon.isNull());
  // The order counts as well as the sizes, with the small image first.
  QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(64, 64), QSize(256, 256)}));
  // Drawn, not blank: the middle of the large one is opaque.
  const QImage large = icon.pixmap(QSize(256, 256)).toImage();
  QCOMPARE(large.size(), QSize(256, 256));
  // Accepts any alpha above zero, so it shows that something is painted at the centre, not that
  // the pixel is fully opaque.
  QVERIFY(qAlpha(large.pixel(128, 128)) > 0);
}

// Supplies a main that creates the QApplication widgets need before any window is built. The moc
// output is included after it because a Q_OBJECT class defined in a .cpp file has no header
// through which to get it.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
