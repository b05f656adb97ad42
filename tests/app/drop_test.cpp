// Files dropped onto the window: pictures load as Load Port loads them,
// character files fill the field they land on, and nothing else is taken.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <memory>
#include <string>

#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/QtConvert.h"
#include "app/SheetView.h"
#include "formats/FoxGraphic.h"
#include "graphics/ImageWriters.h"
#include "recolor/CodeSources.h"
#include "tests/app/FormFixture.h"
#include "tests/app/ScriptedSeam.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempDir.h"

using namespace dyeloom;
using app::MessageIcon;
using app::TKromoForm;

namespace {

// The text field 1 holds in a new window. The tests use it to tell an untouched field from a
// changed one.
constexpr char kInitialCode[] = "t58K#J;;;;;$%#";
constexpr char kWrongSize[] = "Image is the wrong size!\n95x95 is required.";
constexpr char kWrongDepth[] =
    "Image is the wrong color depth!\n8-bit indexed is required.\n"
    "I suggest an exported image from FSHed.";

// How the drop data is made up, for the table tests.
enum class Data { Files, Text, WebUrl, WebUrlWithText, Folder, NoUrls };

}  // namespace

// Sends made-up drag and drop events to the window and its child widgets and checks what they take
// and what changes. Enter plays the first half of a drag; DragOver ends it by leaving, and
// DragAndDrop goes on to the drop only if the drag was taken. Pictures should reach the portrait
// wherever they land, while a character file should fill just the field under it. For anything
// refused, the tests compare portrait, fields and messages with their state before. Tests that
// need a portrait get it by a drop too, so no dialog is ever opened.
class DropTest : public QObject, test::FormFixture {
  Q_OBJECT

 public:
  // The tests here check no random codes, so their results do not depend on this seed.
  DropTest() : FormFixture(3) {}

 private:
  // The .fox row among the refused drops expects the wrong-size message, which needs the extension
  // to be known before the window opens.
  FoxGraphicRegistration foxFormats_;

  // The window itself, or the field named.
  QWidget* Target(const QString& name) const {
    // findChild gives a null pointer for a name that does not exist, and Enter uses the target
    // without a test, so the tables must name real widgets.
    return name == QLatin1String("window") ? static_cast<QWidget*>(form_.get())
                                           : form_->findChild<QWidget*>(name);
  }

  // The drag events hold just a plain pointer to the data, so the caller must keep the returned
  // object alive until the drag is over.
  static std::unique_ptr<QMimeData> FileData(const QStringList& files) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    data->setUrls(urls);
    return data;
  }

  // Whether the target (or a widget behind it) takes the drag as it enters
  // and moves over it; then the drag leaves again. Qt delivers a drop only to
  // the widget that took the drag.
  static bool DragOver(QWidget* target, const QMimeData& data,
                       Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    const bool taken = Enter(target, data, actions);
    // Sent whether or not the drag was taken, so the widget is back in its resting state before
    // the next drag begins.
    QDragLeaveEvent leave;
    QApplication::sendEvent(target, &leave);
    return taken;
  }

  // Drags the data over the target and drops it there, then lets the window
  // finish what the drop started. Whether the drop was taken.
  static bool DragAndDrop(QWidget* target, const QMimeData& data,
                          Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    // A refused drag gets a leave event and no drop. Sending the drop anyway would test a case
    // that Qt does not produce.
    if (!Enter(target, data, actions)) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(target, &leave);
      return false;
    }
    QDropEvent drop(QPointF(target->width() / 2.0, target->height() / 2.0), actions, &data,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Work the window puts off until the drop event has returned runs here. The callers read
    // messages and pictures straight afterwards and would otherwise look too early.
    QCoreApplication::processEvents();
    if (drop.isAccepted() && drop.dropAction() != Qt::CopyAction) qWarning("not dropped as a copy");
    // Accepting is not enough; the action must be a copy, because after a move the source may
    // delete the file. The warning above tells this failure apart from a plain refusal.
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
  }

  // Plays entry and one movement at the middle of the widget. A refused entry ends it at once;
  // otherwise the movement must be accepted as well and the entry must have chosen a copy. The
  // warnings say which of the two went wrong, since the result alone is just false.
  static bool Enter(QWidget* target, const QMimeData& data, Qt::DropActions actions) {
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) qWarning("drag-move refused after drag-enter took the drag");
    if (enter.dropAction() != Qt::CopyAction) qWarning("not taken as a copy");
    return move.isAccepted() && enter.dropAction() == Qt::CopyAction;
  }

  // Loads a portrait by dropping it; a test that needs one stops when this fails.
  void LoadGoodPortrait() {
    const auto data = FileData({WritePortrait("good.bmp")});
    QVERIFY(DragAndDrop(form_.get(), *data));
    QVERIFY(Portrait()->HasPicture());
  }

 private slots:
  void init() { OpenForm(); }
  void cleanup() {
    // The window closes first, and seam_ is read after that, so the recorded dialogs must outlast
    // the window. The check runs after each data row.
    CloseForm();
    // Drops never open a dialog.
    QVERIFY(seam_->dialogs.empty());
  }

  void pictureDropLoadsThePortrait_data();
  void pictureDropLoadsThePortrait();
  void refusedPictureDropClearsThePortrait_data();
  void refusedPictureDropClearsThePortrait();
  void unreadablePictureDropKeepsThePortrait_data();
  void unreadablePictureDropKeepsThePortrait();
  void characterFileDropFillsOnlyItsField_data();
  void characterFileDropFillsOnlyItsField();
  void unreadableCharacterFileKeepsTheField();
  void otherDropsDoNothing_data();
  void otherDropsDoNothing();
  void textStillDropsIntoAField();
};

void DropTest::pictureDropLoadsThePortrait_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("name");
  auto row = [](const char* tag, const char* target, const char* name) {
    QTest::newRow(tag) << QString::fromLatin1(target) << QString::fromLatin1(name);
  };
  row("bmp on the window", "window", "a.bmp");
  row("gif on the window", "window", "a.gif");
  row("PNG on the window", "window", "a.PNG");
  row("png on the portrait view", "OrigPort", "a.png");
  row("bmp on the preview", "IMGDisplay", "a.bmp");
  row("png on a button", "ProcessBtn", "a.png");
  // A picture is meant for the window wherever it lands.
  row("bmp on a field", "Edit2", "a.bmp");
  row("gif on the filled field", "Edit1", "a.gif");
}

void DropTest::pictureDropLoadsThePortrait() {
  QFETCH(QString, target);
  QFETCH(QString, name);
  // The sides differ from each other and from 95 but lie within the accepted range. Swapped sides
  // or a picture scaled to 95x95 would therefore show in the size check.
  const Bitmap original = test::MakeIndexedBitmap(97, 93);
  // Takes the part after the last dot in lower case to choose the encoder, so a.PNG holds PNG
  // bytes under its upper-case name.
  const std::string ext = name.section('.', -1).toLower().toStdString();
  const std::string bytes = ext == "bmp"   ? WriteBmp(original)
                            : ext == "gif" ? test::EncodeGif(original)
                                           : test::EncodePng(original);
  const auto data = FileData({Write(name.toStdString(), bytes)});

  // The target takes this drag and then sees it leave again. The full drag after it must still
  // work, so leaving may not block the next one.
  QVERIFY(DragOver(Target(target), *data));
  QVERIFY(DragAndDrop(Target(target), *data));
  QVERIFY(seam_->messages.empty());
  QVERIFY(Portrait()->HasPicture());
  QVERIFY(test::SamePixels(Portrait()->Picture(), original));
  QCOMPARE(Portrait()->ShownImage().size(), QSize(97, 93));
  // Nothing else changes: the fields keep their codes.
  QCOMPARE(Field(1)->text(), QString::fromLatin1(kInitialCode));
  for (int n = 2; n <= 6; ++n) QVERIFY(Field(n)->text().isEmpty());
}

void DropTest::refusedPictureDropClearsThePortrait_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("message");
  auto row = [](const char* tag, const char* target, const char* name, const std::string& bytes,
                const char* message) {
    QTest::newRow(tag) << QString::fromLatin1(target) << QString::fromLatin1(name)
                       << QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
                       << QString::fromLatin1(message);
  };
  row("102 wide", "window", "a.bmp", WriteBmp(test::MakeIndexedBitmap(102, 95)), kWrongSize);
  // A picture refused over a field must behave like one refused over the window: same message, and
  // the portrait is cleared.
  row("88 high on a field", "Edit5", "a.png", test::EncodePng(test::MakeIndexedBitmap(95, 88)),
      kWrongSize);
  row("truecolour", "window", "a.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, false)),
      kWrongDepth);
  row("200x200 truecolour", "window", "a.png",
      test::EncodePng(test::MakeTrueColorBitmap(200, 200, true)), kWrongSize);
  row("jpeg", "window", "a.jpg", "\xFF\xD8\xFF\xE0 not decoded", kWrongSize);
  row("not a fox file", "window", "a.fox", "no FOX inside", kWrongSize);
}

void DropTest::refusedPictureDropClearsThePortrait() {
  QFETCH(QString, target);
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  LoadGoodPortrait();
  // A failed QVERIFY inside the helper returns from the helper alone, so the test has to look for
  // the failure and stop itself.
  if (QTest::currentTestFailed()) return;
  bool portraitGoneWhileShown = false;
  // Looks at the portrait while the message is up, so clearing it after the message has closed
  // would be too late for this test.
  seam_->whileMessageShows = [&] { portraitGoneWhileShown = !Portrait()->HasPicture(); };

  const auto data = FileData({Write(name.toStdString(), bytes.toStdString())});
  QVERIFY(DragAndDrop(Target(target), *data));
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Error"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QCOMPARE(seam_->messages[0].text, message);
  QVERIFY(portraitGoneWhileShown);
  QVERIFY(!Portrait()->HasPicture());
}

void DropTest::unreadablePictureDropKeepsThePortrait_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("name");  // empty: a file that no longer exists
  QTest::addColumn<QByteArray>("bytes");
  auto row = [](const char* tag, const char* target, const char* name, const QByteArray& bytes) {
    QTest::newRow(tag) << QString::fromLatin1(target) << QString::fromLatin1(name) << bytes;
  };
  row("broken png", "window", "a.png", QByteArray("\x89PNG\r\n\x1a\n broken"));
  row("empty bmp on a field", "Edit3", "a.bmp", QByteArray());
  // No file is written for this row, yet the drop must be taken: the name alone decides about the
  // drag, and the missing file is reported when it is read.
  row("gone before the drop", "window", "", QByteArray());
}

void DropTest::unreadablePictureDropKeepsThePortrait() {
  QFETCH(QString, target);
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  LoadGoodPortrait();
  if (QTest::currentTestFailed()) return;
  const Bitmap before = Portrait()->Picture();
  // An empty name selects a path in the temporary directory that was never created. Its .gif
  // ending still makes the drop count as a picture.
  const QString file = name.isEmpty() ? QString::fromStdString(dir_->File("vanished.gif"))
                                      : Write(name.toStdString(), bytes.toStdString());

  const auto data = FileData({file});
  QVERIFY(DragAndDrop(Target(target), *data));
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Dyeloom"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QVERIFY(!seam_->messages[0].text.isEmpty());
  QVERIFY(Portrait()->HasPicture());
  QVERIFY(test::SamePixels(Portrait()->Picture(), before));
}

// The rows cover the value with its closing blank and a second "colors=" line that must lose, then
// a key and a file extension in capitals, and last a "Colors =" line that does not count and so
// empties the field.
void DropTest::characterFileDropFillsOnlyItsField_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("contents");
  QTest::addColumn<QString>("expected");  // Latin-1
  QTest::newRow("Colors into field 3")
      << 3 << "char.ini"
      << QByteArray(
             "[Character]\r\nName=Someone\r\nPassword=hunter2\r\nColors=t\xE9##$ x \r\n"
             "colors=tSECOND\r\n")
      << QStringLiteral("t\u00e9##$ x ");
  QTest::newRow("upper-case extension into the filled field")
      << 1 << "CHAR.INI" << QByteArray("COLORS=t%%%%%%%%%%\n") << "t%%%%%%%%%%";
  QTest::newRow("no Colors line empties the field")
      << 6 << "char.Ini" << QByteArray("Name=Someone\nColors =tNOT\n") << "";
}

void DropTest::characterFileDropFillsOnlyItsField() {
  QFETCH(int, field);
  QFETCH(QString, name);
  QFETCH(QByteArray, contents);
  QFETCH(QString, expected);
  // Field 6 is filled before the snapshot so that the row which empties it has something to
  // remove. In the other rows this text must survive.
  Field(6)->setText(QStringLiteral("tSIX"));
  QStringList before;
  for (int n = 1; n <= 6; ++n) before << Field(n)->text();

  const auto data = FileData({Write(name.toStdString(), contents.toStdString())});
  QVERIFY(DragOver(Field(field), *data));
  QVERIFY(DragAndDrop(Field(field), *data));
  QVERIFY(seam_->messages.empty());
  // Changes just the target's entry in the snapshot, so one loop checks both that the right field
  // was filled and that the other five kept their text.
  before[field - 1] = expected;
  for (int n = 1; n <= 6; ++n) QCOMPARE(Field(n)->text(), before[n - 1]);
  QVERIFY(!Portrait()->HasPicture());
  // The start of the code shows, as after the "L" button.
  QCOMPARE(Field(field)->cursorPosition(), 0);
}

void DropTest::unreadableCharacterFileKeepsTheField() {
  // The missing file is recognised by its .ini name, so the drop is taken and then reported. The
  // field keeps its code, unlike after a readable file with no Colors line.
  const auto data = FileData({QString::fromStdString(dir_->File("missing.ini"))});
  QVERIFY(DragAndDrop(Field(1), *data));
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Dyeloom"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QCOMPARE(Field(1)->text(), QString::fromLatin1(kInitialCode));
}

void DropTest::otherDropsDoNothing_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<int>("data");
  QTest::addColumn<QStringList>("names");  // files in the temporary directory
  QTest::addColumn<int>("actions");
  const int copyOrMove = Qt::CopyAction | Qt::MoveAction;
  auto row = [&](const char* tag, const char* target, Data data, QStringList names, int actions) {
    QTest::newRow(tag) << QString::fromLatin1(target) << static_cast<int>(data) << names << actions;
  };
  // Two files are refused even when each would be taken alone, and the same goes for a picture
  // together with a character file. Loading just the first would hide that the other was ignored.
  row("two pictures on the window", "window", Data::Files, {"a.bmp", "b.bmp"}, copyOrMove);
  row("two pictures on a field", "Edit2", Data::Files, {"a.bmp", "b.bmp"}, copyOrMove);
  row("picture and character file on a field", "Edit2", Data::Files, {"a.ini", "a.bmp"},
      copyOrMove);
  // A character file needs a field as its target. The window, the portrait and a button give it
  // none, so it is refused there.
  row("character file on the window", "window", Data::Files, {"a.ini"}, copyOrMove);
  row("character file on the portrait", "OrigPort", Data::Files, {"a.ini"}, copyOrMove);
  row("character file on a button", "Button4", Data::Files, {"a.ini"}, copyOrMove);
  row("unknown extension on the window", "window", Data::Files, {"notes.txt"}, copyOrMove);
  row("unknown extension on a field", "Edit1", Data::Files, {"notes.txt"}, copyOrMove);
  row("no extension", "window", Data::Files, {"picture"}, copyOrMove);
  row("text on the window", "window", Data::Text, {}, copyOrMove);
  row("web address on the window", "window", Data::WebUrl, {}, copyOrMove);
  // The text alone would be taken by a field as ordinary editing, as the last test shows. With a
  // web address beside it the drop must be refused, or the address would end up as a colour code.
  row("web address with its text on a field", "Edit2", Data::WebUrlWithText, {}, copyOrMove);
  // The folder's name ends in .png, so judging by the extension alone would take it. This differs
  // from the vanished file above, which is taken by its name.
  row("folder named like a picture", "window", Data::Folder, {"pictures.png"}, copyOrMove);
  row("empty address list", "Edit3", Data::NoUrls, {}, copyOrMove);
  // A move offered alone would let the file manager take the file away.
  row("picture that may only be moved", "window", Data::Files, {"a.bmp"}, Qt::MoveAction);
  row("character file that may only be moved", "Edit3", Data::Files, {"a.ini"}, Qt::MoveAction);
}

void DropTest::otherDropsDoNothing() {
  QFETCH(QString, target);
  QFETCH(int, data);
  QFETCH(QStringList, names);
  QFETCH(int, actions);
  // A loaded portrait gives the refusals something to damage: clearing or replacing it would show
  // in the comparison at the end.
  LoadGoodPortrait();
  if (QTest::currentTestFailed()) return;
  const Bitmap portrait = Portrait()->Picture();
  QStringList fields;
  for (int n = 1; n <= 6; ++n) fields << Field(n)->text();

  QMimeData mime;
  QStringList files;
  for (const QString& name : names) {
    // Each file holds valid contents, and even notes.txt and the file without an extension contain
    // a good 95x95 bitmap. Their refusal must therefore come from the name or the way they are
    // offered.
    const std::string file =
        name.endsWith(".ini") ? "Colors=tDROPPED\n" : WriteBmp(test::MakeIndexedBitmap(95, 95));
    // For the folder row no file is written, because the path has to be free for the directory
    // that is made below.
    files << (static_cast<Data>(data) == Data::Folder
                  ? QString::fromStdString(dir_->File(name.toStdString()))
                  : Write(name.toStdString(), file));
  }
  const QString webAddress = QStringLiteral("https://example.com/portrait.png");
  switch (static_cast<Data>(data)) {
    case Data::Files: mime.setUrls(FileData(files)->urls()); break;
    case Data::Text: mime.setText(QStringLiteral("t##########")); break;
    case Data::WebUrl: mime.setUrls({QUrl(webAddress)}); break;
    case Data::WebUrlWithText:
      mime.setUrls({QUrl(webAddress)});
      mime.setText(webAddress);
      break;
    case Data::Folder:
      QDir().mkpath(files.front());
      mime.setUrls({QUrl::fromLocalFile(files.front())});
      break;
    case Data::NoUrls:
      // Offers the address-list format with nothing in it. Code that looked for the format and
      // then took the first address would fail here.
      mime.setUrls({});
      mime.setData(QStringLiteral("text/uri-list"), QByteArray());
      break;
  }

  const auto dropActions = static_cast<Qt::DropActions>(actions);
  // Checks both a drag that passes over and one that tries to drop. Since the drag is refused, no
  // drop event is sent; what the rest proves is that dragging alone changes nothing.
  QVERIFY(!DragOver(Target(target), mime, dropActions));
  QVERIFY(!DragAndDrop(Target(target), mime, dropActions));
  QVERIFY(seam_->messages.empty());
  QVERIFY(Portrait()->HasPicture());
  QVERIFY(test::SamePixels(Portrait()->Picture(), portrait));
  for (int n = 1; n <= 6; ++n) QCOMPARE(Field(n)->text(), fields[n - 1]);
}

void DropTest::textStillDropsIntoAField() {
  // Dragging a code from a web page or chat into a field is ordinary editing.
  QMimeData mime;
  // The data holds text and no addresses, so the file handling must step aside and let the line
  // edit take the drop itself. Field 4 starts empty, so the dropped text is its whole content.
  mime.setText(QStringLiteral("t##########"));
  QVERIFY(DragAndDrop(Field(4), mime));
  QCOMPARE(Field(4)->text(), QStringLiteral("t##########"));
  QVERIFY(seam_->messages.empty());
}

QTEST_MAIN(DropTest)
#include "drop_test.moc"
