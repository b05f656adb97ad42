// A portrait's own animation in the window: Options > Animate plays it in
// the Portrait panel and the sheet at the same moment, by the seam's clock;
// unchecking or Options > Frame stops it; a frame that cannot be shown
// refuses it; Save Animation writes what dyeloom-cli animate writes.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AnimationClock.h"
#include "app/QtConvert.h"
#include "formats/FoxGraphic.h"
#include "graphics/Bitmap.h"
#include "preview/Sheet.h"
#include "preview/animation/Player.h"
#include "preview/animation/PortraitAnimation.h"
#include "tests/app/FormFixture.h"
#include "tests/support/CliRunner.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/RecolorFixtures.h"

using dyeloom::AnimationProgram;
using dyeloom::Bitmap;
using dyeloom::PixelFormat;
using dyeloom::app::AnimationClock;
using dyeloom::app::MessageIcon;
namespace animation = dyeloom::animation;

namespace {

// Drives the form through its menu actions and a hand-moved clock, and compares what it shows with
// pictures computed straight from the core. ProgramFile writes small portraits with a chosen
// program, and the sample serves where real content matters. Play loads the same file as the form
// does, and PanelOf and SheetOf turn one of its timeline entries into the expected panel and
// sheet. Advance moves the seam's time first and calls the timer's handler after, so no test waits
// for real time. The save tests script the file chooser before they trigger the command that opens
// it.
const QString kSample = QStringLiteral(DYELOOM_SOURCE_DIR "/samples/portrait5.fox");

// A 95 x 95 32-bit frame; `seed` tells frames apart everywhere.
Bitmap MakeFrame(int seed) {
  // The third channel depends on the seed alone (150, 170, 190 and 210 for seeds 0 to 3), so two
  // such frames differ at every pixel. The casts let the first two channels wrap: x = 94 with seed
  // 3 gives 188 + 210 = 398, stored as 142.
  Bitmap b(95, 95, PixelFormat::Bpp32);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      std::uint8_t* p = b.Row(y) + 4 * x;
      p[0] = static_cast<std::uint8_t>(x * 2 + seed * 70);
      p[1] = static_cast<std::uint8_t>(y * 2 + seed * 30);
      p[2] = static_cast<std::uint8_t>(150 + seed * 20);
      p[3] = 255;
    }
  }
  return b;
}

// A portrait of `frames` frames playing `program`; `bend` may break it.
std::string ProgramFile(int frames, const AnimationProgram& program,
                        const std::function<void(dyeloom::test::Fox5File&)>& bend = {}) {
  // Frame f is made with seed f, so a test can name the expected still as MakeFrame(f). The bend
  // runs last, after the images and the program are in place and before encoding, so it can change
  // any of them.
  std::vector<dyeloom::test::Fox5Image> images;
  for (int f = 0; f < frames; ++f)
    images.push_back(dyeloom::test::Fox5ImageFromBitmap(MakeFrame(f)));
  dyeloom::test::Fox5File file = dyeloom::test::MakeFox5Portrait(std::move(images));
  file.objects[0].shapes[0].program = program;
  if (bend) bend(file);
  return dyeloom::test::EncodeFox5(file);
}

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

// Qt Test calls init and cleanup around each test function and each data row, so every one starts
// with a newly opened form. The fixture is a private base that supplies the form, the seam, the
// temporary directory and the lookup helpers.
class AnimationTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  AnimationTest() : FormFixture(23) {}

 private slots:
  void init() { OpenForm(); }
  void cleanup() { CloseForm(); }

  void clockShowsTheDueEntry_data();
  void clockShowsTheDueEntry();
  void theSamplePlaysInThePanelAndTheSheetAtOnce();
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

 private:
  // The sample's own timeline and frames, as the core plays them.
  struct Expected {
    animation::PortraitAnimation portrait;
    animation::Timeline timeline;
  };
  // Reads the file at the moment of the call. A test that rewrites a portrait must call this after
  // the write, or it would expect the old animation.
  static Expected Play(const QString& file) {
    Expected e{animation::LoadPortraitAnimation(dyeloom::app::ToLocalFileName(file)), {}};
    e.timeline = animation::PlayOnePass(e.portrait.Steps(), e.portrait.frames.FrameCount());
    return e;
  }
  // Builds the layered picture for one entry: its pictures, its opacity and a fixed 95 x 95 size,
  // so it suits portraits of that size alone. The entry index is not checked and has to be below
  // the timeline's entry count.
  static dyeloom::LayeredPortrait Layers(Expected& e, std::size_t entry) {
    dyeloom::LayeredPortrait layered;
    const auto pictures = e.portrait.frames.Layers(e.timeline.entries[entry].state);
    std::copy(pictures.begin(), pictures.end(), layered.layers.begin());
    layered.opacity = e.timeline.entries[entry].state.opacity;
    layered.width = 95;
    layered.height = 95;
    return layered;
  }
  static QImage PanelOf(Expected& e, std::size_t entry) {
    return Rgb(dyeloom::app::SurfaceToQImage(
        dyeloom::PortraitPreview(dyeloom::test::EmbeddedTables(), Layers(e, entry))));
  }
  // The watermark is passed in rather than loaded here, so a test can read it once and go on using
  // it after its file has been removed.
  static dyeloom::Surface32 SheetOf(Expected& e, std::size_t entry,
                                    const dyeloom::SheetRequest& request,
                                    const dyeloom::Surface32& watermark) {
    return dyeloom::ComposeSheet(dyeloom::test::EmbeddedTables(), Layers(e, entry), request,
                                 watermark);
  }
  QImage Panel() const { return Rgb(Portrait()->ShownImage()); }
  // Tests read the timer's interval as the wait until the next state. The interval is set when a
  // state is shown, so it should be read right after a load or an Advance.
  QTimer* Timer() const { return Find<QTimer>("AnimationTimer"); }
  // The clock moves on by ms, then the timer fires (as it would by then).
  void Advance(std::int64_t ms) {
    seam_->nowMs += ms;
    form_->AnimationTimerTimeout();
  }
  void Process() { Action("Process1")->trigger(); }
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

void AnimationTest::theSamplePlaysInThePanelAndTheSheetAtOnce() {
  Expected e = Play(kSample);
  // The test goes on to entries[1], and it relies on a pass that repeats, so both are settled
  // before the form is involved.
  QVERIFY(e.timeline.entries.size() >= 2);
  QCOMPARE(e.timeline.end, animation::PassEnd::Repeat);
  LoadPortrait(kSample);
  QVERIFY(seam_->messages.empty());
  QVERIFY(Action("Animate1")->isEnabled());
  QVERIFY(Action("Animate1")->isChecked());
  QVERIFY(!Action("SaveAnimation1")->isEnabled());  // no sheet yet
  Field(2)->setText(QStringLiteral("w##########5;"));
  Action("CC21")->trigger();
  Action("WatermarkMiniImages1")->trigger();
  Process();
  QVERIFY(Action("SaveAnimation1")->isEnabled());
  // Must mirror the form's settings by hand: the first code is the one field 1 opens with, the
  // second was typed above, CC21 stands for large remap 2, and the mini watermark was switched on.
  dyeloom::SheetRequest request;
  request.codes = {"t58K#J;;;;;$%#", "w##########5;", "", "", "", ""};
  request.largeRemap = 2;
  request.watermarkMinis = true;
  const dyeloom::Surface32 watermark = dyeloom::LoadWatermark("");

  QCOMPARE(Panel(), PanelOf(e, 0));
  QVERIFY(Preview()->Picture() == SheetOf(e, 0, request, watermark));
  QVERIFY(Timer()->isActive());
  QCOMPARE(Timer()->interval(), static_cast<int>(e.timeline.entries[0].duration));

  // Texts and signal spies are taken before the clock moves, so whatever they record afterwards
  // comes from the state change alone.
  const QString description = Description();
  const QString sheetDescription = Preview()->accessibleDescription();
  QSignalSpy portraitChanged(Portrait(), &dyeloom::app::PortraitView::PictureChanged);
  QSignalSpy sheetChanged(Preview(), &dyeloom::app::SheetView::PictureChanged);
  Advance(e.timeline.entries[1].start);
  QCOMPARE(Panel(), PanelOf(e, 1));
  // Without the two inequality checks, a sample whose first two states looked the same would pass
  // even if nothing had moved.
  QVERIFY(Panel() != PanelOf(e, 0));
  QVERIFY(Preview()->Picture() == SheetOf(e, 1, request, watermark));
  QVERIFY(!(Preview()->Picture() == SheetOf(e, 0, request, watermark)));
  QCOMPARE(Timer()->interval(), static_cast<int>(e.timeline.entries[1].duration));
  // A state change is no new picture: nothing that follows one runs.
  QCOMPARE(portraitChanged.count(), 0);
  QCOMPARE(sheetChanged.count(), 0);
  QCOMPARE(Description(), description);
  QCOMPARE(Preview()->accessibleDescription(), sheetDescription);
  QVERIFY(seam_->messages.empty());
}

void AnimationTest::aLateTimerShowsTheDueStateAndPassesFollowWithoutDrift() {
  // 3000, 80, 80, 80 ms over four frames, again and again.
  const QString file = Write("blink.fox", ProgramFile(4, {{29, 0, 0},
                                                          {2, 3000, 0},
                                                          {29, 1, 0},
                                                          {2, 80, 0},
                                                          {29, 2, 0},
                                                          {2, 80, 0},
                                                          {29, 3, 0},
                                                          {2, 80, 0}}));
  // Each {29, f, 0} with the {2, ms, 0} after it makes one entry, frame f for ms milliseconds, so
  // eight steps become four entries.
  Expected e = Play(file);
  QCOMPARE(e.timeline.entries.size(), std::size_t{4});
  LoadPortrait(file);
  QVERIFY(Action("Animate1")->isChecked());
  QCOMPARE(Timer()->interval(), 3000);
  // Fired 180 ms late: the state due now shows, not those skipped, and the
  // next is due at the pass's end, counted from the pass's start.
  Advance(3180);
  // 3180 lies in the fourth entry, which runs from 3160 to 3240, so 60 ms are left. A wait of the
  // entry's full 80 ms would push the next pass 20 ms late.
  QCOMPARE(Panel(), PanelOf(e, 3));
  QCOMPARE(Timer()->interval(), 60);
  Advance(60);
  QCOMPARE(Panel(), PanelOf(e, 0));
  QCOMPARE(Timer()->interval(), 3000);
  // The second pass started at the first one's end, 3240 ms.
  Advance(3010);
  // The clock now reads 6250, which is 3010 into the second pass. The second entry covers 3000 to
  // 3080 there, leaving 70 ms.
  QCOMPARE(Panel(), PanelOf(e, 1));
  QCOMPARE(Timer()->interval(), 70);
  // Many passes later, still on the beat.
  Advance(3240 * 50);
  // 50 whole passes are 162000 ms and leave the place within the pass unchanged, so frame and wait
  // must equal those just checked. Any error added per pass would show up fifty times over.
  QCOMPARE(Panel(), PanelOf(e, 1));
  QCOMPARE(Timer()->interval(), 70);
}

void AnimationTest::statesRecomposeTheSheetFromItsOwnRequest() {
  Expected e = Play(kSample);
  const QString mark =
      Write("mark.png", dyeloom::test::EncodePng(dyeloom::test::MakeTrueColorBitmap(40, 30, true)));
  seam_->ChooseFile(mark);
  Action("LoadCustom1")->trigger();
  LoadPortrait(kSample);
  Process();
  dyeloom::SheetRequest request;
  request.codes = {"t58K#J;;;;;$%#", "", "", "", "", ""};
  // Loaded into memory before the file is removed below, since the expected sheet is composed
  // after that.
  const dyeloom::Surface32 watermark = dyeloom::LoadWatermark(dyeloom::app::ToLocalFileName(mark));
  // Edited since the sheet was built: none of it counts until the next build.
  Field(1)->setText(QStringLiteral("w##########5;"));
  Field(3)->setText(QStringLiteral("t58K#J;;;;;$%#"));
  Action("CC11")->trigger();
  Action("WatermarkMiniImages1")->trigger();
  // The watermark was read for the build; its file may change or vanish.
  QVERIFY(std::filesystem::remove(dyeloom::app::ToLocalFileName(mark)));
  // This recomposes the sheet with the fields edited and the watermark file gone. Reading either
  // again would give a different sheet or a message.
  Advance(e.timeline.entries[1].start);
  QVERIFY(seam_->messages.empty());
  QVERIFY(Preview()->Picture() == SheetOf(e, 1, request, watermark));
}

// Uses the starts of the second and third entries, so the sample's timeline needs at least three.
void AnimationTest::uncheckingStopsAndCheckingPlaysFromTheBeginning() {
  Expected e = Play(kSample);
  LoadPortrait(kSample);
  Process();
  Advance(e.timeline.entries[1].start);
  const QImage panel = Panel();
  const dyeloom::Surface32 sheet = Preview()->Picture();
  Action("Animate1")->trigger();
  QVERIFY(!Action("Animate1")->isChecked());
  QVERIFY(Action("Animate1")->isEnabled());
  QVERIFY(!Timer()->isActive());
  // Advance calls the handler even though the timer is stopped, so this also shows that a late
  // timeout leaves both pictures alone.
  Advance(e.timeline.entries[2].start - e.timeline.entries[1].start);
  QCOMPARE(Panel(), panel);
  QVERIFY(Preview()->Picture() == sheet);

  Action("Animate1")->trigger();
  QVERIFY(Action("Animate1")->isChecked());
  // The seam's time already stands at the third entry's start. Showing the first state with its
  // full duration proves that checking takes the present time as a new start instead of resuming
  // the old pass.
  QCOMPARE(Panel(), PanelOf(e, 0));
  QCOMPARE(Timer()->interval(), static_cast<int>(e.timeline.entries[0].duration));
  Advance(e.timeline.entries[1].start);
  QCOMPARE(Panel(), PanelOf(e, 1));
}

void AnimationTest::anyFrameChoiceStopsOnThatFrame() {
  Expected e = Play(kSample);
  for (const char* item : {"FrameItem1", "FrameItem3"}) {
    // Loading again starts the animation afresh, which undoes the stop left by the first item and
    // lets the second be tested from a playing state.
    LoadPortrait(kSample);
    Advance(e.timeline.entries[1].start);
    // The panel has to have left the first state, or choosing frame 1 would prove nothing about
    // returning to the still.
    QVERIFY(Panel() != PanelOf(e, 0));
    Action(item)->trigger();
    QVERIFY2(!Action("Animate1")->isChecked(), item);
    QVERIFY(Action("Animate1")->isEnabled());
    QVERIFY(!Timer()->isActive());
    // The digit is the character at index 9, straight after "FrameItem", so this works for
    // one-digit items. Menu frames count from 1 while Frame() counts from 0, hence the frame - 1
    // below.
    const int frame = item[9] - '0';
    QCOMPARE(Portrait()->Picture().Frames().frame, frame);
    // The frame as a still, as Options > Frame shows it.
    QCOMPARE(Panel(), Rgb(dyeloom::app::SurfaceToQImage(dyeloom::PortraitPreview(
                          dyeloom::test::EmbeddedTables(), e.portrait.frames.Frame(frame - 1)))));
    // A sheet built after the stop must come from the chosen still, not from the state that was
    // last playing.
    Process();
    dyeloom::SheetRequest request;
    request.codes = {"t58K#J;;;;;$%#", "", "", "", "", ""};
    QVERIFY(Preview()->Picture() == dyeloom::ComposeSheet(dyeloom::test::EmbeddedTables(),
                                                          Portrait()->Picture(), request,
                                                          dyeloom::LoadWatermark("")));
  }
  QVERIFY(seam_->messages.empty());
}

void AnimationTest::aFrameThatCannotBeShownRefusesTheAnimation() {
  // Both frames are used, so the animation cannot play without frame 2, while frame 1 stays whole
  // and can be shown as a still.
  const AnimationProgram blink = {{29, 0, 0}, {2, 500, 0}, {29, 1, 0}, {2, 100, 0}};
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
    // Drops the message of the case before, so that the count of one below belongs to this load.
    seam_->messages.clear();
    LoadPortrait(Write("bent.fox", ProgramFile(2, blink, c.bend)));
    QVERIFY2(seam_->messages.size() == 1, c.what);
    QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
    QCOMPARE(seam_->messages[0].text, c.text);
    QVERIFY(Portrait()->HasPicture());
    // A refused animation does not refuse the portrait: frame 1 stays on show, and the description
    // leaves out the word "animated".
    QCOMPARE(Panel(), Rgb(dyeloom::app::SurfaceToQImage(dyeloom::PortraitPreview(
                          dyeloom::test::EmbeddedTables(), MakeFrame(0)))));
    QVERIFY(!Action("Animate1")->isChecked());
    QVERIFY(!Action("Animate1")->isEnabled());
    QVERIFY(!Timer()->isActive());
    QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, frame 1 of 2"));
  }
}

void AnimationTest::stillPortraitsCannotAnimate() {
  // Three ways to be still: the fixture's own portrait, a program that repeats a single frame
  // though the file has two, and a program with no steps.
  const QString files[] = {
      WritePortrait(),
      // The usual still program: frame 1, again every 100 ms.
      Write("still.fox", ProgramFile(2, {{11, 100, 0}, {29, 0, 0}})),
      Write("none.fox", ProgramFile(2, {})),
  };
  // Starts from a portrait that plays, so the first still one has to switch the action and the
  // timer off rather than find them off.
  LoadPortrait(kSample);
  for (const QString& file : files) {
    LoadPortrait(file);
    QVERIFY2(!Action("Animate1")->isEnabled(), qPrintable(file));
    QVERIFY(!Action("Animate1")->isChecked());
    QVERIFY(!Timer()->isActive());
    // Saving an animation also needs a sheet. With one built, the action can be disabled just
    // because there is nothing to play.
    Process();
    QVERIFY(!Action("SaveAnimation1")->isEnabled());
  }
  QVERIFY(seam_->messages.empty());
}

void AnimationTest::aPortraitReadAgainPlaysWhatItHoldsNow() {
  const QString file =
      Write("blink.fox", ProgramFile(2, {{29, 0, 0}, {2, 500, 0}, {29, 1, 0}, {2, 100, 0}}));
  LoadPortrait(file);
  Advance(500);
  QVERIFY(Action("Animate1")->isChecked());
  // Saved again as a still portrait: read again, it no longer plays.
  Write("blink.fox", ProgramFile(2, {{29, 1, 0}, {2, 100, 0}}));
  Action("ReloadPortrait1")->trigger();
  QVERIFY(!Action("Animate1")->isEnabled());
  QVERIFY(!Action("Animate1")->isChecked());
  QVERIFY(!Timer()->isActive());
  // The new program names the second frame, index 1, but a portrait that does not play shows frame
  // 1, whatever its program says.
  QCOMPARE(Panel(), Rgb(dyeloom::app::SurfaceToQImage(
                        dyeloom::PortraitPreview(dyeloom::test::EmbeddedTables(), MakeFrame(0)))));
  // Saved again with another animation: it plays that one from its start.
  const AnimationProgram other = {{29, 1, 0}, {2, 200, 0}, {29, 0, 0}, {2, 300, 0}};
  Write("blink.fox", ProgramFile(2, other));
  // The new program begins with the second frame for 200 ms, so entry 0 looks like MakeFrame(1).
  // The clock still reads 500, so the wait of 200 shows that the new pass counts from the reload.
  Expected e = Play(file);
  Action("ReloadPortrait1")->trigger();
  QVERIFY(Action("Animate1")->isChecked());
  QCOMPARE(Panel(), PanelOf(e, 0));
  QCOMPARE(Timer()->interval(), 200);
  Advance(200);
  QCOMPARE(Panel(), PanelOf(e, 1));
  QVERIFY(seam_->messages.empty());
}

// The frame number is the one chosen under Options > Frame, not the one the animation happens to
// show, so it stays at 1 while playing and changes when FrameItem2 is triggered.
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
  LoadPortrait(Write("long.fox", ProgramFile(2, {{29, 0, 0},
                                                 {2, 30000, 0},
                                                 {31, 1, 2},
                                                 {29, 1, 0},
                                                 {5, 0, 0},
                                                 {2, 20000, 0},
                                                 {2, 20000, 0}})));
  // The two waits of 20000 after the second frame bring the total to 70000 ms, past the limit of
  // 60000. The skipped ops are listed in ascending order, although the program meets 31 before 5.
  QCOMPARE(Description(),
           QStringLiteral("95 x 95 portrait, frame 1 of 2, animated, playing, cut at 60000 ms, "
                          "not played: ops 5, 31"));
  // With a single frame the description gives neither a frame count nor a word about animation.
  LoadPortrait(Write("one.fox", ProgramFile(1, {{29, 0, 0}, {2, 100, 0}})));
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
  Expected e = Play(kSample);
  LoadPortrait(kSample);
  Process();
  dyeloom::SheetRequest request;
  request.codes = {"t58K#J;;;;;$%#", "", "", "", "", ""};
  // Composed for the first state before the dialog opens, because that is the sheet on show when
  // the command is given.
  const dyeloom::Surface32 chosen = SheetOf(e, 0, request, dyeloom::LoadWatermark(""));
  const std::string out = dir_->File("shown.bmp");
  seam_->ChooseFile(QString::fromStdString(out));
  // The animation moves on while the dialog is open.
  seam_->whileDialogRuns = [this, &e] { Advance(e.timeline.entries[1].start); };
  Action("SavePreview1")->trigger();
  // The callback holds a reference to the local e, so it is cleared before e goes out of scope.
  seam_->whileDialogRuns = nullptr;
  // Confirms that the sheet did change while the dialog was open. Otherwise the saved picture
  // would match without proving which state was kept.
  QVERIFY(!(Preview()->Picture() == chosen));
  const QImage saved(QString::fromStdString(out));
  QCOMPARE(Rgb(saved), Rgb(dyeloom::app::SurfaceToQImage(chosen)));
}

QTEST_MAIN(AnimationTest)
#include "animation_test.moc"
