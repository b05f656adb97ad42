// 32-bit and animated FOX5 portraits in the window: Load Port accepts them,
// Options > Frame lists the frames, the Portrait panel shows the chosen one
// and Process uses it.
#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/QtConvert.h"
#include "formats/FoxGraphic.h"
#include "graphics/Bitmap.h"
#include "preview/Sheet.h"
#include "recolor/Shading.h"
#include "tests/app/FormFixture.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/RecolorFixtures.h"

using dyeloom::Bitmap;
using dyeloom::PixelFormat;
using dyeloom::app::MessageIcon;

namespace {

// Remappable pixels of several colours, some half see-through, and plain
// colours; `seed` tells frames apart.
Bitmap MakeFrame(int seed) { return dyeloom::test::MakeShadedFrame(seed); }

// Frame f is drawn with seed f, counted from 0, while the window numbers its items from 1.
// FrameItem3 therefore shows MakeFrame(2).
std::string Fox5File(int frames, std::uint16_t purpose = 0x30) {
  std::vector<dyeloom::test::Fox5Image> images;
  for (int f = 0; f < frames; ++f)
    images.push_back(dyeloom::test::Fox5ImageFromBitmap(MakeFrame(f)));
  return dyeloom::test::EncodeFox5(dyeloom::test::MakeFox5Portrait(std::move(images), purpose));
}

// What the Portrait panel must show for a frame: shaded by its own colours,
// laid over black.
QImage ExpectedShown(int seed) {
  // Works on a new copy of the frame, since RecolourPortrait changes the bitmap it is given.
  Bitmap frame = MakeFrame(seed);
  dyeloom::RecolourPortrait(dyeloom::test::EmbeddedTables(), frame, "", true);
  QImage image(95, 95, QImage::Format_RGB32);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      const dyeloom::Rgba c = frame.ColorAt(x, y);
      // Blends over black with rounding: a value of 200 at alpha 128 gives (25600 + 128) >> 8 =
      // 100. Opaque pixels skip the sum, because dividing by 256 instead of 255 would turn 200
      // into 199.
      const auto over = [&](int v) { return c.a == 255 ? v : (c.a * v + 128) >> 8; };
      image.setPixel(x, y, qRgb(over(c.r), over(c.g), over(c.b)));
    }
  }
  return image;
}

}  // namespace

// Each test writes a FOX5 file from frames it can make again, loads it through the window and
// compares three things: the Frame menu, the panel and, in some tests, the finished sheet. Since
// each seed gives a different frame, a wrong frame shows up as a wrong picture. Init and cleanup
// give each test a new window.
class FramesTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  FramesTest() : FormFixture(11) {}

 private slots:
  void init() { OpenForm(); }
  void cleanup() { CloseForm(); }

  void framesAreListedAndTheFirstIsShown();
  void choosingAFrameShowsItAndProcessUsesIt();
  void loadingSelectsFrameOneAndOneFramePortraitsDisableTheMenu();
  void damagedFrameKeepsTheShownOne();
  void aFrameThatCannotBeShownIsRefusedAndTheShownOneStays();
  void theSamplesFramesAreShownEachAsItsOwn();
  void refusedFileKeepsThePortraitAndItsFrames();

 private:
  QMenu* FrameMenu() const { return Find<QMenu>("Frame1"); }
  // Turns the menu into a list that one comparison can check: a star marks the chosen frame, and
  // an item that is not a radio item adds an extra entry. A missing or additional frame, a second
  // mark or a wrong kind of item all make the lists differ.
  QStringList Items() const {
    QStringList items;
    for (QAction* a : FrameMenu()->actions()) {
      items << a->text() + (a->isChecked() ? "*" : "");
      if (!a->isCheckable() || a->actionGroup() == nullptr) items << "(not a radio item)";
    }
    return items;
  }
  dyeloom::FoxGraphicRegistration foxFormats_;
  // QImage comparison takes the pixel format into account, so the shown image is brought to the
  // RGB32 used by ExpectedShown.
  QImage Shown() const { return Portrait()->ShownImage().convertToFormat(QImage::Format_RGB32); }
};

void FramesTest::framesAreListedAndTheFirstIsShown() {
  QVERIFY(!FrameMenu()->isEnabled());
  QVERIFY(FrameMenu()->actions().isEmpty());
  LoadPortrait(Write("blink.fox", Fox5File(3)));
  // The message argument may be evaluated even when the check passes, so front() is kept away from
  // an empty list.
  QVERIFY2(seam_->messages.empty(),
           seam_->messages.empty() ? "" : qPrintable(seam_->messages.front().text));
  QVERIFY(Portrait()->HasPicture());
  QVERIFY(FrameMenu()->isEnabled());
  // The extra parentheses keep the macro from splitting the list at its commas.
  QCOMPARE(Items(), (QStringList{"1*", "2", "3"}));
  QCOMPARE(Shown(), ExpectedShown(0));
  QCOMPARE(Portrait()->accessibleDescription(), QStringLiteral("95 x 95 portrait, frame 1 of 3"));
}

void FramesTest::choosingAFrameShowsItAndProcessUsesIt() {
  LoadPortrait(Write("blink.fox", Fox5File(3)));
  Field(2)->setText(QStringLiteral("w##########5;"));
  Find<QAction>("FrameItem3")->trigger();
  QVERIFY(seam_->messages.empty());
  QCOMPARE(Items(), (QStringList{"1", "2", "3*"}));
  QCOMPARE(Shown(), ExpectedShown(2));
  // Makes sure the two frames look different; otherwise the check before it would prove nothing
  // about the choice.
  QVERIFY(Shown() != ExpectedShown(0));
  // Screen readers hear which frame the panel shows.
  QCOMPARE(Portrait()->accessibleDescription(), QStringLiteral("95 x 95 portrait, frame 3 of 3"));

  Process();
  QVERIFY(Preview()->HasPicture());
  dyeloom::SheetRequest request;
  // Field 1 still holds its initial text, so the window sends that code together with the one set
  // in field 2.
  request.codes = {"t58K#J;;;;;$%#", "w##########5;", "", "", "", ""};
  const dyeloom::Surface32 expected = dyeloom::ComposeSheet(
      dyeloom::test::EmbeddedTables(), MakeFrame(2), request, dyeloom::LoadWatermark(""), true);
  // The expected sheet starts from a newly made frame 3, not from the window's own picture, so a
  // Process that used frame 1 would be caught.
  QVERIFY(Preview()->Picture() == expected);
}

void FramesTest::loadingSelectsFrameOneAndOneFramePortraitsDisableTheMenu() {
  const QString blink = Write("blink.fox", Fox5File(2));
  LoadPortrait(blink);
  Find<QAction>("FrameItem2")->trigger();
  QCOMPARE(Items(), (QStringList{"1", "2*"}));
  // Loading the same file again goes back to frame 1; the earlier choice of frame 2 is not
  // remembered.
  LoadPortrait(blink);
  QCOMPARE(Items(), (QStringList{"1*", "2"}));
  QCOMPARE(Shown(), ExpectedShown(0));

  LoadPortrait(Write("still.fox", Fox5File(1)));
  // A single frame is still listed and marked, but the menu is disabled because there is nothing
  // to choose. The plain BMP below behaves the same way.
  QCOMPARE(Items(), QStringList{"1*"});
  QVERIFY(!FrameMenu()->isEnabled());

  LoadPortrait(WritePortrait());
  QCOMPARE(Items(), QStringList{"1*"});
  QVERIFY(!FrameMenu()->isEnabled());
  QVERIFY(seam_->messages.empty());

  // A refused picture leaves no portrait, and no frames.
  LoadPortrait(WritePortrait("big.bmp", 120, 95));
  // A width of 120 is past the limit, and this kind of refusal drops the old portrait. Its frame
  // list has to go with it.
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QVERIFY(FrameMenu()->actions().isEmpty());
  QVERIFY(!FrameMenu()->isEnabled());
}

void FramesTest::damagedFrameKeepsTheShownOne() {
  auto file = dyeloom::test::MakeFox5Portrait({dyeloom::test::Fox5ImageFromBitmap(MakeFrame(0)),
                                               dyeloom::test::Fox5ImageFromBitmap(MakeFrame(1))});
  // Frame 2's block is not LZMA data of its size: only choosing it finds out.
  std::string broken = dyeloom::test::EncodeLzmaBlock(std::string(95 * 95 * 4 - 1, '\0'));
  // A 32-bit frame of 95x95 needs 95 * 95 * 4 = 36100 bytes, but this block unpacks to 36099.
  file.images[1].block = broken;
  // The listed size is set to match the new block, so the file's layout stays consistent and the
  // load itself succeeds.
  file.images[1].listedStoredSize = static_cast<std::uint32_t>(broken.size());
  LoadPortrait(Write("broken.fox", dyeloom::test::EncodeFox5(file)));
  QVERIFY(seam_->messages.empty());

  Find<QAction>("FrameItem2")->trigger();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QCOMPARE(seam_->messages[0].text, QStringLiteral("FOX5 data is damaged."));
  // Triggering a radio action marks it before its handler runs, so after the failure the mark has
  // to be moved back to frame 1.
  QCOMPARE(Items(), (QStringList{"1*", "2"}));
  QCOMPARE(Shown(), ExpectedShown(0));
  QVERIFY(dyeloom::test::SamePixels(Portrait()->Picture(), MakeFrame(0)));
}

// Only the chosen frame is read: a file with a bad frame loads, and choosing
// that frame shows its own message and changes nothing.
void FramesTest::aFrameThatCannotBeShownIsRefusedAndTheShownOneStays() {
  using dyeloom::test::Fox5File;
  using dyeloom::test::Fox5Frame;
  using dyeloom::test::Fox5Sprite;
  struct Case {
    const char* what;
    // Changes the file's description before it is encoded. Index 1 is frame 2, so frames 1 and 3
    // stay usable.
    std::function<void(Fox5File&)> bend;  // breaks frame 2
    QString caption;
    QString text;
  };
  const Case cases[] = {
      {"an image past the list",
       [](Fox5File& f) {
         // Points the second frame at image 7 although the list holds just three images.
         f.objects[0].shapes[0].frames[1] = Fox5Frame{{Fox5Sprite{0x30, 7}}};
       },
       QStringLiteral("Dyeloom"), QStringLiteral("FOX5 data is damaged.")},
      {"image format 2", [](Fox5File& f) { f.images[1].format = 2; }, QStringLiteral("Dyeloom"),
       QStringLiteral("FOX5 image format 2 is not supported.")},
      {"120 x 120", [](Fox5File& f) { f.images[1] = dyeloom::test::MakeFox5Image32(120, 120, 1); },
       QStringLiteral("Error"), QStringLiteral("Image is the wrong size!\n95x95 is required.")},
  };
  for (const Case& c : cases) {
    Fox5File file =
        dyeloom::test::MakeFox5Portrait({dyeloom::test::Fox5ImageFromBitmap(MakeFrame(0)),
                                         dyeloom::test::Fox5ImageFromBitmap(MakeFrame(1)),
                                         dyeloom::test::Fox5ImageFromBitmap(MakeFrame(2))});
    c.bend(file);
    // The cases share one window, so messages from the case before would spoil the counts.
    seam_->messages.clear();
    LoadPortrait(Write("bent.fox", dyeloom::test::EncodeFox5(file)));
    QVERIFY2(seam_->messages.empty(), c.what);
    QCOMPARE(Items(), (QStringList{"1*", "2", "3"}));
    // Frame 3 is chosen first so that the shown frame is not the default. Staying on it can then
    // be told apart from falling back to frame 1.
    Find<QAction>("FrameItem3")->trigger();
    QVERIFY2(seam_->messages.empty(), c.what);
    QCOMPARE(Shown(), ExpectedShown(2));

    Find<QAction>("FrameItem2")->trigger();
    QVERIFY2(seam_->messages.size() == 1, c.what);
    // The caption depends on the cause: "Dyeloom" for data that cannot be read, "Error" for a
    // picture of the wrong size. Unlike at Load Port, a wrong size here does not remove the
    // portrait.
    QCOMPARE(seam_->messages[0].caption, c.caption);
    QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
    QCOMPARE(seam_->messages[0].text, c.text);
    QCOMPARE(Items(), (QStringList{"1", "2", "3*"}));
    QCOMPARE(Shown(), ExpectedShown(2));
    QVERIFY(dyeloom::test::SamePixels(Portrait()->Picture(), MakeFrame(2)));
    QCOMPARE(Portrait()->accessibleDescription(), QStringLiteral("95 x 95 portrait, frame 3 of 3"));
  }
}

// The sample blinks: each frame chosen is shown as itself, not as frame 1.
void FramesTest::theSamplesFramesAreShownEachAsItsOwn() {
  // The macro is a string literal that the compiler joins to the rest of the path, so the test
  // reads the sample from the source tree.
  LoadPortrait(QStringLiteral(DYELOOM_SOURCE_DIR "/samples/portrait5.fox"));
  QVERIFY(seam_->messages.empty());
  QCOMPARE(Items(), (QStringList{"1*", "2", "3", "4"}));
  const QImage first = Shown();
  Find<QAction>("FrameItem2")->trigger();
  QCOMPARE(Items(), (QStringList{"1", "2*", "3", "4"}));
  const QImage second = Shown();
  QVERIFY(second != first);
  Find<QAction>("FrameItem4")->trigger();
  // In this sample frames 2 and 4 look the same, so the picture seen at frame 2 has to come back.
  QCOMPARE(Shown(), second);
  Find<QAction>("FrameItem1")->trigger();
  QCOMPARE(Shown(), first);
  QVERIFY(seam_->messages.empty());
}

void FramesTest::refusedFileKeepsThePortraitAndItsFrames() {
  LoadPortrait(Write("blink.fox", Fox5File(3)));
  // Moves off frame 1, so that a portrait left alone differs from one that was loaded again or
  // reset.
  Find<QAction>("FrameItem2")->trigger();
  auto encrypted =
      dyeloom::test::MakeFox5Portrait({dyeloom::test::Fox5ImageFromBitmap(MakeFrame(0))});
  // Marks the file as encrypted, which makes the load fail as a whole. The old portrait, its three
  // frames and the choice of frame 2 must then all remain.
  encrypted.encryption = 1;
  LoadPortrait(Write("locked.fox", dyeloom::test::EncodeFox5(encrypted)));
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Dyeloom"));
  QCOMPARE(seam_->messages[0].text, QStringLiteral("FOX5 file is encrypted."));
  QCOMPARE(Items(), (QStringList{"1", "2*", "3"}));
  QCOMPARE(Shown(), ExpectedShown(1));
}

// As each test function runs in its own window, the order of the slots in the class does not
// matter.
QTEST_MAIN(FramesTest)
#include "frames_test.moc"
