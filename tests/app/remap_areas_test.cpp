// Tools > Remap Areas...: the window with the areas picture enlarged three
// times, the legend and the status line, and how it follows the portrait and
// frame shown.
#include <QAccessible>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "app/QtConvert.h"
#include "app/RemapAreasWindow.h"
#include "formats/FoxGraphic.h"
#include "graphics/Bitmap.h"
#include "tests/app/FormFixture.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"

using dyeloom::Bitmap;
using dyeloom::PixelFormat;
using dyeloom::app::MessageIcon;
using dyeloom::app::RemapAreasWindow;
using dyeloom::test::SetRgba;

namespace {

// Frame 1: fur, an outline along the top row, a 5 x 5 patch of no group at
// (10, 10) and five see-through rows at the bottom. Frame 2: hair, the top
// row a markings-to-hair blend, one fixed pixel at (50, 50).
Bitmap MakeFrame(int frame) {
  Bitmap b(95, 95, PixelFormat::Bpp32);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) {
      if (frame == 1) {
        const bool patch = x >= 10 && x < 15 && y >= 10 && y < 15;
        SetRgba(b, x, y, 100, y == 0 ? 255 : patch ? 5 : 15, 0, y >= 90 ? 0 : 255);
      } else {
        SetRgba(b, x, y, 100, y == 0 ? 33 : 13, 0, 255);
      }
    }
  }
  if (frame == 2) SetRgba(b, 50, 50, 200, 100, 9, 255);
  return b;
}

// The order of the images sets the frame numbers: MakeFrame(1) becomes frame 1, the one shown
// after loading, and MakeFrame(2) is reached through FrameItem2.
std::string TwoFrameFile() {
  return dyeloom::test::EncodeFox5(
      dyeloom::test::MakeFox5Portrait({dyeloom::test::Fox5ImageFromBitmap(MakeFrame(1)),
                                       dyeloom::test::Fox5ImageFromBitmap(MakeFrame(2))}));
}

// Adds full alpha, as At() does, so that comparing the two compares colours only.
QRgb Hex(std::uint32_t v) { return 0xFF000000u | v; }

}  // namespace

class RemapAreasTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  RemapAreasTest() : FormFixture(19) {}

 private:
  // A member lives as long as the test object, so this one spans the opening and closing of the
  // form around each test.
  dyeloom::FoxGraphicRegistration foxFormats_;

  // Looks for children of the form, so a closed window is still found here until it is deleted.
  QList<RemapAreasWindow*> Windows() const { return form_->findChildren<RemapAreasWindow*>(); }
  RemapAreasWindow* Open() {
    Action("RemapAreas1")->trigger();
    // Null stands for no window as well as for more than one, so a test that checks the result
    // also checks that a second window was not made.
    return Windows().size() == 1 ? Windows().front() : nullptr;
  }
  static QRgb At(const RemapAreasWindow* window, int x, int y) {
    // Takes the coordinates of the picture, not of the view three times its size.
    return window->View()->Image().pixel(x, y) | 0xFF000000u;
  }
  // The legend as a screen reader reads it: the names of its parts shown,
  // in order (each swatch has none), an area's name and its count to a line.
  // Parts added to a shown window show once the event loop has run.
  static QStringList Legend(RemapAreasWindow* window) {
    // Going through the accessibility interface checks what is announced, not just which labels
    // exist. If the window has no interface, the loop below does not run and the result is the "no
    // legend" line.
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(window);
    QAccessibleInterface* legend = nullptr;
    for (int i = 0; dialog && i < dialog->childCount(); ++i) {
      QAccessibleInterface* child = dialog->child(i);
      if (child && child->text(QAccessible::Name) == QStringLiteral("Legend")) legend = child;
    }
    // A line of its own keeps a missing legend apart from an empty one; otherwise the test that
    // waits for an empty legend would pass without any legend at all.
    if (!legend) return {QStringLiteral("no legend")};
    QStringList parts;
    for (int i = 0; i < legend->childCount(); ++i) {
      QAccessibleInterface* part = legend->child(i);
      // Parts hidden or not yet shown are left out, so the result can change as events are
      // handled. That is why the tests compare it with QTRY_COMPARE or QTRY_VERIFY.
      if (part->state().invisible) continue;
      const QString name = part->text(QAccessible::Name);
      if (!name.isEmpty()) parts << name;
    }
    QStringList lines;
    // Joins name and count, so "Fur" and "8430" become "Fur 8430". The condition i + 1 < size
    // keeps a last part without a partner from being read past the end.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) lines << parts[i] + u' ' + parts[i + 1];
    // A part left over becomes a line of its own, so the comparison fails and shows which part it
    // was.
    if (parts.size() % 2 != 0) lines << QStringLiteral("odd part: ") + parts.back();
    return lines;
  }
  static QString Caption(const RemapAreasWindow* window) {
    return window->findChild<QLabel*>(QStringLiteral("RemapAreasCaption"))->text();
  }

 private slots:
  void init() { OpenForm(); }
  void cleanup() { CloseForm(); }

  void needsAPortrait();
  void eightBitPortraitShowsItsGroups();
  void thirtyTwoBitFrameShowsBlendsOutlineAndNoGroup();
  void eachBlendSwatchShowsItsFiveSteps();
  void choosingAnotherFrameUpdatesTheWindow();
  void loadingAnotherPortraitUpdatesTheWindow();
  void pictureIsEnlargedThreeTimesWithSharpPixels();
  void openingAgainRaisesTheSameWindow();
  void closeRemovesTheWindow();
};

void RemapAreasTest::needsAPortrait() {
  Action("RemapAreas1")->trigger();
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QCOMPARE(seam_->messages[0].caption, QStringLiteral("Error"));
  QCOMPARE(seam_->messages[0].icon, MessageIcon::Error);
  QCOMPARE(seam_->messages[0].text, QStringLiteral("No portrait loaded!"));
  // The error must come instead of the window, not along with an empty one.
  QVERIFY(Windows().isEmpty());
}

void RemapAreasTest::eightBitPortraitShowsItsGroups() {
  // Pixel (x, y) has index (x + 3 y) % 256: every index occurs.
  const Bitmap portrait = dyeloom::test::MakeIndexedBitmap(95, 95);
  LoadPortrait(Write("portrait.bmp", dyeloom::WriteBmp(portrait)));
  RemapAreasWindow* window = Open();
  QVERIFY(window);
  QVERIFY(seam_->messages.empty());
  QVERIFY(window->isVisible());
  QCOMPARE(window->windowTitle(), QStringLiteral("Remap Areas"));
  QCOMPARE(Caption(window), QStringLiteral("95 x 95 portrait"));

  // The groups' indices, counted here from the fixture.
  struct Group {
    const char* name;
    // Both ends belong to the group, so Eyes and Badge, with first equal to last, have one index
    // each.
    int first, last;
  };
  // The order matters too: the legend is compared line by line, and its lines must come in this
  // order.
  const Group groups[] = {{"Fur", 199, 206},     {"Markings", 136, 143}, {"Hair", 128, 135},
                          {"Eyes", 50, 50},      {"Badge", 11, 11},      {"Vest", 72, 79},
                          {"Bracers", 80, 87},   {"Cape", 32, 39},       {"Boots", 16, 23},
                          {"Trousers", 224, 231}};
  QStringList expected;
  int grouped = 0;
  for (const Group& g : groups) {
    // Counting the fixture's own pixels keeps the expected numbers independent of the counts the
    // window makes.
    int count = 0;
    for (int y = 0; y < 95; ++y) {
      for (int x = 0; x < 95; ++x) {
        const int index = portrait.Row(y)[x];
        if (index >= g.first && index <= g.last) ++count;
      }
    }
    expected << QStringLiteral("%1 %2").arg(QLatin1String(g.name)).arg(count);
    grouped += count;
  }
  // The ranges do not overlap, so no pixel was counted twice and the rest of the 9025 pixels must
  // be the fixed ones.
  expected << QStringLiteral("Fixed %1").arg(95 * 95 - grouped);
  // The legend's new parts show only after events are handled, so this waits; the checks after it
  // can compare at once.
  QTRY_COMPARE(Legend(window), expected);
  QCOMPARE(window->StatusText(),
           QStringLiteral("Every pixel a color code can change is in a color group."));

  // Index 199 at (1, 66) is Fur; index 0 at (0, 0) keeps a quarter of its colour.
  QCOMPARE(At(window, 1, 66), Hex(0x7f7f7f));
  const dyeloom::Rgb own = portrait.Palette()[0];
  // Whole-number division, so a remainder is dropped: a channel of 9 would become 2.
  QCOMPARE(At(window, 0, 0), qRgb(own.r / 4, own.g / 4, own.b / 4));

  // A screen reader hears every line of the legend with the picture.
  QCOMPARE(window->View()->accessibleName(), QStringLiteral("Remap areas"));
  // The join puts " pixels, " between the lines and the pattern ends the last with " pixels.", so
  // the description repeats the legend's own lines in the same order.
  QCOMPARE(window->View()->accessibleDescription(),
           QStringLiteral("Remap areas of the 95 x 95 portrait: %1 pixels.")
               .arg(expected.join(QStringLiteral(" pixels, "))));
}

void RemapAreasTest::thirtyTwoBitFrameShowsBlendsOutlineAndNoGroup() {
  LoadPortrait(Write("blink.fox", TwoFrameFile()));
  RemapAreasWindow* window = Open();
  QVERIFY(window);
  QCOMPARE(Caption(window), QStringLiteral("95 x 95 portrait, frame 1 of 2"));
  // 9025 pixels: 95 outline, 25 of no group, 475 see-through (not listed).
  QTRY_COMPARE(Legend(window), (QStringList{"Fur 8430", "Outline 95", "No group 25"}));
  QCOMPARE(window->StatusText(),
           QStringLiteral("25 pixels are in no color group (white in the picture): the game "
                          "shows them plain gray whatever the color code. This is almost always "
                          "a painting mistake."));
  QCOMPARE(At(window, 30, 0), Hex(0x000000));
  // Inside the patch, which covers 10 to 14 in both directions.
  QCOMPARE(At(window, 12, 12), Hex(0xffffff));
  QCOMPARE(At(window, 50, 50), Hex(0x7f7f7f));
  // See-through pixels are black like the outline. At() forces the alpha, so this checks the
  // colour only.
  QCOMPARE(At(window, 3, 92), Hex(0x000000));
  QCOMPARE(window->View()->accessibleDescription(),
           QStringLiteral("Remap areas of the 95 x 95 portrait, frame 1 of 2: Fur 8430 pixels, "
                          "Outline 95 pixels, No group 25 pixels."));
  // The no-group line stands out.
  auto* name = window->findChild<QLabel*>(QStringLiteral("RemapAreasName3"));
  QVERIFY(name);
  QCOMPARE(name->text(), QStringLiteral("No group"));
  QVERIFY(name->font().bold());
  // The first line is the control: bold must mark the no-group line and not the whole legend.
  QVERIFY(!window->findChild<QLabel*>(QStringLiteral("RemapAreasName1"))->font().bold());
}

void RemapAreasTest::eachBlendSwatchShowsItsFiveSteps() {
  // Row 16 + k carries green 16 + k, every step of the six blends; the rows
  // below are fur.
  Bitmap frame(95, 95, PixelFormat::Bpp32);
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) SetRgba(frame, x, y, 100, y < 30 ? 16 + y : 15, 0, 255);
  }
  LoadPortrait(Write("blends.fox", dyeloom::test::EncodeFox5(dyeloom::test::MakeFox5Portrait(
                                       {dyeloom::test::Fox5ImageFromBitmap(frame)}))));
  RemapAreasWindow* window = Open();
  QVERIFY(window);
  QTRY_COMPARE(Legend(window),
               (QStringList{"Fur 6175", "Fur-Markings 475", "Fur-Hair 475", "Fur-Wings 475",
                            "Markings-Hair 475", "Markings-Wings 475", "Hair-Wings 475"}));
  // A blend's swatch is five stripes, left to right its steps' colours:
  // the first and last worked by hand from the two groups' colours (Fur
  // 7f7f7f, Markings b7ff00, Hair ff00d9, Wings 0026ff), the others as the
  // picture shows those greens.
  struct Blend {
    int line;  // legend line, from 1
    int first;
    QRgb firstStep, lastStep;
  };
  const Blend blends[] = {
      {2, 16, Hex(0x88946a), Hex(0xaeea15)}, {3, 21, Hex(0x946a8e), Hex(0xea15ca)},
      {4, 26, Hex(0x6a7094), Hex(0x1535ea)}, {5, 31, Hex(0xc3d524), Hex(0xf32bb5)},
      {6, 36, Hex(0x99db2b), Hex(0x1f4ad5)}, {7, 41, Hex(0xd506df), Hex(0x2b20f9)}};
  for (const Blend& b : blends) {
    QCOMPARE(At(window, 0, b.first - 16), b.firstStep);
    QCOMPARE(At(window, 0, b.first - 12), b.lastStep);
    auto* swatch = window->findChild<QLabel*>(QStringLiteral("RemapAreasSwatch%1").arg(b.line));
    QVERIFY(swatch);
    const QPixmap pixmap = swatch->pixmap();
    const QImage image = pixmap.toImage();
    const qreal ratio = pixmap.devicePixelRatio();
    const int width = qRound(image.width() / ratio);
    for (int k = 0; k < 5; ++k) {
      // The middle of stripe k, clear of the frame.
      const int x = qRound((width * k / 5 + width * (k + 1) / 5) / 2.0 * ratio);
      const int y = image.height() / 2;
      QCOMPARE(image.pixel(x, y) | 0xFF000000u, At(window, 0, b.first - 16 + k));
    }
  }
}

void RemapAreasTest::choosingAnotherFrameUpdatesTheWindow() {
  LoadPortrait(Write("blink.fox", TwoFrameFile()));
  RemapAreasWindow* window = Open();
  QVERIFY(window);
  Action("FrameItem2")->trigger();
  QVERIFY(seam_->messages.empty());
  QCOMPARE(Windows().size(), 1);
  QCOMPARE(Caption(window), QStringLiteral("95 x 95 portrait, frame 2 of 2"));
  QTRY_COMPARE(Legend(window), (QStringList{"Hair 8929", "Markings-Hair 95", "Fixed 1"}));
  QCOMPARE(window->StatusText(),
           QStringLiteral("Every pixel a color code can change is in a color group."));
  // Markings-Hair's middle step: (3 * M + 3 * H + 3) / 6 per channel.
  QCOMPARE(At(window, 3, 0), Hex(0xdb806d));
  QCOMPARE(At(window, 3, 3), Hex(0xff00d9));
  QCOMPARE(At(window, 50, 50), qRgb(50, 25, 2));

  Action("FrameItem1")->trigger();
  QTRY_COMPARE(Legend(window), (QStringList{"Fur 8430", "Outline 95", "No group 25"}));
}

void RemapAreasTest::loadingAnotherPortraitUpdatesTheWindow() {
  LoadPortrait(Write("blink.fox", TwoFrameFile()));
  RemapAreasWindow* window = Open();
  QVERIFY(window);
  LoadPortrait(WritePortrait("small.bmp", 89, 90));
  QCOMPARE(Caption(window), QStringLiteral("89 x 90 portrait"));
  QCOMPARE(window->View()->Image().size(), QSize(89, 90));
  // The image keeps the portrait's size and only the view grows: 3 * 89 = 267 and 3 * 90 = 270.
  QCOMPARE(window->View()->size(), QSize(267, 270));
  // Eleven lines are as many as the ten groups and Fixed of the 8-bit test.
  QTRY_COMPARE(Legend(window).size(), 11);

  // A refused picture leaves no portrait: the window says so and stays.
  LoadPortrait(WritePortrait("big.bmp", 120, 95));
  // The one message is the refusal of the 120 pixel wide picture; the loads before it showed none.
  QCOMPARE(seam_->messages.size(), std::size_t{1});
  QVERIFY(window->isVisible());
  QVERIFY(window->View()->Image().isNull());
  QTRY_VERIFY(Legend(window).isEmpty());
  QCOMPARE(window->StatusText(), QStringLiteral("No portrait loaded."));
  QCOMPARE(window->View()->accessibleDescription(), QStringLiteral("No portrait"));

  // A good portrait after the refusal must fill the same window again, without its being reopened.
  LoadPortrait(Write("blink.fox", TwoFrameFile()));
  QTRY_COMPARE(Legend(window), (QStringList{"Fur 8430", "Outline 95", "No group 25"}));
}

void RemapAreasTest::pictureIsEnlargedThreeTimesWithSharpPixels() {
  LoadPortrait(Write("blink.fox", TwoFrameFile()));
  Action("FrameItem2")->trigger();
  RemapAreasWindow* window = Open();
  QVERIFY(window);
  QCOMPARE(window->View()->size(), QSize(285, 285));
  // Grabbing paints the view, so this checks the pixels as drawn and not merely the image behind
  // them.
  const QImage shown = window->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(shown.size(), QSize(285, 285));
  const QImage& picture = window->View()->Image();
  int wrong = 0;
  for (int y = 0; y < 285; ++y) {
    for (int x = 0; x < 285; ++x) {
      // Three view pixels in each direction share one picture pixel: 0 to 2 show pixel 0, and 282
      // to 284 show pixel 94. Smooth scaling would mix colours where areas meet, as around the
      // single pixel at (50, 50), and be counted here.
      if ((shown.pixel(x, y) | 0xFF000000u) != (picture.pixel(x / 3, y / 3) | 0xFF000000u)) {
        ++wrong;
      }
    }
  }
  QCOMPARE(wrong, 0);
}

void RemapAreasTest::openingAgainRaisesTheSameWindow() {
  LoadPortrait(WritePortrait());
  RemapAreasWindow* first = Open();
  QVERIFY(first);
  RemapAreasWindow* second = Open();
  // Open() gives null when there are two windows, so this fails for a second window as well as for
  // a replaced one.
  QCOMPARE(second, first);
  QVERIFY(seam_->messages.empty());
}

void RemapAreasTest::closeRemovesTheWindow() {
  LoadPortrait(WritePortrait());
  // A QPointer turns null when its object is deleted, so the test can tell a deleted window from a
  // hidden one without touching freed memory.
  QPointer<RemapAreasWindow> window = Open();
  QVERIFY(window);
  window->findChild<QPushButton*>(QStringLiteral("RemapAreasCloseBtn"))->click();
  // Waits, since the deletion may need the event loop after the click.
  QTRY_VERIFY(window.isNull());
  // The portrait may change with the window gone; opening again makes a new one.
  LoadPortrait(Write("blink.fox", TwoFrameFile()));
  QVERIFY(seam_->messages.empty());
  // Succeeds only if exactly one window exists, so the closed one must not linger among the form's
  // children.
  RemapAreasWindow* again = Open();
  QVERIFY(again);
  QTRY_COMPARE(Legend(again), (QStringList{"Fur 8430", "Outline 95", "No group 25"}));
}

QTEST_MAIN(RemapAreasTest)
#include "remap_areas_test.moc"
