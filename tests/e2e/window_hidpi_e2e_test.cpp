// The window on a scaled display (QT_SCALE_FACTOR, as ctest sets it): the
// layout grows as a whole, and the sheet and the portrait reach the screen
// with every picture pixel a block of identical screen pixels, never blended
// with its neighbours. At a scale of 2 each sheet pixel must be exactly a
// 2 x 2 block of its own colour.
//
// Run it under Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" ctest -L e2e.
// Without a reachable X server it reports itself skipped (exit code 77).
// Set DYELOOM_E2E_SCREENSHOT to a file name to keep a picture of the window.
#include <xcb/xcb.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/QtConvert.h"
#include "app/RemapAreasWindow.h"
#include "app/SheetView.h"
#include "formats/FoxGraphic.h"
#include "recolor/CodeSources.h"
#include "tests/app/ScriptedSeam.h"
#include "tests/e2e/RealDisplay.h"
#include "tests/support/TempDir.h"

using namespace dyeloom;

namespace {

// The size of a window in the X server's own pixels.
QSize NativeSize(WId window) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  QSize size;
  if (xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
          connection, xcb_get_geometry(connection, static_cast<xcb_drawable_t>(window)), nullptr)) {
    size = QSize(reply->width, reply->height);
    std::free(reply);
  }
  xcb_disconnect(connection);
  return size;
}

// The colour (0xRRGGBB) of a picture's pixel.
using PixelColour = std::function<QRgb(int x, int y)>;

// Screen pixels of the area where view shows a picture of the given size (its
// top-left corner at the view's) whose colour is not that of the picture
// pixel they enlarge. Where a block edge falls between screen pixels either
// neighbour counts.
int BlendedPixels(const QWidget* view, QSize picture, const PixelColour& colour, double scale) {
  const QImage screen =
      view->screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  // Only the screen pixels wholly inside the view, less one at each edge: at a
  // fractional scale the window system rounds the window's and the view's
  // positions each on its own, so an edge may move by one screen pixel.
  const QPoint origin = view->mapToGlobal(QPoint(0, 0));
  const double x0 = origin.x() * scale;
  const double y0 = origin.y() * scale;
  const int left = static_cast<int>(std::ceil(x0)) + 1;
  const int top = static_cast<int>(std::ceil(y0)) + 1;
  const int right =
      static_cast<int>(std::floor(x0 + std::min(view->width(), picture.width()) * scale)) - 1;
  const int bottom =
      static_cast<int>(std::floor(y0 + std::min(view->height(), picture.height()) * scale)) - 1;
  int blended = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const QRgb shown = screen.pixel(x, y) & 0xFFFFFF;
      const int sx = static_cast<int>((x + 0.5 - x0) / scale);
      const int sy = static_cast<int>((y + 0.5 - y0) / scale);
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy) {
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int px = sx + dx, py = sy + dy;
          if (px < 0 || py < 0 || px >= picture.width() || py >= picture.height()) continue;
          found = colour(px, py) == shown;
        }
      }
      if (!found) ++blended;
    }
  }
  return blended;
}

// Sheet pixels of the visible part whose 2 x 2 screen block is not all of
// the sheet pixel's colour.
int BrokenBlocks(const app::SheetView* view) {
  const QImage screen =
      view->screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint origin = view->mapToGlobal(QPoint(0, 0)) * 2;
  const Surface32& sheet = view->Picture();
  int broken = 0;
  for (int y = 0; y < std::min(view->height(), sheet.Height()); ++y) {
    for (int x = 0; x < std::min(view->width(), sheet.Width()); ++x) {
      const QRgb want = sheet.Pixel(x, y) & 0xFFFFFF;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          if ((screen.pixel(origin.x() + 2 * x + dx, origin.y() + 2 * y + dy) & 0xFFFFFF) != want) {
            ++broken;
            dx = dy = 2;
          }
        }
      }
    }
  }
  return broken;
}

}  // namespace

class WindowHiDpiTest : public QObject {
  Q_OBJECT

 private:
  FoxGraphicRegistration foxFormats_;
  RandomSource random_{31};
  test::TempDir dir_;
  test::ScriptedSeam seam_;
  std::unique_ptr<app::TKromoForm> form_;
  double scale_ = 1;

  template <typename T>
  T* Find(const char* name) const {
    T* found = form_->findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("the window has no %s", name);
    return found;
  }
  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }

 private slots:
  void initTestCase();
  void theLayoutScalesAsAWhole();
  void theSheetKeepsSharpPixels();
  void focusLeavesTheSheetsPixelsAlone();
  void thePortraitKeepsSharpPixels();
  void theRemapAreasKeepSharpPixels();
  void cleanupTestCase();
};

void WindowHiDpiTest::initTestCase() {
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  bool ok = false;
  scale_ = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  QVERIFY2(ok && scale_ > 1, "QT_SCALE_FACTOR must give the scale to test");
  std::filesystem::copy_file(DYELOOM_SOURCE_DIR "/samples/portrait.png", dir_.File("portrait.png"));
  form_ = std::make_unique<app::TKromoForm>(random_, seam_);
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  QVERIFY2(form_->screen()->depth() >= 24,
           "the colours need a screen of 24 bits (xvfb-run -s '-screen 0 1024x768x24')");
  QCOMPARE(form_->devicePixelRatio(), scale_);

  seam_.ChooseFile(QString::fromStdString(dir_.File("portrait.png")));
  Click("LoadPortBtn");
  for (const char* button : {"Button9", "Button13", "Button10", "Button11", "Button12"}) {
    Click(button);
  }
  Click("ProcessBtn");
  QVERIFY(seam_.messages.empty());
  QCOMPARE(Find<app::SheetView>("IMGDisplay")->Picture().Width(), 475);
}

void WindowHiDpiTest::theLayoutScalesAsAWhole() {
  // Same layout in logical pixels; the X server's window is that many
  // times larger.
  QCOMPARE(form_->centralWidget()->size(), QSize(485, 313));
  const QSize native = NativeSize(form_->winId());
  QCOMPARE(native.width(), static_cast<int>(std::lround(form_->width() * scale_)));
  QCOMPARE(native.height(), static_cast<int>(std::lround(form_->height() * scale_)));
}

void WindowHiDpiTest::theSheetKeepsSharpPixels() {
  const auto* view = Find<app::SheetView>("IMGDisplay");
  // The whole visible part is compared, with the sheet itself: the view
  // shows 473 x 189 of the 475 x 190 sheet.
  QCOMPARE(view->size(), QSize(473, 189));
  QCOMPARE(view->ShownImage().size(), QSize(475, 190));
  const Surface32& sheet = view->Picture();
  QCOMPARE(QSize(sheet.Width(), sheet.Height()), QSize(475, 190));
  const PixelColour sheetColour = [&sheet](int x, int y) { return sheet.Pixel(x, y) & 0xFFFFFF; };
  QTRY_COMPARE(BlendedPixels(view, QSize(475, 190), sheetColour, scale_), 0);
  if (scale_ == 2) QCOMPARE(BrokenBlocks(view), 0);

  const QByteArray screenshot = qgetenv("DYELOOM_E2E_SCREENSHOT");
  if (!screenshot.isEmpty()) {
    const QRect frame = form_->frameGeometry();
    const QPixmap shot =
        form_->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    QVERIFY(shot.save(QString::fromLocal8Bit(screenshot), "PNG"));
  }
}

void WindowHiDpiTest::focusLeavesTheSheetsPixelsAlone() {
  auto* view = Find<app::SheetView>("IMGDisplay");
  auto* field = form_->findChild<QWidget*>(QStringLiteral("Edit1"));
  QVERIFY(field);
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  field->setFocus();
  QTRY_VERIFY(field->hasFocus());
  // Wider than the view by the frame's reach on each side.
  const QPoint origin = view->mapToGlobal(QPoint(0, 0));
  const QRect around(origin - QPoint(6, 6), view->size() + QSize(12, 12));
  const auto grab = [&] {
    QCoreApplication::processEvents();
    return view->screen()
        ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const QImage before = grab();
  // Backtab from field 1 reaches the preview, first in the order.
  QTest::keyClick(field, Qt::Key_Backtab);
  QTRY_VERIFY(view->hasFocus());
  // The screen pixels wholly inside the view stay the same; the frame shows
  // outside it, left of its middle row (waited for: it comes with the
  // repaint the focus asks for).
  const int inset = static_cast<int>(std::ceil(6 * scale_)) + 1;
  QImage after;
  const auto frameShows = [&] {
    after = grab();
    for (int x = 0; x < inset - 1; ++x) {
      if (after.pixel(x, after.height() / 2) != before.pixel(x, after.height() / 2)) return true;
    }
    return false;
  };
  QTRY_VERIFY2(frameShows(), "no focus frame beside the sheet");
  QCOMPARE(after.size(), before.size());
  int changed = 0;
  for (int y = inset; y < after.height() - inset; ++y) {
    for (int x = inset; x < after.width() - inset; ++x) {
      if (after.pixel(x, y) != before.pixel(x, y)) ++changed;
    }
  }
  QCOMPARE(changed, 0);
  const Surface32& sheet = view->Picture();
  const PixelColour sheetColour = [&sheet](int x, int y) { return sheet.Pixel(x, y) & 0xFFFFFF; };
  QCOMPARE(BlendedPixels(view, QSize(475, 190), sheetColour, scale_), 0);
  if (scale_ == 2) QCOMPARE(BrokenBlocks(view), 0);

  const QByteArray screenshot = qgetenv("DYELOOM_E2E_FOCUS_SCREENSHOT");
  if (!screenshot.isEmpty()) {
    const QRect frameRect = form_->frameGeometry();
    const QPixmap shot = form_->screen()->grabWindow(0, frameRect.x(), frameRect.y(),
                                                     frameRect.width(), frameRect.height());
    QVERIFY(shot.save(QString::fromLocal8Bit(screenshot), "PNG"));
  }
  field->setFocus();
}

void WindowHiDpiTest::thePortraitKeepsSharpPixels() {
  // The portrait is 95 x 95, as its view: the screen shows it enlarged.
  const auto* view = Find<app::PortraitView>("OrigPort");
  const QImage& shown = view->ShownImage();
  QCOMPARE(shown.size(), QSize(95, 95));
  const PixelColour portraitColour = [&shown](int x, int y) {
    return shown.pixel(x, y) & 0xFFFFFF;
  };
  QTRY_COMPARE(BlendedPixels(view, shown.size(), portraitColour, scale_), 0);
}

void WindowHiDpiTest::theRemapAreasKeepSharpPixels() {
  form_->findChild<QAction*>(QStringLiteral("RemapAreas1"))->trigger();
  auto* window = form_->findChild<app::RemapAreasWindow*>();
  QVERIFY(window);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QVERIFY(seam_.messages.empty());
  // Three logical pixels per picture pixel, each a block of whole screen
  // pixels of its colour.
  const app::PixelView* view = window->View();
  const QImage enlarged =
      view->Image().scaled(view->Image().size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QCOMPARE(view->size(), enlarged.size());
  const PixelColour areaColour = [&enlarged](int x, int y) {
    return enlarged.pixel(x, y) & 0xFFFFFF;
  };
  QTRY_COMPARE(BlendedPixels(view, enlarged.size(), areaColour, scale_), 0);
  window->close();
}

void WindowHiDpiTest::cleanupTestCase() {
  form_.reset();
  QCOMPARE(seam_.unscriptedDialogs, 0);
  QCOMPARE(seam_.UnusedAnswers(), std::size_t{0});
}

int main(int argc, char** argv) { return test::RunOnRealDisplay<WindowHiDpiTest>(argc, argv); }

#include "window_hidpi_e2e_test.moc"
