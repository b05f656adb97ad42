// A portrait's own animation in the window: Options > Animate plays it in
// the Portrait panel and the sheet at the same moment, by the seam's clock;
// unchecking or Options > Frame stops it; a frame that cannot be shown
// refuses it; Save Animation writes what dyeloom-cli animate writes; Save
// Preview and Copy Preview take the picture shown, Color Sweep and Remap
// Areas the frame the Frame menu checks. The portraits played are of flat
// colours, so each view's every pixel is known beforehand.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AnimationClock.h"
#include "app/PixelView.h"
#include "app/QtConvert.h"
#include "app/RemapAreasWindow.h"
#include "app/SweepWindow.h"
#include "core/NativeFile.h"
#include "formats/FoxGraphic.h"
#include "graphics/Bitmap.h"
#include "preview/animation/Player.h"
#include "tests/app/FlatPortrait.h"
#include "tests/app/FormFixture.h"
#include "tests/support/CliRunner.h"
#include "tests/support/Fox5Writer.h"

using dyeloom::AnimationProgram;
using dyeloom::app::AnimationClock;
using dyeloom::app::MessageIcon;
namespace animation = dyeloom::animation;

namespace {

using dyeloom::test::FlatColour;
using dyeloom::test::PanelNot;
using dyeloom::test::SheetNot;

// Drives the form through its menu actions and a hand-moved clock, and compares what it shows with
// pictures computed straight from the core. ProgramFile writes small portraits with a chosen
// program, and the sample serves where real content matters. Play loads the same file as the form
// does, and PanelOf and SheetOf turn one of its timeline entries into the expected panel and
// sheet. Advance moves the seam's time first and calls the timer's handler after, so no test waits
// for real time. The save tests script the file chooser before they trigger the command that opens
// it.
const QString kSample = QStringLiteral(DYELOOM_SOURCE_DIR "/samples/portrait5.fox");

// Four flat frames: frame 1 for 3000 ms, then 2, 3 and 4 for 80 ms each,
// over and over, as the sample blinks.
const std::vector<FlatColour> kBlink = {0x4080C0, 0xC04080, 0x80C040, 0xF0A020};
const AnimationProgram kBlinkProgram = {{29, 0, 0}, {2, 3000, 0}, {29, 1, 0}, {2, 80, 0},
                                        {29, 2, 0}, {2, 80, 0},   {29, 3, 0}, {2, 80, 0}};
// Frame 1 for 500 ms, frame 2 for 100 ms.
const AnimationProgram kTwoFrames = {{29, 0, 0}, {2, 500, 0}, {29, 1, 0}, {2, 100, 0}};

// The watermark these tests build sheets under: white at half strength.
constexpr FlatColour kMarkColour = 0xFFFFFF;
constexpr unsigned kMarkAlpha = 128;
FlatColour Marked(FlatColour view) { return dyeloom::test::Blend(view, kMarkColour, kMarkAlpha); }

// Both sides of a comparison pass through here, because QImage equality also looks at the format.
// Format_RGB32 drops alpha, so these checks compare colour and not transparency.
QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// Lays the entries end to end, each starting where the one before stops. Durations 3000, 80, 80
// and 80 give starts 0, 3000, 3080 and 3160 and an endTime of 3240. Entry n shows frame n in the
// behind layer; an empty list would give no entries and an endTime of 0.
animation::Timeline Timeline(const std::vector<std::int64_t>& durations, animation::PassEnd end) {
  animation::Timeline timeline;
  std::int64_t at = 0;
  int frame = 0;
  for (std::int64_t d : durations) {
    animation::Entry entry;
    entry.start = at;
    entry.duration = d;
    entry.state.layers[animation::kBehind] = frame++;
    timeline.entries.push_back(entry);
    at += d;
  }
  timeline.end = end;
  timeline.endTime = at;
  return timeline;
}

}  // namespace

class AnimationTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  AnimationTest() : FormFixture(23) {}

 private slots:
  void init() { OpenForm(); }
  void cleanup() { CloseForm(); }

  void clockShowsTheDueEntry_data();
  void clockShowsTheDueEntry();
  void aBlinkPlaysInThePanelAndTheSheetAtOnce();
  void aLateTimerShowsTheDueStateAndPassesFollowWithoutDrift();
  void statesRecomposeTheSheetFromItsOwnRequest();
  void uncheckingStopsAndCheckingPlaysFromTheBeginning();
  void anyFrameChoiceStopsOnThatFrame();
  void aFrameThatCannotBeShownRefusesTheAnimation();
  void stillPortraitsCannotAnimate();
  void aPortraitReadAgainPlaysWhatItHoldsNow();
  void descriptionsSayHowItPlays();
  void saveAnimationWritesWhatTheCliWrites();
  void saveAnimationCancelledWritesNothing();
  void savePreviewSavesTheStateShownWhenChosen();
  void copyPreviewTakesThePictureShown();
  void toolsTakeTheFrameTheMenuChecks();

 private:
  // A flat portrait in the scratch folder.
  QString FlatFile(const char* name, const std::vector<FlatColour>& colours,
                   std::optional<AnimationProgram> program) {
    return Write(name, dyeloom::test::FlatFox5(colours, std::move(program)));
  }
  QString Blink() { return FlatFile("blink.fox", kBlink, kBlinkProgram); }
  // Options > Watermark > Load Custom with the half-strength white mark.
  void UseMark() {
    seam_->ChooseFile(Write("mark.png", dyeloom::test::FlatWatermarkPng(kMarkColour, kMarkAlpha)));
    Action("LoadCustom1")->trigger();
  }
  QImage Panel() const { return Rgb(Portrait()->ShownImage()); }
  // Where the sheet shown is not that of a flat frame of this colour, under
  // the mark, for codes in the fields marked.
  QString SheetNotOf(FlatColour colour, const std::array<bool, 6>& fields = {true}) const {
    return SheetNot(Preview()->ShownImage(), fields, Marked(colour), colour);
  }
  // The item Options > Frame checks, from 1; 0 for none.
  int CheckedFrame() const {
    const QList<QAction*> items = Find<QMenu>("Frame1")->actions();
    for (int i = 0; i < items.size(); ++i) {
      if (items[i]->isChecked()) return i + 1;
    }
    return 0;
  }
  QTimer* Timer() const { return Find<QTimer>("AnimationTimer"); }
  // The clock moves on by ms, then the timer fires (as it would by then).
  void Advance(std::int64_t ms) {
    seam_->nowMs += ms;
    form_->AnimationTimerTimeout();
  }
  QString Description() const { return Portrait()->accessibleDescription(); }

  // As a member it is built before the first init and destroyed after the last cleanup, so it
  // spans the life of each form these tests open.
  dyeloom::FoxGraphicRegistration foxFormats_;
};

// Each row gives an elapsed time, the entry due then and the time the next one is due, both times
// counted from the clock's start. The enum goes through the table as an int and the test casts it
// back.
void AnimationTest::clockShowsTheDueEntry_data() {
  QTest::addColumn<int>("end");  // PassEnd
  QTest::addColumn<qint64>("elapsed");
  QTest::addColumn<int>("entry");
  QTest::addColumn<qint64>("next");  // -1: at rest
  const int repeat = static_cast<int>(animation::PassEnd::Repeat);
  const int stop = static_cast<int>(animation::PassEnd::Stop);
  const int cut = static_cast<int>(animation::PassEnd::Cut);
  // Entries of 3000, 80, 80 and 80 ms: the pass ends at 3240.
  QTest::newRow("start") << repeat << qint64{0} << 0 << qint64{3000};
  // An entry covers its start but not its end: 2999 still belongs to the first, and 3000 already
  // to the second.
  QTest::newRow("just before the second") << repeat << qint64{2999} << 0 << qint64{3000};
  QTest::newRow("the second, on time") << repeat << qint64{3000} << 1 << qint64{3080};
  QTest::newRow("late: the due one, not those skipped")
      << repeat << qint64{3165} << 3 << qint64{3240};
  // Exactly at 3240 the second pass is already running, so its first entry is due and the next
  // change comes at 3240 + 3000 = 6240.
  QTest::newRow("the next pass at the end time") << repeat << qint64{3240} << 0 << qint64{6240};
  QTest::newRow("many passes later")
      << repeat << qint64{3240 * 100 + 3001} << 1 << qint64{3240 * 100 + 3080};
  QTest::newRow("a cut pass repeats too") << cut << qint64{3241} << 0 << qint64{6240};
  // At 3200 the last entry still has 40 ms to run, yet nothing is due next, because a stopped pass
  // keeps that entry for good.
  QTest::newRow("stop: the last stays") << stop << qint64{3200} << 3 << qint64{-1};
  QTest::newRow("stop: long after") << stop << qint64{99999} << 3 << qint64{-1};
}

void AnimationTest::clockShowsTheDueEntry() {
  QFETCH(int, end);
  QFETCH(qint64, elapsed);
  QFETCH(int, entry);
  QFETCH(qint64, next);
  const animation::Timeline timeline =
      Timeline({3000, 80, 80, 80}, static_cast<animation::PassEnd>(end));
  // A start far from zero separates times since the start from absolute ones. For 3165 ms the
  // clock is asked about 5003165 and must answer 5003240, which is 3240 once the start is taken
  // off.
  const std::int64_t start = 5'000'000;
  AnimationClock clock(start);
  const AnimationClock::Due due = clock.At(timeline, start + elapsed);
  QCOMPARE(static_cast<int>(due.entry), entry);
  // Checked before the value is read, so a missing next time fails here when one is expected, and
  // the resting rows skip the last comparison.
  QCOMPARE(due.next.has_value(), next >= 0);
  if (due.next) QCOMPARE(*due.next - start, next);
}

void AnimationTest::aBlinkPlaysInThePanelAndTheSheetAtOnce() {
  UseMark();
  LoadPortrait(Blink());
  QVERIFY(seam_->messages.empty());
  QVERIFY(Action("Animate1")->isEnabled());
  QVERIFY(Action("Animate1")->isChecked());
  QVERIFY(!Action("SaveAnimation1")->isEnabled());  // no sheet yet
  Field(2)->setText(QStringLiteral("w##########5;"));
  Action("CC21")->trigger();
  Process();
  QVERIFY(Action("SaveAnimation1")->isEnabled());
  const std::array<bool, 6> fields = {true, true};

  QCOMPARE(PanelNot(Panel(), kBlink[0]), QString());
  QCOMPARE(SheetNotOf(kBlink[0], fields), QString());
  QVERIFY(Timer()->isActive());
  QCOMPARE(Timer()->interval(), 3000);

  const QString description = Description();
  const QString sheetDescription = Preview()->accessibleDescription();
  QSignalSpy portraitChanged(Portrait(), &dyeloom::app::PortraitView::PictureChanged);
  QSignalSpy sheetChanged(Preview(), &dyeloom::app::SheetView::PictureChanged);
  Advance(2999);
  QCOMPARE(PanelNot(Panel(), kBlink[0]), QString());
  Advance(1);
  QCOMPARE(PanelNot(Panel(), kBlink[1]), QString());
  QCOMPARE(SheetNotOf(kBlink[1], fields), QString());
  QCOMPARE(Timer()->interval(), 80);
  Advance(80);
  QCOMPARE(PanelNot(Panel(), kBlink[2]), QString());
  QCOMPARE(SheetNotOf(kBlink[2], fields), QString());
  // A state change is no new picture: nothing that follows one runs.
  QCOMPARE(portraitChanged.count(), 0);
  QCOMPARE(sheetChanged.count(), 0);
  QCOMPARE(Description(), description);
  QCOMPARE(Preview()->accessibleDescription(), sheetDescription);
  QVERIFY(seam_->messages.empty());
}

void AnimationTest::aLateTimerShowsTheDueStateAndPassesFollowWithoutDrift() {
  LoadPortrait(Blink());
  QVERIFY(Action("Animate1")->isChecked());
  QCOMPARE(Timer()->interval(), 3000);
  // Fired 180 ms late: the state due now shows, not those skipped, and the
  // next is due at the pass's end, counted from the pass's start.
  Advance(3180);
  QCOMPARE(PanelNot(Panel(), kBlink[3]), QString());
  QCOMPARE(Timer()->interval(), 60);
  Advance(60);
  QCOMPARE(PanelNot(Panel(), kBlink[0]), QString());
  QCOMPARE(Timer()->interval(), 3000);
  // The second pass started at the first one's end, 3240 ms.
  Advance(3010);
  QCOMPARE(PanelNot(Panel(), kBlink[1]), QString());
  QCOMPARE(Timer()->interval(), 70);
  // Many passes later, still on the beat.
  Advance(3240 * 50);
  QCOMPARE(PanelNot(Panel(), kBlink[1]), QString());
  QCOMPARE(Timer()->interval(), 70);
}

void AnimationTest::statesRecomposeTheSheetFromItsOwnRequest() {
  UseMark();
  LoadPortrait(Blink());
  Process();
  // Edited since the sheet was built: none of it counts until the next
  // build (a third column, the mark over the mini-images too).
  Field(1)->setText(QStringLiteral("w##########5;"));
  Field(3)->setText(QStringLiteral("t58K#J;;;;;$%#"));
  Action("CC11")->trigger();
  Action("WatermarkMiniImages1")->trigger();
  // The watermark was read for the build; its file may change or vanish.
  QVERIFY(std::filesystem::remove(dyeloom::platform::PathFromUtf8(dir_->File("mark.png"))));
  Advance(3000);
  QVERIFY(seam_->messages.empty());
  QCOMPARE(SheetNotOf(kBlink[1]), QString());
  // The next build takes them all.
  Process();
  QCOMPARE(seam_->messages.size(), std::size_t{1});  // the mark is gone
}

void AnimationTest::uncheckingStopsAndCheckingPlaysFromTheBeginning() {
  UseMark();
  LoadPortrait(Blink());
  Process();
  Advance(3000);
  QCOMPARE(PanelNot(Panel(), kBlink[1]), QString());
  Action("Animate1")->trigger();
  QVERIFY(!Action("Animate1")->isChecked());
  QVERIFY(Action("Animate1")->isEnabled());
  QVERIFY(!Timer()->isActive());
  Advance(80);
  // At rest on the picture shown.
  QCOMPARE(PanelNot(Panel(), kBlink[1]), QString());
  QCOMPARE(SheetNotOf(kBlink[1]), QString());

  Action("Animate1")->trigger();
  QVERIFY(Action("Animate1")->isChecked());
  QCOMPARE(PanelNot(Panel(), kBlink[0]), QString());
  QCOMPARE(SheetNotOf(kBlink[0]), QString());
  QCOMPARE(Timer()->interval(), 3000);
  Advance(3000);
  QCOMPARE(PanelNot(Panel(), kBlink[1]), QString());
}

void AnimationTest::anyFrameChoiceStopsOnThatFrame() {
  UseMark();
  for (const int frame : {1, 3}) {
    LoadPortrait(Blink());
    Advance(3080);
    QCOMPARE(PanelNot(Panel(), kBlink[2]), QString());
    Action(qPrintable(QStringLiteral("FrameItem%1").arg(frame)))->trigger();
    QVERIFY(!Action("Animate1")->isChecked());
    QVERIFY(Action("Animate1")->isEnabled());
    QVERIFY(!Timer()->isActive());
    QCOMPARE(Portrait()->Picture().Frames().frame, frame);
    const FlatColour colour = kBlink[static_cast<std::size_t>(frame - 1)];
    QCOMPARE(PanelNot(Panel(), colour), QString());
    Process();
    QCOMPARE(SheetNotOf(colour), QString());
  }
  QVERIFY(seam_->messages.empty());
}

void AnimationTest::aFrameThatCannotBeShownRefusesTheAnimation() {
  struct Case {
    const char* what;
    std::function<void(dyeloom::test::Fox5File&)> bend;  // breaks frame 2
    QString text;
  };
  const Case cases[] = {
      {"120 x 120",
       [](dyeloom::test::Fox5File& f) {
         f.images[1] = dyeloom::test::MakeFox5Image32(120, 120, 1);
       },
       QStringLiteral("Frame 2 cannot be shown: Image is the wrong size!\n95x95 is required.")},
      {"image format 2", [](dyeloom::test::Fox5File& f) { f.images[1].format = 2; },
       QStringLiteral("Frame 2 cannot be shown: FOX5 image format 2 is not supported.")},
  };
  for (const Case& c : cases) {
    seam_->messages.clear();
    dyeloom::test::Fox5File file = dyeloom::test::MakeFox5Portrait(
        {dyeloom::test::Fox5ImageFromBitmap(dyeloom::test::FlatFrame(kBlink[0])),
         dyeloom::test::Fox5ImageFromBitmap(dyeloom::test::FlatFrame(kBlink[1]))},
        0x10);
    file.objects[0].shapes[0].program = kTwoFrames;
    c.bend(file);
    LoadPortrait(Write("bent.fox", dyeloom::test::EncodeFox5(file)));
    QVERIFY2(seam_->messages.size() == 1, c.what);
    QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
    QCOMPARE(seam_->messages[0].text, c.text);
    QVERIFY(Portrait()->HasPicture());
    QCOMPARE(PanelNot(Panel(), kBlink[0]), QString());
    QVERIFY(!Action("Animate1")->isChecked());
    QVERIFY(!Action("Animate1")->isEnabled());
    QVERIFY(!Timer()->isActive());
    QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, frame 1 of 2"));
  }
}

void AnimationTest::stillPortraitsCannotAnimate() {
  const QString files[] = {
      WritePortrait(),
      // The usual still program: frame 1, again every 100 ms.
      FlatFile("still.fox", {kBlink[0], kBlink[1]}, AnimationProgram{{11, 100, 0}, {29, 0, 0}}),
      FlatFile("empty.fox", {kBlink[0], kBlink[1]}, AnimationProgram{}),
      FlatFile("none.fox", {kBlink[0], kBlink[1]}, std::nullopt),
  };
  LoadPortrait(Blink());
  for (const QString& file : files) {
    LoadPortrait(file);
    QVERIFY2(!Action("Animate1")->isEnabled(), qPrintable(file));
    QVERIFY(!Action("Animate1")->isChecked());
    QVERIFY(!Timer()->isActive());
    Process();
    QVERIFY(!Action("SaveAnimation1")->isEnabled());
  }
  QVERIFY(seam_->messages.empty());
}

void AnimationTest::aPortraitReadAgainPlaysWhatItHoldsNow() {
  const QString file = FlatFile("two.fox", {kBlink[0], kBlink[1]}, kTwoFrames);
  LoadPortrait(file);
  Advance(500);
  QVERIFY(Action("Animate1")->isChecked());
  QCOMPARE(PanelNot(Panel(), kBlink[1]), QString());
  // Saved again as a still portrait: read again, it no longer plays.
  FlatFile("two.fox", {kBlink[0], kBlink[1]}, AnimationProgram{{29, 1, 0}, {2, 100, 0}});
  Action("ReloadPortrait1")->trigger();
  QVERIFY(!Action("Animate1")->isEnabled());
  QVERIFY(!Action("Animate1")->isChecked());
  QVERIFY(!Timer()->isActive());
  QCOMPARE(PanelNot(Panel(), kBlink[0]), QString());
  // Saved again with another animation and other frames: it plays that one
  // from its start.
  FlatFile("two.fox", {kBlink[2], kBlink[3]},
           AnimationProgram{{29, 1, 0}, {2, 200, 0}, {29, 0, 0}, {2, 300, 0}});
  Action("ReloadPortrait1")->trigger();
  QVERIFY(Action("Animate1")->isChecked());
  QCOMPARE(PanelNot(Panel(), kBlink[3]), QString());
  QCOMPARE(Timer()->interval(), 200);
  Advance(200);
  QCOMPARE(PanelNot(Panel(), kBlink[2]), QString());
  QVERIFY(seam_->messages.empty());
}

void AnimationTest::descriptionsSayHowItPlays() {
  LoadPortrait(kSample);
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, frame 1 of 4, animated, playing"));
  Action("Animate1")->trigger();
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, frame 1 of 4, animated, stopped"));
  Action("Animate1")->trigger();
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, frame 1 of 4, animated, playing"));
  Action("FrameItem2")->trigger();
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, frame 2 of 4, animated, stopped"));

  // 30 s, then 40 s: cut at the one-minute limit; ops 31 and 5 are not played.
  LoadPortrait(FlatFile("long.fox", {kBlink[0], kBlink[1]},
                        AnimationProgram{{29, 0, 0},
                                         {2, 30000, 0},
                                         {31, 1, 2},
                                         {29, 1, 0},
                                         {5, 0, 0},
                                         {2, 20000, 0},
                                         {2, 20000, 0}}));
  QCOMPARE(Description(),
           QStringLiteral("95 x 95 portrait, frame 1 of 2, animated, playing, cut at 60000 ms, "
                          "not played: ops 5, 31"));
  LoadPortrait(FlatFile("one.fox", {kBlink[0]}, AnimationProgram{{29, 0, 0}, {2, 100, 0}}));
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait"));
}

void AnimationTest::saveAnimationWritesWhatTheCliWrites() {
  LoadPortrait(kSample);
  Field(2)->setText(QStringLiteral("w##########5;"));
  Action("CC21")->trigger();
  Action("WatermarkMiniImages1")->trigger();
  Process();
  Advance(1234);  // any moment: the animation is the whole pass
  // The same command writes both kinds, and the chosen name's extension is all that differs
  // between the two rounds.
  for (const char* name : {"blink.png", "blink.gif"}) {
    const std::string out = dir_->File(name);
    seam_->ChooseFile(QString::fromStdString(out));
    Action("SaveAnimation1")->trigger();
    // The message may be evaluated even when the check passes, and front() on an empty list is
    // undefined, hence the second look at empty().
    QVERIFY2(seam_->messages.empty(),
             seam_->messages.empty() ? "" : qPrintable(seam_->messages.front().text));
    const std::string cliOut = dir_->File(std::string("cli-") + name);
    // The options repeat the form's state, including the code field 1 opens with. The output has
    // its own name, so the two files can be compared byte for byte.
    const dyeloom::test::CliResult cli = dyeloom::test::RunCli(
        {"animate", dyeloom::app::ToLocalFileName(kSample), "-o", cliOut, "--code",
         "1=t58K#J;;;;;$%#", "--code", "2=w##########5;", "--large", "2", "--watermark-minis"});
    QCOMPARE(cli.exitCode, 0);
    const std::string saved = dyeloom::test::ReadFileBytes(out);
    // Two empty results would compare equal, so the saved file must have content before the
    // comparison means anything.
    QVERIFY(!saved.empty());
    QVERIFY2(saved == dyeloom::test::ReadFileBytes(cliOut), name);
  }
  const auto& dialog = seam_->dialogs.back();
  QCOMPARE(dialog.name, QStringLiteral("SaveAnimationDialog1"));
  QCOMPARE(dialog.kind, dyeloom::app::FileDialog::Kind::Save);
  QCOMPARE(dialog.defaultSuffix, QStringLiteral("png"));
  QCOMPARE(Find<dyeloom::app::FileDialog>("SaveAnimationDialog1")->FilterNames(),
           (QStringList{"Animated PNG (*.png)", "GIF (*.gif)"}));
  QVERIFY(Timer()->isActive());  // still playing
}

void AnimationTest::saveAnimationCancelledWritesNothing() {
  LoadPortrait(kSample);
  Process();
  const std::string out = dir_->File("cancelled.png");
  // The cancel comes after one progress step, so the save has begun and has something to abandon.
  // Cancelling is no error, hence no message.
  seam_->cancelProgressAfter = 1;
  seam_->ChooseFile(QString::fromStdString(out));
  Action("SaveAnimation1")->trigger();
  QVERIFY(seam_->messages.empty());
  QCOMPARE(seam_->progressSteps.size(), std::size_t{1});
  // Not even a temporary file is left.
  QVERIFY(std::filesystem::is_empty(std::filesystem::path(out).parent_path()));
}

void AnimationTest::savePreviewSavesTheStateShownWhenChosen() {
  UseMark();
  LoadPortrait(Blink());
  Process();
  const std::string out = dir_->File("shown.bmp");
  seam_->ChooseFile(QString::fromStdString(out));
  // The animation moves on while the dialog is open.
  seam_->whileDialogRuns = [this] { Advance(3000); };
  Action("SavePreview1")->trigger();
  seam_->whileDialogRuns = nullptr;
  QCOMPARE(SheetNotOf(kBlink[1]), QString());
  const QImage saved(QString::fromStdString(out));
  QCOMPARE(SheetNot(saved, {true}, Marked(kBlink[0]), kBlink[0]), QString());
}

// Copy Preview while the animation plays takes the picture on screen at that
// moment, whichever frame the Frame menu checks; Ctrl+C on the preview too.
void AnimationTest::copyPreviewTakesThePictureShown() {
  UseMark();
  LoadPortrait(Blink());
  Process();
  QAction* copy = Find<QAction>("CopyPreview1");
  const std::array<bool, 6> fields = {true};
  for (const int state : {0, 1, 2, 3, 0}) {
    QApplication::clipboard()->setText(QStringLiteral("before"));
    copy->trigger();
    const FlatColour colour = kBlink[static_cast<std::size_t>(state)];
    QCOMPARE(SheetNot(QApplication::clipboard()->image(), fields, Marked(colour), colour),
             QString());
    Advance(state == 0 ? 3000 : 80);
  }
  QVERIFY(Timer()->isActive());  // copying does not stop it
  // Stopped at 6240 ms, on frame 2: the picture it rests on.
  Action("Animate1")->trigger();
  copy->trigger();
  QCOMPARE(SheetNot(QApplication::clipboard()->image(), fields, Marked(kBlink[1]), kBlink[1]),
           QString());
  QVERIFY(seam_->messages.empty());
}

// Color Sweep and Remap Areas, while the animation plays, take the frame the
// Frame menu checks (frame 1 as it plays from the start), not the state on
// screen; stopped, they take what the menu checks then.
void AnimationTest::toolsTakeTheFrameTheMenuChecks() {
  const auto sweepShows = [this](FlatColour colour) -> QString {
    seam_->ChooseSweep(2, QStringLiteral("t58K#J;;;;;$%#"));
    Action("ColorSweep1")->trigger();
    const QList<dyeloom::app::SweepWindow*> windows =
        form_->findChildren<dyeloom::app::SweepWindow*>();
    if (windows.isEmpty()) return QStringLiteral("no sweep");
    const QImage sweep = Rgb(dyeloom::app::SurfaceToQImage(windows.back()->Sheet()));
    // Every view is the frame's one colour; no view is anything else.
    const QString first = dyeloom::test::WhereNot(sweep.copy(0, 0, 95, 95), 95, 95,
                                                  [colour](int, int) { return colour; });
    if (!first.isEmpty()) return QStringLiteral("view 1: ") + first;
    return dyeloom::test::WhereNot(sweep, sweep.width(), sweep.height(),
                                   [&sweep, colour](int x, int y) {
                                     const FlatColour at = sweep.pixel(x, y) & 0xFFFFFFu;
                                     return at == 0 ? 0u : colour;
                                   });
  };
  // Remap Areas shows a frame without remap data at a quarter of its
  // brightness (the window enlarges it as it draws it).
  const auto areasShow = [this](FlatColour colour) -> QString {
    Action("RemapAreas1")->trigger();
    auto* areas = form_->findChild<dyeloom::app::RemapAreasWindow*>();
    if (areas == nullptr) return QStringLiteral("no Remap Areas");
    const FlatColour quarter = ((colour >> 2) & 0x3F3F3Fu);
    return dyeloom::test::WhereNot(areas->View()->Image(), 95, 95,
                                   [quarter](int, int) { return quarter; });
  };

  LoadPortrait(Blink());
  Advance(3080);
  QCOMPARE(PanelNot(Panel(), kBlink[2]), QString());
  QVERIFY(Timer()->isActive());
  QCOMPARE(CheckedFrame(), 1);
  QCOMPARE(sweepShows(kBlink[0]), QString());
  QCOMPARE(areasShow(kBlink[0]), QString());
  QVERIFY(Timer()->isActive());  // neither stops it
  // The window follows the frames chosen, not the states played.
  Advance(80);
  QCOMPARE(PanelNot(Panel(), kBlink[3]), QString());
  QCOMPARE(areasShow(kBlink[0]), QString());

  // Stopped on frame 4 alone: whichever frame the menu checks now.
  Action("Animate1")->trigger();
  const int checked = CheckedFrame();
  QVERIFY(checked >= 1 && checked <= 4);
  const FlatColour named = kBlink[static_cast<std::size_t>(checked - 1)];
  QCOMPARE(sweepShows(named), QString());
  QCOMPARE(areasShow(named), QString());
  QVERIFY(seam_->messages.empty());
}

QTEST_MAIN(AnimationTest)
#include "animation_test.moc"
