// A portrait named on the command line (`dyeloom PORTRAIT`) opens at start
// exactly as Load Port opens the file chosen in its dialog: the same picture,
// the same refusals and reports, and the window stays open.
#include <QStringList>
#include <QTest>
#include <cerrno>
#include <string>

#include "app/StartupArguments.h"
#include "core/Error.h"
#include "formats/FoxGraphic.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageWriters.h"
#include "graphics/PortraitRules.h"
#include "tests/app/FormFixture.h"
#include "tests/support/ImageFixtures.h"

using namespace dyeloom;
using app::MessageIcon;

namespace {

// Both kinds of refusal end with this sentence, so the expected texts below are built from it.
constexpr char kHowToStart[] = "Start Dyeloom with the name of one portrait file, or with none.";

QString Latin1(std::string_view text) {
  // A string_view need not end in a zero byte, so the length is passed along.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray Bytes(const std::string& bytes) {
  // Built from pointer and length, so zero bytes inside a picture file do not cut it short.
  return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

}  // namespace

class StartupTest : public QObject, test::FormFixture {
  Q_OBJECT

 public:
  StartupTest() : FormFixture(17) {}

 private:
  FoxGraphicRegistration foxFormats_;

  // The window as main() starts it: shown, then given its command line.
  // Returns once what the command line asked for has run.
  void Start(const QStringList& arguments) {
    // Tells cleanup() that the window was shown and must still be open.
    started_ = true;
    form_->show();
    // Set before the command line is handled, because the message may come during that call. It
    // records whether the window was visible at that moment, which cannot be seen afterwards.
    seam_->whileMessageShows = [this] { windowShownWithMessage_ = form_->isVisible(); };
    form_->OpenAtStart(QStringList{QStringLiteral("dyeloom")} + arguments);
    // Runs what OpenAtStart() may have left for the event loop, so the tests can check the outcome
    // at once.
    QCoreApplication::processEvents();
  }

  // The one message shown; fails the test unless exactly one was.
  void ExpectOneMessage(const QString& caption, const QString& text) {
    // A failed check here leaves only this helper, not the test that called it; a caller that goes
    // on to use the message must ask QTest::currentTestFailed().
    QCOMPARE(seam_->messages.size(), std::size_t{1});
    QCOMPARE(seam_->messages[0].caption, caption);
    QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
    QCOMPARE(seam_->messages[0].text, text);
    // Stays false when no message came or when it came before the window was visible.
    QVERIFY(windowShownWithMessage_);
  }

  bool started_ = false;
  bool windowShownWithMessage_ = false;

 private slots:
  void init() {
    OpenForm();
    // The same test object runs all the tests, so both flags would otherwise carry over from the
    // one before.
    started_ = false;
    windowShownWithMessage_ = false;
  }
  void cleanup() {
    // Whatever the command line held, the window is still open and no
    // dialog was asked for.
    if (started_) QVERIFY(form_->isVisible());
    // Opening from the command line must not go through Load Port's dialog. A test that uses Load
    // Port itself has to clear the list before it ends.
    QVERIFY(seam_->dialogs.empty());
    CloseForm();
  }

  void commandLineIsRead_data();
  void commandLineIsRead();
  void namedPortraitOpens_data();
  void namedPortraitOpens();
  void refusedPortraitIsReportedAsLoadPortReportsIt_data();
  void refusedPortraitIsReportedAsLoadPortReportsIt();
  void refusedCommandLineLoadsNothing_data();
  void refusedCommandLineLoadsNothing();
  void noArgumentDoesNothing();
};

void StartupTest::commandLineIsRead_data() {
  QTest::addColumn<QStringList>("arguments");  // after the program's name
  QTest::addColumn<QString>("portrait");
  QTest::addColumn<QString>("problem");
  // The %1 stays in the text until a row fills in its own option.
  const QString unknown = QStringLiteral("Unknown option \"%1\". ") + QLatin1String(kHowToStart);
  const QString several =
      QStringLiteral("Dyeloom opens one portrait at a time, and %1 files were named. ") +
      QLatin1String(kHowToStart);
  auto row = [](const char* tag, const QStringList& arguments, const QString& portrait,
                const QString& problem) { QTest::newRow(tag) << arguments << portrait << problem; };
  // With no arguments there is neither a portrait nor a problem. No row expects both at once: a
  // problem leaves the portrait empty.
  row("nothing", {}, {}, {});
  row("one file", {"a.png"}, "a.png", {});
  row("a name beyond Latin-1", {QStringLiteral("肖像 é.fox")}, QStringLiteral("肖像 é.fox"), {});
  row("a Windows path", {"C:\\Ports\\a.bmp"}, "C:\\Ports\\a.bmp", {});
  row("a name that starts with a dash, after --", {"--", "-a.png"}, "-a.png", {});
  row("-- alone", {"--"}, {}, {});
  // Only the first -- ends the options; whatever follows it is a name, even another --.
  row("a second -- is a file name", {"--", "--"}, "--", {});
  row("an option", {"--help"}, {}, unknown.arg("--help"));
  // A good name before the option does not save the line: the portrait comes back empty.
  row("an option after the file", {"a.png", "-x"}, {}, unknown.arg("-x"));
  // A dash by itself is refused like any other option, not taken for a file.
  row("a lone dash", {"-"}, {}, unknown.arg("-"));
  row("two files", {"a.png", "b.png"}, {}, several.arg(2));
  // The -- is not counted, which leaves a.png, -b.png and c.png: three files.
  row("three files around --", {"a.png", "--", "-b.png", "c.png"}, {}, several.arg(3));
}

void StartupTest::commandLineIsRead() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, portrait);
  QFETCH(QString, problem);
  // Calls the reader directly, without Start(), so these rows load no file and cleanup() does not
  // ask for a visible window. The program's name goes first, as on a real command line.
  const app::StartupRequest request =
      app::ReadStartupArguments(QStringList{QStringLiteral("dyeloom")} + arguments);
  QCOMPARE(request.portrait, portrait);
  QCOMPARE(request.problem, problem);
}

void StartupTest::namedPortraitOpens_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("afterDashes");
  QTest::newRow("bmp") << QStringLiteral("portrait.bmp") << false;
  QTest::newRow("png named beyond Latin-1, with a space")
      << QStringLiteral("café 肖像.png") << false;
  QTest::newRow("gif whose name starts with a dash") << QStringLiteral("-p.gif") << true;
}

void StartupTest::namedPortraitOpens() {
  QFETCH(QString, name);
  QFETCH(bool, afterDashes);
  // Deliberately not 95 x 95: a portrait of 93 x 97 is accepted too, and must be shown at its own
  // size.
  const Bitmap original = test::MakeIndexedBitmap(93, 97);
  // Takes what follows the last dot, and the encoder is chosen by it, so contents and extension
  // agree. Anything but bmp and gif is written as PNG.
  const QString ext = name.section('.', -1);
  const std::string bytes = ext == "bmp"   ? WriteBmp(original)
                            : ext == "gif" ? test::EncodeGif(original)
                                           : test::EncodePng(original);
  const QString file = Write(name.toStdString(), bytes);

  Start(afterDashes ? QStringList{"--", file} : QStringList{file});
  QVERIFY(seam_->messages.empty());
  QVERIFY(Portrait()->HasPicture());
  // An indexed picture fits all three formats without loss, so the pixels must match exactly.
  QVERIFY(test::SamePixels(Portrait()->Picture(), original));
  QCOMPARE(Portrait()->ShownImage().size(), QSize(93, 97));
}

void StartupTest::refusedPortraitIsReportedAsLoadPortReportsIt_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");  // null: the file does not exist
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("text");  // "%1": the file's full name
  QTest::newRow("wrong size") << "big.bmp" << Bytes(WriteBmp(test::MakeIndexedBitmap(102, 95)))
                              << "Error" << Latin1(kWrongSizeMessage);
  // The size is right here, so the depth alone can be the reason for the refusal.
  QTest::newRow("wrong depth") << "true.png"
                               << Bytes(test::EncodePng(test::MakeTrueColorBitmap(95, 95, false)))
                               << "Error" << Latin1(kWrongDepthMessage);
  QTest::newRow("unknown extension") << "notes.txt" << QByteArray("text") << "Dyeloom"
                                     << "Unknown picture file extension (.txt)";
  // The reason is taken from the system's text for ENOENT, so the expected message follows the
  // platform's wording.
  QTest::newRow("missing") << "gone.png" << QByteArray() << "Dyeloom"
                           << "Cannot open file \"%1\". " +
                                  QString::fromStdString(SystemErrorText(ENOENT)) + ".";
}

void StartupTest::refusedPortraitIsReportedAsLoadPortReportsIt() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, caption);
  // Null and empty differ here: null bytes give a file name without writing the file, so opening
  // it must fail.
  QFETCH(QString, text);
  const QString file = bytes.isNull() ? QString::fromStdString(dir_->File(name.toStdString()))
                                      : Write(name.toStdString(), bytes.toStdString());

  Start({file});
  // QString::arg() warns when there is no place marker, so only a text that has one is filled in.
  ExpectOneMessage(caption, text.contains(QLatin1String("%1")) ? text.arg(file) : text);
  // The helper's failed checks do not end this test, so it stops here before comparing messages
  // that may not exist.
  if (QTest::currentTestFailed()) return;
  QVERIFY(!Portrait()->HasPicture());
  // Load Port, given the same file, says exactly the same.
  LoadPortrait(file);
  // The message from the start was not cleared, so Load Port's is the second and the two can be
  // compared.
  QCOMPARE(seam_->messages.size(), std::size_t{2});
  QCOMPARE(seam_->messages[1].caption, seam_->messages[0].caption);
  QCOMPARE(seam_->messages[1].text, seam_->messages[0].text);
  seam_->dialogs.clear();  // Load Port's own
}

void StartupTest::refusedCommandLineLoadsNothing_data() {
  QTest::addColumn<QStringList>("arguments");  // "%1": a good portrait's full name
  QTest::addColumn<QString>("text");
  QTest::newRow("an option before a good portrait")
      << QStringList{"--frame", "%1"}
      << QStringLiteral("Unknown option \"--frame\". ") + QLatin1String(kHowToStart);
  // Names are counted, not different files, so the same portrait given twice is still two.
  QTest::newRow("a good portrait twice")
      << QStringList{"%1", "%1"}
      << QStringLiteral("Dyeloom opens one portrait at a time, and 2 files were named. ") +
             QLatin1String(kHowToStart);
}

void StartupTest::refusedCommandLineLoadsNothing() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, text);
  const QString good = WritePortrait();
  // The file's full name is known only now, so the rows carry %1 in its place; arguments without
  // it stay as they are.
  arguments.replaceInStrings(QStringLiteral("%1"), good);

  Start(arguments);
  // The standard error report, as for any error a command does not handle.
  ExpectOneMessage(QStringLiteral("Dyeloom"), text);
  // The portrait named is a good one, so only the refusal of the whole command line can keep it
  // from loading.
  QVERIFY(!Portrait()->HasPicture());
}

void StartupTest::noArgumentDoesNothing() {
  Start({});
  QVERIFY(seam_->messages.empty());
  QVERIFY(!Portrait()->HasPicture());
  QVERIFY(!Preview()->HasPicture());
  // A start without arguments must also leave this code in the first field.
  QCOMPARE(Field(1)->text(), QStringLiteral("t58K#J;;;;;$%#"));
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
