// The window's working commands, driven through the seam as a user would:
// Load Port, Process, Save Preview, the watermark choice and the colour code
// sources. Every picture is made in a temporary directory by the test.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/QtConvert.h"
#include "app/SheetView.h"
#include "core/FileIo.h"
#include "core/Trace.h"
#include "formats/FoxGraphic.h"
#include "graphics/ImageWriters.h"
#include "preview/Sheet.h"
#include "recolor/CodeSources.h"
#include "tests/app/FormFixture.h"
#include "tests/app/ScriptedSeam.h"
#include "tests/core/bmp_fixtures.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/LargePictures.h"
#include "tests/support/TempDir.h"

using namespace dyeloom;
using app::MessageIcon;
using app::TKromoForm;

namespace {

// Compared with the message word for word, line break included. The text names only 95x95, yet the
// load tests below accept sides from 89 to 101.
constexpr char kWrongSize[] = "Image is the wrong size!\n95x95 is required.";
constexpr char kWrongDepth[] =
    "Image is the wrong color depth!\n8-bit indexed is required.\n"
    "I suggest an exported image from FSHed.";
// Goes both to the window, through the fixture, and to a second RandomSource in the random code
// tests. With the same seed the two yield the same codes draw by draw, which is how a test knows
// what the window must have filled in.
constexpr std::uint64_t kSeed = 42;

}  // namespace

// Drives the real window through its named buttons and actions. The fixture's seam stands between
// the window and its dialogs: a test queues the answer with ChooseFile or CancelDialog before it
// clicks, then reads the dialogs and messages the seam recorded. Slots ending in _data fill the
// table that Qt Test feeds row by row to the slot of the same name without the ending.
class CommandsTest : public QObject, test::FormFixture {
  Q_OBJECT

 public:
  CommandsTest() : FormFixture(kSeed) {}

 private:
  // A member, so that the registration lasts as long as the test object and covers each test that
  // it runs.
  FoxGraphicRegistration foxFormats_;

  // Costs one file dialog and leaves portrait.bmp in the temporary directory, and later tests
  // count on both. A failing QVERIFY returns from this helper alone: the calling test is marked as
  // failed but carries on.
  void LoadGoodPortrait() {
    LoadPortrait(WritePortrait());
    QVERIFY(Portrait()->HasPicture());
  }
  // click() emits its signal before it returns, so a test can look at the preview or the messages
  // on the next line.
  void Process() { Find<QPushButton>("ProcessBtn")->click(); }

 private slots:
  // Qt Test calls init and cleanup around each test and also around each data row, so a row starts
  // with a new window and an empty message list.
  void init() { OpenForm(); }
  void cleanup() { CloseForm(); }

  void loadPortAcceptsIndexedPortraits_data();
  void loadPortAcceptsIndexedPortraits();
  void loadPortRefusesWrongPictures_data();
  void loadPortRefusesWrongPictures();
  void unreadableFileKeepsThePortrait_data();
  void unreadableFileKeepsThePortrait();
  void cancelledLoadChangesNothing();

  void processNeedsAPortrait();
  void processPassesTheWindowsChoices_data();
  void processPassesTheWindowsChoices();
  void processTwiceGivesTheSameSheet();
  void missingCustomWatermarkKeepsThePreview();

  void saveNeedsAPreview();
  void saveWritesTheChosenFormat_data();
  void saveWritesTheChosenFormat();
  void cancelledSaveWritesNothing();
  void failedSaveIsReported();

  void randomCodeFillsOneField();
  void allFillsEverySixFieldsInOrder();
  void loadColorsTakesOnlyTheColorsValue();
  void loadColorsWithoutColorsLineEmptiesTheField();
  void loadColorsDialogIsShared();
  void unreadableCharacterFileKeepsTheField();
  void cancelledLoadColorsChangesNothing();
};

// ---- Load Port ----

void CommandsTest::loadPortAcceptsIndexedPortraits_data() {
  QTest::addColumn<QString>("extension");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::newRow("bmp 95x95") << "bmp" << 95 << 95;
  QTest::newRow("gif 95x95") << "gif" << 95 << 95;
  QTest::newRow("png 95x95") << "png" << 95 << 95;
  // 89 and 101 are the smallest and largest sides accepted; the refusal table has their neighbours
  // 88 and 102.
  QTest::newRow("bmp 89x89") << "bmp" << 89 << 89;
  QTest::newRow("png 101x101") << "png" << 101 << 101;
  // Width and height are judged separately, so a portrait need not be square.
  QTest::newRow("gif 89x101") << "gif" << 89 << 101;
  // Upper case reaches the window in the file name only; the test lowers it before it picks an
  // encoder.
  QTest::newRow("upper-case extension") << "PNG" << 95 << 95;
}

void CommandsTest::loadPortAcceptsIndexedPortraits() {
  QFETCH(QString, extension);
  QFETCH(int, width);
  QFETCH(int, height);
  const Bitmap original = test::MakeIndexedBitmap(width, height);
  const std::string ext = extension.toLower().toStdString();
  // What is neither bmp nor gif is written as PNG, so a new extension in the table needs its own
  // branch here.
  const std::string bytes = ext == "bmp"   ? WriteBmp(original)
                            : ext == "gif" ? test::EncodeGif(original)
                                           : test::EncodePng(original);
  LoadPortrait(Write("portrait." + extension.toStdString(), bytes));
  QVERIFY(seam_->messages.empty());
  QVERIFY(Portrait()->HasPicture());
  const Bitmap& loaded = Portrait()->Picture();
  // Equal pixels alone would not show that the picture kept its palette form instead of being
  // widened to true colour.
  QCOMPARE(loaded.Format(), PixelFormat::Bpp8);
  QVERIFY(test::SamePixels(loaded, original));
  // The panel shows the picture at its own size: an 89x101 portrait is not stretched to 95x95.
  QCOMPARE(Portrait()->ShownImage().size(), QSize(width, height));
}

void CommandsTest::loadPortRefusesWrongPictures_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("message");
  // Passes the length explicitly because picture files contain zero bytes, at which a plain C
  // string would be cut short.
  auto row = [](const char* tag, const char* name, const std::string& bytes, const char* text) {
    QTest::newRow(tag) << QString::fromLatin1(name)
                       << QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
                       << QString::fromLatin1(text);
  };
  // The four size rows step just outside the limits, one side at a time, while the other side
  // stays at 95. That way each row can fail for one reason only.
  row("88 wide", "a.bmp", WriteBmp(test::MakeIndexedBitmap(88, 95)), kWrongSize);
  row("102 wide", "a.bmp", WriteBmp(test::MakeIndexedBitmap(102, 95)), kWrongSize);
  row("88 high", "a.png", test::EncodePng(test::MakeIndexedBitmap(95, 88)), kWrongSize);
  row("102 high", "a.gif", test::EncodeGif(test::MakeIndexedBitmap(95, 102)), kWrongSize);
  // Size is tested before depth.
  row("200x200 truecolour", "a.png", test::EncodePng(test::MakeTrueColorBitmap(200, 200, false)),
      kWrongSize);
  row("truecolour", "a.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, false)),
      kWrongDepth);
  row("truecolour with alpha", "a.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, true)),
      kWrongDepth);
  // Has a palette and the right size, but 16 colours at 4 bits. Being indexed is not enough: the
  // depth must be exactly 8.
  Bitmap fourBit(95, 95, PixelFormat::Bpp4);
  fourBit.Palette() = test::MakePalette(16);
  row("4-bit bmp", "a.bmp", WriteBmp(fourBit), kWrongDepth);
  row("4-bit png", "a.png", test::EncodePng(fourBit), kWrongDepth);
  // The bytes after the JPEG marker are plain text, yet the answer is the size message and not a
  // reader's error. The next row expects the same of a .fox file without FOX content.
  row("jpeg", "a.jpg", "\xFF\xD8\xFF\xE0 not decoded at all", kWrongSize);
  row("not a fox file", "a.fox", "this is no FOX file", kWrongSize);
  // Decided from the header alone: the files hold little beyond it.
  row("4200x4200 png", "a.png", test::PngHeaderClaiming(4200, 4200), kWrongSize);
  // A width of zero counts as a wrong size like any other and gets the same message.
  row("0x95 bmp", "a.bmp", test::BmpHeaderClaiming(0, 95), kWrongSize);
}

// A picture of the wrong size or depth costs the user the portrait already loaded. That differs
// from a file that cannot be read, which leaves it in place, and the captions differ too: "Error"
// here, "Dyeloom" there.
void CommandsTest::loadPortRefusesWrongPictures() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  LoadGoodPortrait();
  // Set from inside the message box, since afterwards nobody could tell whether the portrait went
  // before or after the user saw the text. It starts as false, so the check also fails if no
  // message appears.
  bool portraitGoneWhileShown = false;
  seam_->whileMessageShows = [&] { portraitGoneWhileShown = !Portrait()->HasPicture(); };

  LoadPortrait(Write(name.toStdString(), bytes.toStdString()));
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Error"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QCOMPARE(seam_->messages[0].text, message);
  QVERIFY(portraitGoneWhileShown);
  QVERIFY(!Portrait()->HasPicture());

  // Without a portrait, Process says so.
  seam_->whileMessageShows = nullptr;
  // The callback is cleared first because this call brings up a second message, and the callback
  // writes to a local variable of this test.
  Process();
  // Takes the last message, as the refusal from the load is still at the front of the list.
  QCOMPARE(seam_->messages.back().text, QStringLiteral("No portrait loaded!"));
}

void CommandsTest::unreadableFileKeepsThePortrait_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("message");  // empty: any reader message
  QTest::newRow("unknown extension")
      << "portrait.xyz" << QByteArray("whatever") << "Unknown picture file extension (.xyz)";
  // Starts with the correct eight-byte PNG signature, then goes on with text, so the damage lies
  // behind a valid beginning.
  QTest::newRow("broken png") << "portrait.png" << QByteArray("\x89PNG\r\n\x1a\n broken")
                              << QString();
  // A file of zero bytes takes the reader error path as well, unlike the BMP header with a zero
  // width, which is refused for its size.
  QTest::newRow("empty bmp") << "portrait.bmp" << QByteArray() << QString();
}

void CommandsTest::unreadableFileKeepsThePortrait() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  LoadGoodPortrait();
  // Held as a Bitmap of its own and not as a reference, otherwise the comparison at the end could
  // be of the window's picture with itself.
  const Bitmap before = Portrait()->Picture();

  LoadPortrait(Write(name.toStdString(), bytes.toStdString()));
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Dyeloom"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QVERIFY(!seam_->messages[0].text.isEmpty());
  // The wording is pinned only where the row gives one; the other rows just need some text.
  if (!message.isEmpty()) QCOMPARE(seam_->messages[0].text, message);
  QVERIFY(Portrait()->HasPicture());
  QVERIFY(test::SamePixels(Portrait()->Picture(), before));
}

void CommandsTest::cancelledLoadChangesNothing() {
  LoadGoodPortrait();
  const Bitmap before = Portrait()->Picture();
  // Queued before the action, because the dialog asks the seam for its answer as soon as it opens.
  seam_->CancelDialog();
  Action("LoadPort1")->trigger();
  QVERIFY(seam_->messages.empty());
  QVERIFY(test::SamePixels(Portrait()->Picture(), before));
  // The dialog starts from the name chosen before.
  QVERIFY(seam_->dialogs.front().startFileName.isEmpty());
  // The first dialog belongs to LoadGoodPortrait and the last to the cancelled load. The
  // remembered name is the file chosen in the first.
  QCOMPARE(seam_->dialogs.back().startFileName, QString::fromStdString(dir_->File("portrait.bmp")));
}

// ---- Process ----

void CommandsTest::processNeedsAPortrait() {
  Process();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Error"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QCOMPARE(seam_->messages[0].text, QStringLiteral("No portrait loaded!"));
  // The refusal must not leave a half-made sheet behind.
  QVERIFY(!Preview()->HasPicture());
}

// Widths are multiples of the 95-pixel portrait: 285 is three, 380 four and 475 five. Among these
// rows, text in field 1 or 4 keeps the sheet at 285, field 2 or 5 makes it 380 and field 3 makes
// it 475, even when the fields before it are empty.
void CommandsTest::processPassesTheWindowsChoices_data() {
  QTest::addColumn<QStringList>("codes");  // Latin-1 field texts
  QTest::addColumn<int>("largeRemap");
  QTest::addColumn<bool>("watermarkMinis");
  QTest::addColumn<int>("width");
  const QString initial = QStringLiteral("t58K#J;;;;;$%#");
  QTest::newRow("initial fields") << QStringList{initial, "", "", "", "", ""} << 0 << false << 285;
  QTest::newRow("all empty") << QStringList{"", "", "", "", "", ""} << 0 << false << 285;
  QTest::newRow("only field 3") << QStringList{"", "", initial, "", "", ""} << 0 << false << 475;
  QTest::newRow("only field 5") << QStringList{"", "", "", "", "t##########", ""} << 0 << true
                                << 380;
  QTest::newRow("CC#2 with field 2")
      << QStringList{initial, "t;;;;;;;;;;", "", "", "", ""} << 2 << true << 380;
  // Choosing an empty field for the large picture does not widen the sheet; it stays at 285.
  QTest::newRow("CC#6 with field 6 empty")
      << QStringList{initial, "", "", "", "", ""} << 6 << false << 285;
  // The two escapes are characters that fit in one Latin-1 byte each, E9 and FF.
  QTest::newRow("CC#4 with bytes above 127")
      << QStringList{"", "", "", QStringLiteral("t\u00e9\u00ff###"), "", ""} << 4 << false << 285;
  // A single space is not an empty field, but in field 1 it gives the same width of 285.
  QTest::newRow("blank field") << QStringList{" ", "", "", "", "", ""} << 1 << false << 285;
}

// Builds a SheetRequest by hand alongside the window's settings and composes the expected sheet
// from it, using the window's own tables and portrait. The comparison therefore shows whether the
// choices arrive unchanged, not whether ComposeSheet draws correctly.
void CommandsTest::processPassesTheWindowsChoices() {
  QFETCH(QStringList, codes);
  QFETCH(int, largeRemap);
  QFETCH(bool, watermarkMinis);
  QFETCH(int, width);
  LoadGoodPortrait();
  SheetRequest request;
  for (int field = 1; field <= 6; ++field) {
    Field(field)->setText(codes[field - 1]);
    // Fields count from 1 and codes from 0. Latin-1 gives one byte per character; UTF-8 would turn
    // E9 into two bytes and shift the rest of the code.
    request.codes[static_cast<std::size_t>(field - 1)] = codes[field - 1].toLatin1().toStdString();
  }
  // The index is the value of largeRemap, with 0 for no remap, so the order of the names matters.
  const char* const radio[7] = {"None1", "CC11", "CC21", "CC31", "CC41", "CC51", "CC61"};
  Action(radio[largeRemap])->trigger();
  // Triggering toggles the option, so it is triggered once at most and relies on being off in a
  // new window.
  if (watermarkMinis) Action("WatermarkMiniImages1")->trigger();
  request.largeRemap = largeRemap;
  request.watermarkMinis = watermarkMinis;

  Process();
  QVERIFY(seam_->messages.empty());
  QVERIFY(Preview()->HasPicture());
  const Surface32& sheet = Preview()->Picture();
  QCOMPARE(sheet.Width(), width);
  QCOMPARE(sheet.Height(), 190);
  const Surface32 expected =
      ComposeSheet(form_->ColorTables(), Portrait()->Picture(), request, LoadWatermark(""));
  QVERIFY(sheet == expected);
  QCOMPARE(Preview()->ShownImage().size(), QSize(width, 190));
}

// Recolouring the loaded portrait in place could make the second sheet differ from the first,
// because it would start from changed pixels.
void CommandsTest::processTwiceGivesTheSameSheet() {
  LoadGoodPortrait();
  Process();
  QVERIFY(Preview()->HasPicture());
  const Surface32 first = Preview()->Picture();
  Process();
  QVERIFY(Preview()->Picture() == first);
  QVERIFY(seam_->messages.empty());
}

void CommandsTest::missingCustomWatermarkKeepsThePreview() {
  LoadGoodPortrait();
  Process();
  const Surface32 builtIn = Preview()->Picture();

  // A picture of the portrait's size with alpha, so it can be told from the built-in mark on the
  // finished sheet.
  const QString mark = Write("mark.png", test::EncodePng(test::MakeTrueColorBitmap(95, 95, true)));
  seam_->ChooseFile(mark);
  Action("LoadCustom1")->trigger();
  Process();
  QVERIFY(seam_->messages.empty());
  const Surface32 custom = Preview()->Picture();
  // Without this difference the later checks could not tell a kept custom sheet from one made with
  // the built-in mark.
  QVERIFY(!(custom == builtIn));
  QVERIFY(custom == ComposeSheet(form_->ColorTables(), Portrait()->Picture(),
                                 SheetRequest{{"t58K#J;;;;;$%#", "", "", "", "", ""}, 0, false},
                                 LoadWatermark(mark.toStdString())));

  // The file vanishes: every Process reports it and the preview stays.
  QVERIFY(QFile::remove(mark));
  // Runs twice to show that a failure neither drops the choice nor falls back to the built-in
  // mark. Attempt 0 expects one message in total, attempt 1 two. It also shows that the watermark
  // is read again at each Process and not kept from the time it was chosen.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Process();
    QCOMPARE(seam_->messages.size(), std::size_t(attempt + 1));
    QCOMPARE(seam_->messages.back().caption, QStringLiteral("Dyeloom"));
    QCOMPARE(seam_->messages.back().icon, MessageIcon::Error);
    QVERIFY(Preview()->Picture() == custom);
  }
  Action("ResettoDefault1")->trigger();
  Process();
  // Still the two messages from the loop: after the reset the missing file is no longer looked
  // for.
  QCOMPARE(seam_->messages.size(), std::size_t{2});
  QVERIFY(Preview()->Picture() == builtIn);
}

// ---- Save Preview ----

void CommandsTest::saveNeedsAPreview() {
  // A loaded portrait alone is not enough to save; Process has to have made a sheet.
  LoadGoodPortrait();
  Find<QPushButton>("SaveBtn")->click();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Error"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QCOMPARE(seam_->messages[0].text, QStringLiteral("No preview image generated; Cannot save."));
  // The portrait dialog ran once; the save dialog never opened.
  QCOMPARE(seam_->dialogs.size(), std::size_t{1});
}

// The last extension decides, in either case: out.png.jpg becomes a JPEG and out.jpg.png a PNG. An
// extension that is not known, as in out.bmp.txt, falls back to JPEG.
void CommandsTest::saveWritesTheChosenFormat_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("format");
  QTest::newRow(".jpg") << "out.jpg"
                        << "jpeg";
  QTest::newRow(".JPG") << "out.JPG"
                        << "jpeg";
  QTest::newRow(".jpeg") << "out.jpeg"
                         << "jpeg";
  QTest::newRow(".png.jpg") << "out.png.jpg"
                            << "jpeg";
  QTest::newRow(".bmp.txt") << "out.bmp.txt"
                            << "jpeg";
  QTest::newRow(".bmp") << "out.bmp"
                        << "bmp";
  QTest::newRow(".BMP") << "out.BMP"
                        << "bmp";
  QTest::newRow(".Bmp") << "out.Bmp"
                        << "bmp";
  QTest::newRow(".png") << "out.png"
                        << "png";
  QTest::newRow(".PNG") << "out.PNG"
                        << "png";
  QTest::newRow(".jpg.png") << "out.jpg.png"
                            << "png";
}

void CommandsTest::saveWritesTheChosenFormat() {
  QFETCH(QString, name);
  QFETCH(QString, format);
  LoadGoodPortrait();
  Field(3)->setText(QStringLiteral("t##########"));  // a 475-wide sheet
  Process();
  const QString file = QString::fromStdString(dir_->File(name.toStdString()));
  // An existing file is replaced entirely.
  Write(name.toStdString(), std::string(300000, 'x'));
  // The old file held 300000 bytes of x. If its tail survived a shorter picture, the checks at the
  // end of the JPEG or on the whole PNG would fail.
  seam_->ChooseFile(file);
  Action("SavePreview1")->trigger();
  QVERIFY(seam_->messages.empty());
  QCOMPARE(seam_->dialogs.back().name, QStringLiteral("SaveDialog1"));

  const std::string bytes = ReadWholeFile(file.toStdString());
  if (format == QLatin1String("bmp")) {
    // A BMP has 14 and 40 bytes of headers, then 4 bytes per pixel with no padding: 475 * 190 * 4
    // = 361000, and 361054 with the headers.
    QCOMPARE(bytes.size(), std::size_t{54 + 475 * 190 * 4});
    QCOMPARE(bytes.substr(0, 2), std::string("BM"));
    // Offsets 18 and 22 hold width and height. The height is stored as positive, which in a BMP
    // means the rows run from bottom to top.
    QCOMPARE(test::LittleEndian32(bytes, 18), 475u);
    QCOMPARE(test::LittleEndian32(bytes, 22), 190u);
  } else if (format == QLatin1String("png")) {
    // Exactly what dyeloom-cli writes for the same portrait and codes.
    const std::string cliOut = dir_->File("cli.png");
    // Code 1 is passed as well because field 1 still holds its initial text, although the test
    // itself only filled field 3.
    const test::CliResult cli =
        test::RunCli({"render", dir_->File("portrait.bmp"), "-o", cliOut, "--code",
                      "1=t58K#J;;;;;$%#", "--code", "3=t##########"});
    QCOMPARE(cli.exitCode, 0);
    QCOMPARE(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1A\n"));
    QVERIFY(bytes == test::ReadFileBytes(cliOut));
  } else {
    // Comes first because size() is unsigned: subtracting 8 from a smaller size would wrap round
    // and make substr throw.
    QVERIFY(bytes.size() > 8);
    QCOMPARE(bytes.substr(bytes.size() - 8), std::string("<DL-KWS>"));
    QCOMPARE(bytes.substr(0, 2), std::string("\xFF\xD8"));
    QCOMPARE(bytes.substr(bytes.size() - 10, 2), std::string("\xFF\xD9"));  // one trailer only
    test::DecodedJpeg decoded;
    // The eight-byte trailer is cut off, so the decoder gets just the JPEG stream, which ends in
    // FF D9.
    QVERIFY(test::DecodeJpeg(std::string_view(bytes).substr(0, bytes.size() - 8), decoded));
    QCOMPARE(decoded.width, 475);
    QCOMPARE(decoded.height, 190);
  }
  // Saving changes nothing in the window.
  QVERIFY(Preview()->HasPicture());
  QCOMPARE(Preview()->Picture().Width(), 475);
}

void CommandsTest::cancelledSaveWritesNothing() {
  LoadGoodPortrait();
  Process();
  seam_->CancelDialog();
  Find<QPushButton>("SaveBtn")->click();
  QVERIFY(seam_->messages.empty());
  // Counts the directory entries, so a file left under any name would be noticed, not only one
  // with the expected name.
  QCOMPARE(std::distance(std::filesystem::directory_iterator(dir_->Path()),
                         std::filesystem::directory_iterator()),
           1);  // only the portrait
}

void CommandsTest::failedSaveIsReported() {
  LoadGoodPortrait();
  Process();
  // The parent folder does not exist, so the file cannot be created. The preview has to survive,
  // which lets the user try another place.
  seam_->ChooseFile(QString::fromStdString(dir_->File("no such folder/out.jpg")));
  Find<QPushButton>("SaveBtn")->click();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Dyeloom"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QVERIFY(Preview()->HasPicture());
}

// ---- Colour code sources ----

void CommandsTest::randomCodeFillsOneField() {
  // Replays the window's random source from the same seed. It must be used with the same tables
  // and drawn from as often as the window draws.
  RandomSource same(kSeed);
  const std::string expected = RandomColorCode(form_->ColorTables(), same);
  QCOMPARE(expected.size(), std::size_t{11});
  Find<QPushButton>("Button13")->click();  // "R" of field 3
  QCOMPARE(app::FieldTextToBytes(Field(3)->text()), expected);
  QCOMPARE(Field(1)->text(), QStringLiteral("t58K#J;;;;;$%#"));
  for (int field : {2, 4, 5, 6}) QVERIFY(Field(field)->text().isEmpty());

  Action("Port51")->trigger();
  // The local source has moved on by one code, so this expects the window's second draw. An extra
  // draw in the window between the two commands would break the match.
  QCOMPARE(app::FieldTextToBytes(Field(5)->text()), RandomColorCode(form_->ColorTables(), same));
}

// The expected codes are drawn in field order inside the loop, so field 1 must hold the first draw
// and field 6 the sixth.
void CommandsTest::allFillsEverySixFieldsInOrder() {
  RandomSource same(kSeed);
  Action("All1")->trigger();
  QStringList seen;
  for (int field = 1; field <= 6; ++field) {
    QCOMPARE(app::FieldTextToBytes(Field(field)->text()),
             RandomColorCode(form_->ColorTables(), same));
    seen << Field(field)->text();
  }
  seen.removeDuplicates();
  // Guards against one code being copied to all the fields. It does not ask for six different
  // codes, since random draws may repeat.
  QVERIFY(seen.size() > 1);
}

void CommandsTest::loadColorsTakesOnlyTheColorsValue() {
  // Contains bytes above 127, punctuation and a trailing space. The field must match byte for
  // byte, so the value may not be trimmed, while the CR and LF behind it must go. A second line in
  // lower case follows in the file and must not replace the first.
  const std::string colors = "t\xE9\xFF#$%&'()*+ x ";
  const QString file = Write("char.ini",
                             "[Character]\r\nName=Someone\r\nPassword=hunter2\r\n"
                             "Colors=" +
                                 colors + "\r\ncolors=tSECOND\r\n");
  // Created before the click, because it has to be listening while the file is read. The other
  // lines of a character file must reach neither the trace nor a field.
  TraceCapture trace;
  seam_->ChooseFile(file);
  Find<QPushButton>("Button4")->click();  // "L" of field 3
  QVERIFY(seam_->messages.empty());
  QCOMPARE(seam_->dialogs.back().name, QStringLiteral("OpenDialog1"));
  QCOMPARE(app::FieldTextToBytes(Field(3)->text()), colors);
  for (const std::string& line : trace.Lines()) QVERIFY(line.find("hunter2") == std::string::npos);
  for (int field = 1; field <= 6; ++field) QVERIFY(!Field(field)->text().contains("hunter2"));
}

void CommandsTest::loadColorsWithoutColorsLineEmptiesTheField() {
  // The space before the equals sign means that this line does not count as the Colors line.
  seam_->ChooseFile(Write("char.ini", "Name=Someone\nColors =tNOT\n"));
  Action("Port12")->trigger();
  QVERIFY(seam_->messages.empty());
  // Field 1 starts with a code in it, so an empty field shows that the load cleared it. A file
  // without the line is not treated as an error.
  QVERIFY(Field(1)->text().isEmpty());
}

// Two commands for different fields, 6 from the menu and 4 from a button, open the same dialog.
// The second one therefore starts from the file chosen in the first.
void CommandsTest::loadColorsDialogIsShared() {
  const QString first = Write("a.ini", "Colors=tAAAAAAAAAA\n");
  seam_->ChooseFile(first);
  Action("Port62")->trigger();
  seam_->CancelDialog();
  Find<QPushButton>("Button5")->click();  // "L" of field 4
  QCOMPARE(seam_->dialogs.size(), std::size_t{2});
  QCOMPARE(seam_->dialogs[0].name, QStringLiteral("OpenDialog1"));
  QCOMPARE(seam_->dialogs[1].name, QStringLiteral("OpenDialog1"));
  QVERIFY(seam_->dialogs[0].startFileName.isEmpty());
  QCOMPARE(seam_->dialogs[1].startFileName, first);
  QCOMPARE(Field(6)->text(), QStringLiteral("tAAAAAAAAAA"));
  QVERIFY(Field(4)->text().isEmpty());
}

void CommandsTest::unreadableCharacterFileKeepsTheField() {
  // Gives the field a text of its own, as field 2 starts empty and could not show whether a failed
  // load had cleared it.
  Field(2)->setText(QStringLiteral("tKEEP"));
  seam_->ChooseFile(QString::fromStdString(dir_->File("missing.ini")));
  Action("Port22")->trigger();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Dyeloom"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QCOMPARE(Field(2)->text(), QStringLiteral("tKEEP"));
}

void CommandsTest::cancelledLoadColorsChangesNothing() {
  // With the cancel queued, the initial code in field 1 has to stay. Contrast this with a file
  // that lacks the Colors line, which empties the field.
  seam_->CancelDialog();
  Find<QPushButton>("Button2")->click();
  QCOMPARE(Field(1)->text(), QStringLiteral("t58K#J;;;;;$%#"));
  QVERIFY(seam_->messages.empty());
}

// Generates main() with the application object that widgets need. The moc file is included below
// it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
