// The preview with the keyboard focus: its sheet's pixels stay exactly the
// sheet's colours (a colour preview must never tint what it shows), at every
// display scale, and the focus shows as a frame around the sheet, outside it.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <cmath>
#include <functional>

#include "app/SheetView.h"
#include "tests/app/FormFixture.h"

namespace {

// The preview's panel as the screen shows it at a display scale.
QImage Render(QWidget* panel, double scale) {
  QImage image((QSizeF(panel->size()) * scale).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::magenta);
  panel->render(&image);
  return image;
}

// The device pixels of `rect` (logical, in the panel) wholly inside it.
QRect DeviceInside(const QRect& rect, double scale) {
  const int left = static_cast<int>(std::ceil(rect.left() * scale));
  const int top = static_cast<int>(std::ceil(rect.top() * scale));
  const int right = static_cast<int>(std::floor((rect.right() + 1) * scale)) - 1;
  const int bottom = static_cast<int>(std::floor((rect.bottom() + 1) * scale)) - 1;
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

class PreviewFocusTest : public QObject, dyeloom::test::FormFixture {
  Q_OBJECT

 public:
  PreviewFocusTest() : FormFixture(41) {}

 private:
  QWidget* Panel() const { return Find<QWidget>("Panel1"); }
  // The part of the panel where the sheet shows: the view's corner, as much
  // of the sheet as the view has room for.
  QRect SheetArea() const {
    const dyeloom::Surface32& sheet = Preview()->Picture();
    return QRect(Preview()->geometry().topLeft(),
                 QSize(sheet.Width(), sheet.Height()).boundedTo(Preview()->size()));
  }

 private slots:
  void init() {
    OpenForm();
    QVERIFY(ShowActive());
  }
  void cleanup() { CloseForm(); }

  void focusLeavesTheSheetsPixelsAlone_data();
  void focusLeavesTheSheetsPixelsAlone();
};

void PreviewFocusTest::focusLeavesTheSheetsPixelsAlone_data() {
  QTest::addColumn<double>("scale");
  QTest::addColumn<int>("codes");  // fields filled: 1 gives 285 wide, 6 gives 475
  QTest::addColumn<bool>("byTab");
  QTest::newRow("1, by Tab, 285 wide") << 1.0 << 1 << true;
  QTest::newRow("1, by a click, 475 wide") << 1.0 << 6 << false;
  QTest::newRow("1.25, by Tab") << 1.25 << 1 << true;
  QTest::newRow("1.5, by Tab, 475 wide") << 1.5 << 6 << true;
  QTest::newRow("2, by a click") << 2.0 << 1 << false;
}

void PreviewFocusTest::focusLeavesTheSheetsPixelsAlone() {
  QFETCH(double, scale);
  QFETCH(int, codes);
  QFETCH(bool, byTab);
  LoadPortrait(WritePortrait());
  for (int field = 2; field <= codes; ++field)
    Field(field)->setText(QStringLiteral("t%1").arg(field));
  Process();
  QVERIFY(seam_->messages.empty());
  QVERIFY(Preview()->HasPicture());

  Field(1)->setFocus();
  QTRY_VERIFY(Field(1)->hasFocus());
  // A Tab anywhere first: styles draw a focus rectangle only once the
  // keyboard has moved the focus.
  QTest::keyClick(Field(1), Qt::Key_Tab);
  Field(1)->setFocus();
  QTRY_VERIFY(Field(1)->hasFocus());
  const QImage unfocused = Render(Panel(), scale);

  if (byTab) {
    QTest::keyClick(Field(1), Qt::Key_Backtab);  // the preview comes before field 1
  } else {
    QTest::mouseClick(Preview(), Qt::LeftButton, {}, QPoint(100, 100));
  }
  QTRY_VERIFY(Preview()->hasFocus());
  const QImage focused = Render(Panel(), scale);

  // Not one device pixel of the sheet changes, and at scale 1 each is the
  // sheet's own colour.
  const QRect sheetArea = SheetArea();
  const QRect inside = DeviceInside(sheetArea, scale);
  const dyeloom::Surface32& sheet = Preview()->Picture();
  int changed = 0, wrong = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (focused.pixel(x, y) != unfocused.pixel(x, y)) ++changed;
      if (scale == 1.0 && (focused.pixel(x, y) & 0xFFFFFF) !=
                              (sheet.Pixel(x - sheetArea.left(), y - sheetArea.top()) & 0xFFFFFF)) {
        ++wrong;
      }
    }
  }
  QCOMPARE(changed, 0);
  QCOMPARE(wrong, 0);

  // The focus shows on all four sides of the sheet, outside it.
  const auto differs = [&](int x, int y) { return focused.pixel(x, y) != unfocused.pixel(x, y); };
  const auto anyAlong = [&](int from, int to, const std::function<bool(int)>& at) {
    for (int i = from; i <= to; ++i) {
      if (at(i)) return true;
    }
    return false;
  };
  const int midX = (inside.left() + inside.right()) / 2;
  const int midY = (inside.top() + inside.bottom()) / 2;
  const int reach = static_cast<int>(std::ceil(5 * scale));
  QVERIFY2(
      anyAlong(inside.left() - reach, inside.left() - 1, [&](int x) { return differs(x, midY); }),
      "no frame left of the sheet");
  QVERIFY2(
      anyAlong(inside.top() - reach, inside.top() - 1, [&](int y) { return differs(midX, y); }),
      "no frame above the sheet");
  QVERIFY2(
      anyAlong(inside.right() + 1, inside.right() + reach, [&](int x) { return differs(x, midY); }),
      "no frame right of the sheet");
  QVERIFY2(anyAlong(inside.bottom() + 1, inside.bottom() + reach,
                    [&](int y) { return differs(midX, y); }),
           "no frame below the sheet");
}

QTEST_MAIN(PreviewFocusTest)
#include "preview_focus_test.moc"
