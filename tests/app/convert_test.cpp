// The boundary between the core's types and Qt's: pictures for display and
// colour code text, which must survive the trip through a field unchanged.
#include <QLineEdit>
#include <QTest>
#include <string>

#include "app/QtConvert.h"
#include "graphics/Bitmap.h"
#include "graphics/Surface32.h"
#include "recolor/CodeText.h"

using namespace dyeloom;

// Converts codes and pictures in both simple and awkward cases and compares each result byte by
// byte or pixel by pixel. Code text goes from bytes to a string, through a real line edit and
// back, and is also matched against the command line's UTF-8 reader so that both ways in agree.
// Pictures are built in memory, turned into a QImage and read back with pixel(). The tests share
// no state and can run in any order.
class ConvertTest : public QObject {
  Q_OBJECT

 private slots:
  void codeBytesSurviveAField_data();
  void codeBytesSurviveAField();
  void charactersBeyondLatin1BecomeOneInertByte_data();
  void charactersBeyondLatin1BecomeOneInertByte();
  void indexedBitmapKeepsIndicesAndPalette();
  void otherDepthsShowTheirColours();
  void emptyPicturesGiveNullImages();
  void sheetAlphaDoesNotReachTheScreen();
};

void ConvertTest::codeBytesSurviveAField_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("default field text") << QByteArray("t58K#J;;;;;$%#");
  QTest::newRow("bytes above 127") << QByteArray("t\x80\xA0\xE9\xFF#####");
  QTest::newRow("blanks kept") << QByteArray("  t##  ");
  QTest::newRow("empty") << QByteArray();
  QByteArray printable;
  // Gives 223 bytes, 0x20 to 0xFF without 0x7F. The counter is an int because an unsigned 8-bit
  // one would wrap from 0xFF to 0 and never end the loop.
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b != 0x7F) printable.append(static_cast<char>(b));
  }
  QTest::newRow("every printable byte") << printable;
}

void ConvertTest::codeBytesSurviveAField() {
  QFETCH(QByteArray, bytes);
  const std::string original(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const QString text = app::BytesToFieldText(original);
  // Holds for single-byte text alone: bytes such as 0xE9 and 0xFF must each become one character
  // and not be read as UTF-8.
  QCOMPARE(text.size(), bytes.size());  // one character per byte
  QCOMPARE(app::FieldTextToBytes(text), original);

  QLineEdit field;
  // Repeats the trip through a real widget, since a line edit could change or drop characters that
  // the two conversions alone would keep.
  field.setText(text);
  QCOMPARE(app::FieldTextToBytes(field.text()), original);
}

void ConvertTest::charactersBeyondLatin1BecomeOneInertByte_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("euro sign") << QStringLiteral("t\u20AC#") << QByteArray("t\x1A#");
  // This character takes two QChars in a QString but must give one 0x1A, so four QChars become
  // three bytes. The literals are split before the "b" because it would otherwise be read as
  // another digit of the hex escape.
  QTest::newRow("outside the basic plane") << QString::fromUtf8(
                                                  "a\xF0\x9F\x98\x80"
                                                  "b")
                                           << QByteArray(
                                                  "a\x1A"
                                                  "b");
  // The letter still fits in Latin-1, so it keeps its own value, 0xE9, although UTF-8 needs two
  // bytes for it.
  QTest::newRow("latin-1 letter") << QStringLiteral("\u00E9") << QByteArray("\xE9");
}

void ConvertTest::charactersBeyondLatin1BecomeOneInertByte() {
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);
  QCOMPARE(app::FieldTextToBytes(text),
           std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // The command line reads the same text, given as UTF-8, to the same bytes.
  const QByteArray utf8 = text.toUtf8();
  // Compares the two readers with each other. If one put a byte for each UTF-8 byte or QChar, the
  // same code would have different lengths in the window and on the command line.
  QCOMPARE(
      CodeBytesFromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))),
      app::FieldTextToBytes(text));
}

void ConvertTest::indexedBitmapKeepsIndicesAndPalette() {
  Bitmap bitmap(3, 2, PixelFormat::Bpp8);
  bitmap.Palette() = {{10, 20, 30}, {200, 100, 0}};
  bitmap.Row(0)[0] = 1;
  bitmap.Row(0)[2] = 0;
  bitmap.Row(1)[1] = 7;  // beyond the palette: shows black
  const QImage image = app::BitmapToQImage(bitmap);
  QCOMPARE(image.size(), QSize(3, 2));
  // The image must stay indexed and keep even index 7, which the two-entry palette does not cover.
  // Index 1 shows the second entry, 200, 100, 0.
  QCOMPARE(image.format(), QImage::Format_Indexed8);
  QCOMPARE(image.pixelIndex(0, 0), 1);
  QCOMPARE(image.pixelIndex(1, 1), 7);
  QCOMPARE(image.pixel(0, 0), qRgb(200, 100, 0));
  QCOMPARE(image.pixel(2, 0), qRgb(10, 20, 30));
  QCOMPARE(image.pixel(1, 1), qRgb(0, 0, 0));
}

void ConvertTest::otherDepthsShowTheirColours() {
  Bitmap bitmap(2, 1, PixelFormat::Bpp32);
  // Two pixels in the order red, green, blue, alpha. The first has an alpha of only 4: multiplying
  // its colours by 4/255 would round 1, 2 and 3 to zero, so the comparison below also shows that
  // colour and alpha stay separate.
  const std::uint8_t pixels[] = {1, 2, 3, 4, 250, 251, 252, 255};
  std::copy(std::begin(pixels), std::end(pixels), bitmap.Row(0));
  const QImage image = app::BitmapToQImage(bitmap);
  QCOMPARE(image.size(), QSize(2, 1));
  QCOMPARE(image.pixel(0, 0), qRgba(1, 2, 3, 4));
  QCOMPARE(image.pixel(1, 0), qRgba(250, 251, 252, 255));
}

void ConvertTest::emptyPicturesGiveNullImages() {
  QVERIFY(app::BitmapToQImage(Bitmap()).isNull());
  // One side of zero is enough to make a picture empty, even with five rows.
  QVERIFY(app::BitmapToQImage(Bitmap(0, 5, PixelFormat::Bpp8)).isNull());
  QVERIFY(app::SurfaceToQImage(Surface32()).isNull());
}

void ConvertTest::sheetAlphaDoesNotReachTheScreen() {
  Surface32 sheet(2, 1);
  // qRgb() stands for full opacity, so alphas of 0 and 128 must both come out as 255 with the
  // colours as they were. Blending would darken or lighten 200, 100, 50.
  sheet.Row(0)[0] = PackArgb(0, 200, 100, 50);
  sheet.Row(0)[1] = PackArgb(128, 1, 2, 3);
  const QImage image = app::SurfaceToQImage(sheet);
  QCOMPARE(image.size(), QSize(2, 1));
  QCOMPARE(image.pixel(0, 0), qRgb(200, 100, 50));
  QCOMPARE(image.pixel(1, 0), qRgb(1, 2, 3));
}

QTEST_MAIN(ConvertTest)
#include "convert_test.moc"
