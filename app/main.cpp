// Dyeloom: previews a game portrait under up to six colour codes.
#include <QApplication>
#include <cstdio>
#include <exception>

#include "app/AppIcon.h"
#include "app/KromoForm.h"
#include "app/NoSettings.h"
#include "app/QtUiSeam.h"
#include "formats/FoxGraphic.h"
#include "recolor/CodeSources.h"

int main(int argc, char* argv[]) {
  using namespace dyeloom;
  // The game's own formats are known before anything can load a picture.
  const FoxGraphicRegistration foxFormats;
  RandomSource random = RandomSource::FromClock();
  QApplication application(argc, argv);
  // The name, not the display name: Qt would append a display name to every
  // window caption ("Error - Dyeloom").
  QApplication::setApplicationName(QStringLiteral("Dyeloom"));
  // Every window, dialogs included, shows the program's icon; the desktop
  // entry's name lets Wayland shells match the window to the installed icon.
  QApplication::setWindowIcon(app::ApplicationIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.dyeloom.Dyeloom"));
  app::KeepNoSettings();
  try {
    app::QtUiSeam seam;
    app::TKromoForm form(random, seam);
    form.show();
    // argc and argv reach QApplication untouched, so on Windows arguments()
    // reads the wide command line (UTF-8 within the program, whatever the
    // code page) and on both systems leaves out Qt's own options.
    form.OpenAtStart(QApplication::arguments());
    return QApplication::exec();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Dyeloom: %s\n", error.what());
    return 1;
  }
}
