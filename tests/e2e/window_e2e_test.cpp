// The window end to end on a real X server: shown through Qt's xcb platform,
// it loads the sample portrait, processes it and saves the preview as JPEG and
// as BMP, with the file dialogs answered by a scripted seam. The saved files
// are checked as a viewer would read them, and what the X server shows in the
// preview area is compared with the sheet.
//
// Run it under Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" ctest -L e2e.
// Without a reachable X server it reports itself skipped (exit code 77); a
// screen of fewer than 24 bits fails it. Set DYELOOM_E2E_SCREENSHOT to a file
// name to keep a picture of the window with a full preview, and
// DYELOOM_E2E_AREAS_SCREENSHOT for one of the Remap Areas window over the
// animated sample portrait.
#include <xcb/xcb.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/RemapAreasWindow.h"
#include "app/SheetView.h"
#include "core/FileIo.h"
#include "formats/FoxGraphic.h"
#include "preview/PreviewFile.h"
#include "recolor/CodeSources.h"
#include "tests/app/ScriptedSeam.h"
#include "tests/e2e/RealDisplay.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempDir.h"

using namespace dyeloom;

namespace {

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

}  // namespace

class WindowEndToEndTest : public QObject {
  Q_OBJECT

 private:
  FoxGraphicRegistration foxFormats_;
  RandomSource random_{2024};
  test::TempDir dir_;
  test::ScriptedSeam seam_;
  std::unique_ptr<app::TKromoForm> form_;

  template <typename T>
  T* Find(const char* name) const {
    T* found = form_->findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("the window has no %s", name);
    return found;
  }
  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
  app::SheetView* Preview() const { return Find<app::SheetView>("IMGDisplay"); }
  // Pixels of the preview area that the X server shows differently from the
  // sheet's top-left corner (the part the view shows).
  int PreviewPixelsOffScreen() const;
  QString TempFile(const char* name) const { return QString::fromStdString(dir_.File(name)); }

 private slots:
  void initTestCase();
  void loadPortShowsThePortrait();
  void processShowsTheSheet();
  void theXServerShowsTheSheet();
  void savePreviewWritesJpegWithTrailer();
  void savePreviewFromTheMenuWritesBmp();
  void randomCodesFillTheSheet();
  void remapAreasReachTheScreenInBlocks();
  void cleanupTestCase();
};

void WindowEndToEndTest::initTestCase() {
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  std::filesystem::copy_file(DYELOOM_SOURCE_DIR "/samples/portrait.png", dir_.File("portrait.png"));
  form_ = std::make_unique<app::TKromoForm>(random_, seam_);
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  QCOMPARE(form_->windowTitle(), QStringLiteral("Dyeloom"));
  // Fewer bits would change the colours the server shows: the comparisons
  // below could not be made, and the test would check too little.
  QVERIFY2(form_->screen()->depth() >= 24,
           "the colours need a screen of 24 bits (xvfb-run -s '-screen 0 1024x768x24')");
}

void WindowEndToEndTest::loadPortShowsThePortrait() {
  seam_.ChooseFile(TempFile("portrait.png"));
  Click("LoadPortBtn");
  QCOMPARE(seam_.dialogs.size(), std::size_t{1});
  QCOMPARE(seam_.dialogs.back().name, QStringLiteral("OpenPictureDialog1"));
  QVERIFY(seam_.messages.empty());
  const auto* portrait = Find<app::PortraitView>("OrigPort");
  QVERIFY(portrait->HasPicture());
  QCOMPARE(portrait->Picture().Width(), 95);
  QCOMPARE(portrait->Picture().Height(), 95);
}

void WindowEndToEndTest::processShowsTheSheet() {
  Click("ProcessBtn");
  QVERIFY(seam_.messages.empty());
  QVERIFY(Preview()->HasPicture());
  // Only the first field is filled at start: the large view and one column.
  QCOMPARE(Preview()->Picture().Width(), 285);
  QCOMPARE(Preview()->Picture().Height(), 190);
}

int WindowEndToEndTest::PreviewPixelsOffScreen() const {
  const app::SheetView* view = Preview();
  const QPoint origin = view->mapToGlobal(QPoint(0, 0));
  const QImage shown = view->screen()
                           ->grabWindow(0, origin.x(), origin.y(), view->width(), view->height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  const Surface32& sheet = view->Picture();
  int differing = 0;
  for (int y = 0; y < view->height(); ++y) {
    for (int x = 0; x < view->width(); ++x) {
      // Beyond the sheet's right edge the panel shows: nothing to compare.
      if (x >= sheet.Width() || y >= sheet.Height()) continue;
      const QRgb onScreen = shown.pixel(x, y) & 0xFFFFFF;
      if (onScreen != (sheet.Pixel(x, y) & 0xFFFFFF)) ++differing;
    }
  }
  return differing;
}

void WindowEndToEndTest::theXServerShowsTheSheet() {
  // The view paints on the next pass of the event loop; wait for the server
  // to hold the sheet, pixel for pixel.
  QTRY_COMPARE(PreviewPixelsOffScreen(), 0);
}

void WindowEndToEndTest::savePreviewWritesJpegWithTrailer() {
  const QString name = TempFile("preview.jpg");
  seam_.ChooseFile(name);
  Click("SaveBtn");
  QVERIFY(seam_.messages.empty());
  QCOMPARE(seam_.dialogs.back().name, QStringLiteral("SaveDialog1"));

  const std::string file = ReadWholeFile(name.toStdString());
  QVERIFY(file.size() > kPreviewTrailer.size());
  const std::string_view trailer = std::string_view(file).substr(file.size() - 8);
  QCOMPARE(QByteArray(trailer.data(), 8), QByteArray("<DL-KWS>"));

  test::DecodedJpeg jpeg;
  QVERIFY2(test::DecodeJpeg(std::string_view(file).substr(0, file.size() - 8), jpeg),
           "the JPEG stream does not decode");
  QCOMPARE(jpeg.width, 285);
  QCOMPARE(jpeg.height, 190);
  QCOMPARE(jpeg.components, 3);
  // Quality 75 keeps the picture: on average every channel lies within a few
  // levels of the sheet (a blank or shifted picture is far off).
  const Surface32& sheet = Preview()->Picture();
  double error = 0;
  for (int y = 0; y < jpeg.height; ++y) {
    for (int x = 0; x < jpeg.width; ++x) {
      const std::uint8_t* decoded =
          jpeg.pixels.data() + (static_cast<std::size_t>(y) * jpeg.width + x) * 3;
      const std::uint32_t p = sheet.Pixel(x, y);
      for (int c = 0; c < 3; ++c) {
        error += std::abs(int{decoded[c]} - static_cast<int>((p >> (16 - 8 * c)) & 0xFF));
      }
    }
  }
  const double meanError = error / (285.0 * 190.0 * 3.0);
  QVERIFY2(meanError < 6.0, qPrintable(QStringLiteral("mean error %1").arg(meanError)));
}

void WindowEndToEndTest::savePreviewFromTheMenuWritesBmp() {
  // This time through the menu bar, by keyboard: File, then Save Preview.
  const QString name = TempFile("preview.bmp");
  seam_.ChooseFile(name);
  form_->activateWindow();
  QTRY_VERIFY(form_->isActiveWindow());
  QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
  QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
  QMenu* file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY(file != nullptr);
  QCOMPARE(file->objectName(), QStringLiteral("File1"));
  QTest::keyClick(file, Qt::Key_S);
  QTRY_VERIFY(QFileInfo::exists(name));
  QVERIFY(seam_.messages.empty());

  const std::string bmp = ReadWholeFile(name.toStdString());
  constexpr std::size_t kPixelBytes = 285 * 190 * 4;
  QCOMPARE(bmp.size(), 54 + kPixelBytes);
  QCOMPARE(bmp.substr(0, 2), std::string("BM"));
  QCOMPARE(LittleEndian(bmp, 2, 4), std::uint32_t{54 + kPixelBytes});
  QCOMPARE(LittleEndian(bmp, 18, 4), std::uint32_t{285});
  QCOMPARE(LittleEndian(bmp, 22, 4), std::uint32_t{190});
  QCOMPARE(LittleEndian(bmp, 28, 2), std::uint32_t{32});
  QCOMPARE(LittleEndian(bmp, 30, 4), std::uint32_t{0});
  // Rows bottom-up, blue, green, red: the sheet exactly.
  const Surface32& sheet = Preview()->Picture();
  for (int y = 0; y < 190; ++y) {
    for (int x = 0; x < 285; ++x) {
      const std::size_t at = 54 + (static_cast<std::size_t>(189 - y) * 285 + x) * 4;
      const std::uint32_t stored = LittleEndian(bmp, at, 3);
      if (stored != (sheet.Pixel(x, y) & 0xFFFFFF)) {
        QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
      }
    }
  }
}

void WindowEndToEndTest::randomCodesFillTheSheet() {
  // "R" of fields 2 to 6: every field filled gives the widest sheet.
  for (const char* button : {"Button9", "Button13", "Button10", "Button11", "Button12"}) {
    Click(button);
  }
  for (const char* field : {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6"}) {
    QVERIFY2(Find<QLineEdit>(field)->text().startsWith(QLatin1Char('t')), field);
  }
  Click("ProcessBtn");
  QVERIFY(seam_.messages.empty());
  QCOMPARE(Preview()->Picture().Width(), 475);
  QTRY_COMPARE(PreviewPixelsOffScreen(), 0);

  const QByteArray screenshot = qgetenv("DYELOOM_E2E_SCREENSHOT");
  if (!screenshot.isEmpty()) {
    // The window as the X server shows it, menu bar included.
    const QRect frame = form_->frameGeometry();
    const QPixmap shot =
        form_->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    QVERIFY(shot.save(QString::fromLocal8Bit(screenshot), "PNG"));
  }
}

void WindowEndToEndTest::remapAreasReachTheScreenInBlocks() {
  std::filesystem::copy_file(DYELOOM_SOURCE_DIR "/samples/portrait5.fox",
                             dir_.File("portrait5.fox"));
  seam_.ChooseFile(TempFile("portrait5.fox"));
  Click("LoadPortBtn");
  QVERIFY(seam_.messages.empty());
  Find<QAction>("RemapAreas1")->trigger();
  auto* window = form_->findChild<app::RemapAreasWindow*>();
  QVERIFY(window);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QVERIFY(seam_.messages.empty());
  const app::PixelView* view = window->View();
  const QImage& picture = view->Image();
  QCOMPARE(view->size(), picture.size() * 3);
  if (form_->screen()->depth() >= 24) {
    // Every picture pixel a 3 x 3 block of its own colour on the server.
    const auto offScreen = [view, &picture] {
      const QPoint origin = view->mapToGlobal(QPoint(0, 0));
      const QImage shown =
          view->screen()
              ->grabWindow(0, origin.x(), origin.y(), view->width(), view->height())
              .toImage()
              .convertToFormat(QImage::Format_RGB32);
      int differing = 0;
      for (int y = 0; y < view->height(); ++y) {
        for (int x = 0; x < view->width(); ++x) {
          if ((shown.pixel(x, y) & 0xFFFFFF) != (picture.pixel(x / 3, y / 3) & 0xFFFFFF)) {
            ++differing;
          }
        }
      }
      return differing;
    };
    QTRY_COMPARE(offScreen(), 0);
  }

  const QByteArray screenshot = qgetenv("DYELOOM_E2E_AREAS_SCREENSHOT");
  if (!screenshot.isEmpty()) {
    const QRect frame = window->frameGeometry();
    const QPixmap shot =
        window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    QVERIFY(shot.save(QString::fromLocal8Bit(screenshot), "PNG"));
  }
}

void WindowEndToEndTest::cleanupTestCase() {
  form_.reset();
  QCOMPARE(seam_.unscriptedDialogs, 0);
  QCOMPARE(seam_.UnusedAnswers(), std::size_t{0});
}

int main(int argc, char** argv) { return test::RunOnRealDisplay<WindowEndToEndTest>(argc, argv); }

#include "window_e2e_test.moc"
