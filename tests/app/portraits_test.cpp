// FOX5 portrait sets in the window: Options > Portrait lists a file's
// portraits, the one chosen is shown, framed, animated and processed, a
// reload keeps it by its label, and field 1's gender chooses the first.
#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "app/PixelView.h"
#include "app/QtConvert.h"
#include "app/RemapAreasWindow.h"
#include "app/SweepWindow.h"
#include "formats/FoxGraphic.h"
#include "graphics/Bitmap.h"
#include "tests/app/FormFixture.h"
#include "tests/support/Fox5Writer.h"

namespace {

using dyeloom::test::Fox5File;

// The set's shapes: 0 Male, 1 a walk shape, 2 Female (two frames, blinking),
// 3 Unspecified, 4 a 2:1 copy.
Fox5File Set() { return dyeloom::test::MakeFox5PortraitSet(); }
std::string Encoded(const Fox5File& file) { return dyeloom::test::EncodeFox5(file); }

// The same set with its shapes in another order, or some left out.
std::string Reordered(std::vector<std::size_t> shapes) {
  const Fox5File set = Set();
  Fox5File file = set;
  file.objects[0].shapes.clear();
  for (const std::size_t s : shapes) file.objects[0].shapes.push_back(set.objects[0].shapes[s]);
  return Encoded(file);
}

}  // namespace

class PortraitsTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  PortraitsTest() : FormFixture(31) {}

 private slots:
  void init() { OpenForm(); }
  void cleanup() { CloseForm(); }

  void theMenuStandsBeforeFrameAndListsOnePortraitDisabled();
  void choosingAPortraitShowsItsFramesAndAnimation();
  void aPortraitThatCannotBeShownIsRefusedAndTheShownOneStays();
  void theFirstChoiceFollowsFieldOnesGender();
  void aReloadKeepsThePortraitOfTheSameLabel();
  void anEmptyFrameShowsBlack();
  void colorSweepAndRemapAreasFollowTheChosenPortrait();
  void aFileThatCannotBeReadKeepsThePortraitsShown();
  void saveAnimationTakesOnlyASheetOfThePortraitShown();

 private:
  QMenu* Menu(const char* name) const { return Find<QMenu>(name); }
  // The menu's items, the checked one marked with "*".
  QStringList Items(const char* menu) const {
    QStringList items;
    for (QAction* a : Menu(menu)->actions()) {
      items << a->text() + (a->isChecked() ? "*" : "");
      if (!a->isCheckable() || a->actionGroup() == nullptr) items << "(not a radio item)";
    }
    return items;
  }
  // The seed of the image the Portrait panel holds (its blue channel).
  int ShownSeed() const { return Portrait()->Picture().ColorAt(0, 0).b; }
  QString Description() const { return Portrait()->accessibleDescription(); }
  QString NoMessage() const {
    return seam_->messages.empty() ? QString() : seam_->messages.front().text;
  }
  dyeloom::FoxGraphicRegistration foxFormats_;
};

void PortraitsTest::theMenuStandsBeforeFrameAndListsOnePortraitDisabled() {
  const QList<QAction*> options = Menu("Options1")->actions();
  const auto at = [&](const char* name) { return options.indexOf(Menu(name)->menuAction()); };
  QVERIFY(at("Portrait1") >= 0);
  QCOMPARE(at("Portrait1") + 1, at("Frame1"));
  QCOMPARE(Menu("Portrait1")->title(), QStringLiteral("Portrait"));
  QVERIFY(!Menu("Portrait1")->isEnabled());
  QVERIFY(Menu("Portrait1")->actions().isEmpty());

  LoadPortrait(WritePortrait());
  QCOMPARE(NoMessage(), QString());
  QCOMPARE(Items("Portrait1"), QStringList{"Portrait*"});
  QVERIFY(!Menu("Portrait1")->isEnabled());
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait"));
}

void PortraitsTest::choosingAPortraitShowsItsFramesAndAnimation() {
  LoadPortrait(Write("set.fox", Encoded(Set())));
  QCOMPARE(NoMessage(), QString());
  QVERIFY(Menu("Portrait1")->isEnabled());
  QCOMPARE(Items("Portrait1"), (QStringList{"Male*", "Female", "Unspecified"}));
  QCOMPARE(ShownSeed(), 1);
  QVERIFY(!Menu("Frame1")->isEnabled());
  QVERIFY(!Action("Animate1")->isEnabled());
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, Male portrait, 1 of 3"));
  Action("LivePreview1")->trigger();
  QTRY_VERIFY(Preview()->HasPicture());
  const std::vector<std::uint32_t> maleSheet = Preview()->Picture().Pixels();

  Action("PortraitItem2")->trigger();
  QCOMPARE(NoMessage(), QString());
  QCOMPARE(Items("Portrait1"), (QStringList{"Male", "Female*", "Unspecified"}));
  QCOMPARE(ShownSeed(), 3);
  QCOMPARE(Items("Frame1"), (QStringList{"1*", "2"}));
  QVERIFY(Menu("Frame1")->isEnabled());
  // Its own animation plays, as after loading.
  QVERIFY(Action("Animate1")->isEnabled());
  QVERIFY(Action("Animate1")->isChecked());
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, frame 1 of 2, animated, playing, "
                                         "Female portrait, 2 of 3"));
  // Live Preview built the sheet again, of this portrait.
  QTRY_VERIFY(Preview()->Picture().Pixels() != maleSheet);

  Action("FrameItem2")->trigger();
  QCOMPARE(ShownSeed(), 4);
  Action("PortraitItem3")->trigger();
  QCOMPARE(Items("Portrait1"), (QStringList{"Male", "Female", "Unspecified*"}));
  QCOMPARE(ShownSeed(), 5);
  QCOMPARE(Items("Frame1"), QStringList{"1*"});
  QVERIFY(!Action("Animate1")->isEnabled());
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, Unspecified portrait, 3 of 3"));
  Action("PortraitItem1")->trigger();
  QCOMPARE(ShownSeed(), 1);
  QCOMPARE(NoMessage(), QString());
}

void PortraitsTest::aPortraitThatCannotBeShownIsRefusedAndTheShownOneStays() {
  Fox5File set = Set();
  set.images[4] = dyeloom::test::MakeFox5Image32(120, 120, 5);  // Unspecified
  LoadPortrait(Write("set.fox", Encoded(set)));
  Action("PortraitItem2")->trigger();
  Action("PortraitItem3")->trigger();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].text, QStringLiteral("Image is the wrong size!\n95x95 is required."));
  QCOMPARE(Items("Portrait1"), (QStringList{"Male", "Female*", "Unspecified"}));
  QCOMPARE(ShownSeed(), 3);
  QCOMPARE(Items("Frame1"), (QStringList{"1*", "2"}));
  seam_->messages.clear();
}

void PortraitsTest::theFirstChoiceFollowsFieldOnesGender() {
  const struct {
    QString code;
    std::vector<std::size_t> shapes;  // of the set, in the file's order
    QStringList items;
  } cases[] = {
      {"t58K#J;;;;;$%#", {0, 2, 3}, {"Male*", "Female", "Unspecified"}},
      {"t58K#J;;;;;#%#", {0, 2, 3}, {"Male", "Female*", "Unspecified"}},
      {"w58K#J;;;;;;;%", {0, 2, 3}, {"Male", "Female", "Unspecified*"}},
      {"", {0, 2, 3}, {"Male*", "Female", "Unspecified"}},
      {"t58K#J;;;;;#%#", {3, 0}, {"Unspecified*", "Male"}},
      {"t58K#J;;;;;$%#", {3, 2, 0, 0}, {"Unspecified", "Female", "Male*", "Male 2"}},
  };
  for (const auto& c : cases) {
    Field(1)->setText(c.code);
    LoadPortrait(Write("set.fox", Reordered(c.shapes)));
    QCOMPARE(NoMessage(), QString());
    QCOMPARE(Items("Portrait1"), c.items);
  }
}

void PortraitsTest::aReloadKeepsThePortraitOfTheSameLabel() {
  const QString file = Write("set.fox", Encoded(Set()));
  LoadPortrait(file);
  Action("PortraitItem2")->trigger();
  Action("FrameItem2")->trigger();
  QCOMPARE(ShownSeed(), 4);

  // Female is now the third portrait: still chosen, its frame 2 still shown
  // (still, as a reload on a frame other than 1 stays).
  Write("set.fox", Reordered({3, 0, 2}));
  Action("ReloadPortrait1")->trigger();
  QCOMPARE(NoMessage(), QString());
  QCOMPARE(Items("Portrait1"), (QStringList{"Unspecified", "Male", "Female*"}));
  QCOMPARE(Items("Frame1"), (QStringList{"1", "2*"}));
  QCOMPARE(ShownSeed(), 4);
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, frame 2 of 2, animated, stopped, "
                                         "Female portrait, 3 of 3. "
                                         "Reloaded set.fox"));

  // Without a Female portrait: the first, from its frame 1.
  Write("set.fox", Reordered({3, 0}));
  Action("ReloadPortrait1")->trigger();
  QCOMPARE(NoMessage(), QString());
  QCOMPARE(Items("Portrait1"), (QStringList{"Unspecified*", "Male"}));
  QCOMPARE(ShownSeed(), 5);
  QCOMPARE(Items("Frame1"), QStringList{"1*"});
}

// A frame whose layers name no image is a see-through picture: black in the
// panel, and on the sheet under the watermark, whatever its bits (an 8-bit
// frame's index 0 has a colour of its own in the game palette).
void PortraitsTest::anEmptyFrameShowsBlack() {
  for (const bool eightBit : {true, false}) {
    Fox5File file =
        dyeloom::test::MakeFox5Portrait({eightBit ? dyeloom::test::MakeFox5Image8(95, 95, 1)
                                                  : dyeloom::test::MakeFox5Image32(95, 95, 1)});
    file.objects[0].shapes[0].frames.push_back(
        dyeloom::test::Fox5Frame{{dyeloom::test::Fox5Sprite{0x40, 1}}});
    file.objects[0].shapes[0].program = dyeloom::test::kFox5BlinkProgram;
    LoadPortrait(Write("blank.fox", Encoded(file)));
    QImage black(95, 95, QImage::Format_RGB32);
    black.fill(Qt::black);
    const auto panel = [this] {
      return Portrait()->ShownImage().convertToFormat(QImage::Format_RGB32);
    };
    // Playing: frame 1 for 50 ms, then the empty frame.
    QVERIFY(Action("Animate1")->isChecked());
    QVERIFY(panel() != black);
    seam_->nowMs += 50;
    form_->AnimationTimerTimeout();
    QCOMPARE(panel(), black);
    // Chosen: the animation stops on it.
    Action("FrameItem2")->trigger();
    QCOMPARE(NoMessage(), QString());
    QCOMPARE(Items("Frame1"), (QStringList{"1", "2*"}));
    QCOMPARE(panel(), black);
    Process();
    QCOMPARE(NoMessage(), QString());
    QVERIFY(Preview()->HasPicture());
    // The large view away from the watermark's middle is black.
    QCOMPARE(Preview()->Picture().Pixels()[0] & 0xFFFFFFu, 0u);
  }
}

// Color Sweep and Remap Areas take the portrait chosen, and an open Remap
// Areas window follows a new choice: each shows what it shows for a file of
// that portrait alone.
void PortraitsTest::colorSweepAndRemapAreasFollowTheChosenPortrait() {
  const auto sweep = [this] {
    seam_->ChooseSweep(0, QStringLiteral("t58K#J;;;;;$%#"));
    Action("ColorSweep1")->trigger();
    const QList<dyeloom::app::SweepWindow*> windows =
        form_->findChildren<dyeloom::app::SweepWindow*>();
    return windows.isEmpty() ? QImage() : dyeloom::app::SurfaceToQImage(windows.back()->Sheet());
  };
  const auto areas = [this] {
    auto* window = form_->findChild<dyeloom::app::RemapAreasWindow*>();
    return window == nullptr ? QImage() : window->View()->Image();
  };
  QImage alone[2][2];  // [Female, Unspecified][sweep, areas]
  for (int p = 0; p < 2; ++p) {
    LoadPortrait(Write("alone.fox", Reordered({p == 0 ? 2u : 3u})));
    alone[p][0] = sweep();
    Action("RemapAreas1")->trigger();
    alone[p][1] = areas();
    QVERIFY(!alone[p][0].isNull() && !alone[p][1].isNull());
  }
  QVERIFY(alone[0][0] != alone[1][0]);
  QVERIFY(alone[0][1] != alone[1][1]);

  LoadPortrait(Write("set.fox", Encoded(Set())));
  Action("PortraitItem2")->trigger();
  QCOMPARE(sweep(), alone[0][0]);
  Action("RemapAreas1")->trigger();
  QCOMPARE(areas(), alone[0][1]);
  Action("PortraitItem3")->trigger();
  QCOMPARE(areas(), alone[1][1]);
  QCOMPARE(sweep(), alone[1][0]);
  QCOMPARE(NoMessage(), QString());
}

// A file whose portraits are listed but whose first cannot be decoded
// leaves the portrait shown, and its list, as they were.
void PortraitsTest::aFileThatCannotBeReadKeepsThePortraitsShown() {
  LoadPortrait(Write("set.fox", Encoded(Set())));
  Action("PortraitItem2")->trigger();
  Fox5File broken = Set();
  broken.objects[0].shapes = {broken.objects[0].shapes[3], broken.objects[0].shapes[0]};
  // The male one, which field 1's code chooses first: not LZMA data.
  broken.images[0].block = std::string(40, '\x5D');
  LoadPortrait(Write("broken.fox", Encoded(broken)));
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].text, QStringLiteral("FOX5 data is damaged."));
  seam_->messages.clear();
  QCOMPARE(Items("Portrait1"), (QStringList{"Male", "Female*", "Unspecified"}));
  QCOMPARE(ShownSeed(), 3);
  QVERIFY(Description().endsWith(QStringLiteral("Female portrait, 2 of 3")));
  Action("PortraitItem3")->trigger();
  QCOMPARE(NoMessage(), QString());
  QCOMPARE(Items("Portrait1"), (QStringList{"Male", "Female", "Unspecified*"}));
  QCOMPARE(ShownSeed(), 5);
  QCOMPARE(Description(), QStringLiteral("95 x 95 portrait, Unspecified portrait, 3 of 3"));
}

QTEST_MAIN(PortraitsTest)
#include "portraits_test.moc"

void PortraitsTest::saveAnimationTakesOnlyASheetOfThePortraitShown() {
  LoadPortrait(Write("set.fox", Encoded(Set())));
  Action("PortraitItem2")->trigger();  // Female blinks
  QVERIFY(Action("Animate1")->isChecked());
  Process();
  QVERIFY(Action("SaveAnimation1")->isEnabled());
  // The sheet was built from Female's animation; once another portrait is
  // shown it stands still, and choosing Female again plays a new pass that
  // the sheet was not built with.
  for (const char* item : {"PortraitItem1", "PortraitItem2"}) {
    Action(item)->trigger();
    QVERIFY2(!Action("SaveAnimation1")->isEnabled(), item);
  }
  Process();
  QVERIFY(Action("SaveAnimation1")->isEnabled());
  QCOMPARE(NoMessage(), QString());
}
