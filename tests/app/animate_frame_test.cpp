// Options > Animate and Options > Frame agree with what is shown: checking
// Animate plays from the start with frame 1 checked (the tools take frame 1
// while it plays); unchecking it rests on the picture shown and, when that is
// one frame alone, checks that frame, so Color Sweep, Remap Areas, the
// descriptions, Process and Save Preview all take it.
//
// The fixture's frames are flat colours, so every expected picture is known
// pixel by pixel without the window's own drawing code.
#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QTest>
#include <string>
#include <vector>

#include "app/RemapAreasWindow.h"
#include "app/SweepWindow.h"
#include "core/FileIo.h"
#include "formats/FoxGraphic.h"
#include "tests/app/FlatPortrait.h"
#include "tests/app/FormFixture.h"

namespace {

const std::vector<dyeloom::test::FlatColour> kFrameColours = {0xC80A14, 0x14C81E, 0x0A14C8};

// Frame 1 for 1000 ms, frame 2 for 100, frame 3 for 100, then frame 3 with
// frame 1 in front of it for 100 (two frames at once), over and over.
std::string BlinkFile() {
  return dyeloom::test::FlatFox5(kFrameColours, dyeloom::AnimationProgram{
                                                    {29, 0, 0},
                                                    {2, 1000, 0},
                                                    {29, 1, 0},
                                                    {2, 100, 0},
                                                    {29, 2, 0},
                                                    {2, 100, 0},
                                                    {30, 0, 0},
                                                    {2, 100, 0},
                                                });
}

// The colour every pixel of the image has (0xRRGGBB), or 0x1000000 (no
// colour) when they differ.
constexpr std::uint32_t kNotFlat = 0x1000000;
std::uint32_t FlatColourOf(const QImage& image) {
  if (image.isNull()) return kNotFlat;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const std::uint32_t first = rgb.pixel(0, 0) & 0xFFFFFF;
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) {
      if ((rgb.pixel(x, y) & 0xFFFFFF) != first) return kNotFlat;
    }
  }
  return first;
}

// The Remap Areas picture shows pixels that no code changes at a quarter of
// their brightness.
std::uint32_t Quarter(std::uint32_t colour) {
  return ((colour >> 16 & 0xFF) / 4) << 16 | ((colour >> 8 & 0xFF) / 4) << 8 | (colour & 0xFF) / 4;
}

}  // namespace

class AnimateFrameTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  AnimateFrameTest() : FormFixture(53) {}

 private:
  dyeloom::FoxGraphicRegistration foxFormats_;

  void Advance(std::int64_t ms) {
    seam_->nowMs += ms;
    form_->AnimationTimerTimeout();
  }
  void LoadBlink() {
    LoadPortrait(Write("blink.fox", BlinkFile()));
    QVERIFY(seam_->messages.empty());
    QVERIFY(Action("Animate1")->isChecked());
  }
  // The checked items of Options > Frame, "1" to "3" in order ("" for none).
  QString CheckedFrames() const {
    QString checked;
    for (const QAction* item : Find<QActionGroup>("FrameGroup")->actions()) {
      if (item->isChecked()) checked += item->text();
    }
    return checked;
  }
  std::uint32_t PanelColour() const { return FlatColourOf(Portrait()->ShownImage()); }
  // The colour Color Sweep shows the portrait in (its first view).
  std::uint32_t SweepColour() {
    for (auto* old : form_->findChildren<dyeloom::app::SweepWindow*>()) delete old;
    seam_->ChooseSweep(2, QStringLiteral("t58K#J;;;;;$%#"));
    Action("ColorSweep1")->trigger();
    const auto windows = form_->findChildren<dyeloom::app::SweepWindow*>();
    if (windows.size() != 1) return kNotFlat;
    return FlatColourOf(windows.front()->View()->ShownImage().copy(0, 0, 95, 95));
  }
  std::uint32_t AreasColour() {
    Action("RemapAreas1")->trigger();
    auto* window = form_->findChild<dyeloom::app::RemapAreasWindow*>();
    if (window == nullptr) return kNotFlat;
    const std::uint32_t colour = FlatColourOf(window->View()->Image());
    delete window;
    return colour;
  }
  // The flat colour of mini-image 1 on the sheet Process builds now.
  std::uint32_t ProcessedColour() {
    Process();
    if (!Preview()->HasPicture()) return kNotFlat;
    const dyeloom::Surface32& sheet = Preview()->Picture();
    const std::uint32_t first = sheet.Pixel(190, 0) & 0xFFFFFF;
    for (int y = 0; y < 95; ++y) {
      for (int x = 190; x < 285; ++x) {
        if ((sheet.Pixel(x, y) & 0xFFFFFF) != first) return kNotFlat;
      }
    }
    return first;
  }

 private slots:
  void init() { OpenForm(); }
  void cleanup() { CloseForm(); }

  void checkingAnimatePlaysFrameOneFromTheStart();
  void uncheckingRestsOnTheFrameShown_data();
  void uncheckingRestsOnTheFrameShown();
  void uncheckingOnTwoFramesAtOnceKeepsThePicture();
  void readingAgainKeepsWhatTheMenusSay();
  void theSampleRestsOnThePictureShown();
};

void AnimateFrameTest::checkingAnimatePlaysFrameOneFromTheStart() {
  LoadBlink();
  Action("FrameItem3")->trigger();
  QVERIFY(!Action("Animate1")->isChecked());
  QCOMPARE(CheckedFrames(), QStringLiteral("3"));
  QCOMPARE(PanelColour(), kFrameColours[2]);

  Action("Animate1")->trigger();
  QVERIFY(Action("Animate1")->isChecked());
  QCOMPARE(CheckedFrames(), QStringLiteral("1"));
  QCOMPARE(Portrait()->Picture().Frames().frame, 1);
  QCOMPARE(PanelColour(), kFrameColours[0]);
  QVERIFY(Portrait()->accessibleDescription().contains(QStringLiteral("frame 1 of 3")));
  // While it plays the tools take frame 1, whatever shows at that moment.
  Advance(1150);
  QCOMPARE(PanelColour(), kFrameColours[2]);
  QCOMPARE(CheckedFrames(), QStringLiteral("1"));
  QCOMPARE(SweepColour(), kFrameColours[0]);
  QCOMPARE(AreasColour(), Quarter(kFrameColours[0]));
  QVERIFY(seam_->messages.empty());
}

void AnimateFrameTest::uncheckingRestsOnTheFrameShown_data() {
  QTest::addColumn<int>("at");  // ms after the start
  QTest::addColumn<int>("frame");
  QTest::newRow("frame 1") << 500 << 1;
  QTest::newRow("frame 2") << 1050 << 2;
  QTest::newRow("frame 3, a pass later") << 1300 + 1150 << 3;
}

void AnimateFrameTest::uncheckingRestsOnTheFrameShown() {
  QFETCH(int, at);
  QFETCH(int, frame);
  const std::uint32_t colour = kFrameColours[static_cast<std::size_t>(frame - 1)];
  LoadBlink();
  Advance(at);
  QCOMPARE(PanelColour(), colour);

  Action("Animate1")->trigger();
  QVERIFY(!Action("Animate1")->isChecked());
  QCOMPARE(CheckedFrames(), QString::number(frame));
  QCOMPARE(Portrait()->Picture().Frames().frame, frame);
  QCOMPARE(PanelColour(), colour);
  QVERIFY(Portrait()->accessibleDescription().contains(QStringLiteral("frame %1 of 3").arg(frame)));
  QCOMPARE(SweepColour(), colour);
  QCOMPARE(AreasColour(), Quarter(colour));
  QCOMPARE(ProcessedColour(), colour);

  // Save Preview takes that picture too.
  const std::string saved = dir_->File("rest.bmp");
  seam_->ChooseFile(QString::fromStdString(saved));
  Action("SavePreview1")->trigger();
  const std::string bmp = dyeloom::ReadWholeFile(saved);
  QCOMPARE(bmp.size(), std::size_t{54 + 285 * 190 * 4});
  // Row 10 from the top, column 200: mini-image 1; bytes blue, green, red.
  const std::size_t pixel = 54 + (static_cast<std::size_t>(189 - 10) * 285 + 200) * 4;
  QCOMPARE(dyeloom::test::LittleEndian32(bmp, pixel) & 0xFFFFFF, colour);
  // Nothing moves on any more.
  Advance(5000);
  QCOMPARE(PanelColour(), colour);
  QVERIFY(seam_->messages.empty());
}

void AnimateFrameTest::uncheckingOnTwoFramesAtOnceKeepsThePicture() {
  LoadBlink();
  Advance(1150);
  const QImage alone = Portrait()->ShownImage();
  Advance(100);  // frame 1 now in front of frame 3
  const QImage twoAtOnce = Portrait()->ShownImage();
  Action("Animate1")->trigger();
  QVERIFY(!Action("Animate1")->isChecked());
  // No one frame is that picture: it stays, and so does the frame checked.
  QCOMPARE(Portrait()->ShownImage(), twoAtOnce);
  QCOMPARE(CheckedFrames(), QStringLiteral("1"));
  QVERIFY(alone != twoAtOnce);
  QVERIFY(seam_->messages.empty());
}

void AnimateFrameTest::readingAgainKeepsWhatTheMenusSay() {
  LoadBlink();
  // Played, then read again: it plays from the start, frame 1 checked.
  Advance(1150);
  Action("ReloadPortrait1")->trigger();
  QVERIFY(Action("Animate1")->isChecked());
  QCOMPARE(CheckedFrames(), QStringLiteral("1"));
  QCOMPARE(PanelColour(), kFrameColours[0]);

  // Frame 3 chosen, then read again: frame 3 stays, still, and the tools
  // take it; Animate plays it from the start again.
  Action("FrameItem3")->trigger();
  Action("ReloadPortrait1")->trigger();
  QVERIFY(!Action("Animate1")->isChecked());
  QVERIFY(Action("Animate1")->isEnabled());
  QCOMPARE(CheckedFrames(), QStringLiteral("3"));
  QCOMPARE(PanelColour(), kFrameColours[2]);
  Advance(1000);
  QCOMPARE(PanelColour(), kFrameColours[2]);
  QCOMPARE(SweepColour(), kFrameColours[2]);
  QVERIFY(Portrait()->accessibleDescription().contains(QStringLiteral("animated, stopped")));
  Action("Animate1")->trigger();
  QCOMPARE(CheckedFrames(), QStringLiteral("1"));
  QCOMPARE(PanelColour(), kFrameColours[0]);
  QVERIFY(seam_->messages.empty());
}

void AnimateFrameTest::theSampleRestsOnThePictureShown() {
  // The blinking sample's frames are shaded remap frames: stopped on each of
  // its states, the panel and the sheet stay exactly as they were, and the
  // sheet Process builds then is the one that was showing.
  const QString sample = QStringLiteral(DYELOOM_SOURCE_DIR "/samples/portrait5.fox");
  const struct {
    int at;  // ms after the start
    int frame;
  } rests[] = {{100, 1}, {3000, 2}, {3080, 3}, {3160, 4}};
  for (const auto& rest : rests) {
    LoadPortrait(sample);
    QVERIFY(Action("Animate1")->isChecked());
    Process();
    Advance(rest.at);
    const QImage panel = Portrait()->ShownImage().convertToFormat(QImage::Format_RGB32);
    const dyeloom::Surface32 sheet = Preview()->Picture();
    Action("Animate1")->trigger();
    QCOMPARE(CheckedFrames(), QString::number(rest.frame));
    QCOMPARE(Portrait()->ShownImage().convertToFormat(QImage::Format_RGB32), panel);
    QVERIFY(Preview()->Picture() == sheet);
    Process();
    QVERIFY2(Preview()->Picture() == sheet, qPrintable(QString::number(rest.frame)));
  }
  QVERIFY(seam_->messages.empty());
}

QTEST_MAIN(AnimateFrameTest)
#include "animate_frame_test.moc"
