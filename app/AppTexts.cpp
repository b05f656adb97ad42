/*
 * Supplies the window title and the About text, converting the version constants from UTF-8 views
 * to QString.
 */
#include "app/AppTexts.h"

#include <QStringList>

#include "resources/Version.h"

namespace dyeloom::app::texts {

namespace {
QString FromView(std::string_view text) {
  // The size is passed along because a string_view need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

QString ApplicationTitle() { return FromView(version::kProductName); }

QString AboutText() {
  // Order matters: "the website listed above" refers to the third entry. Empty entries become
  // blank lines when joined.
  const QStringList lines = {
      QStringLiteral("Dyeloom V1.2.0"),
      FromView(version::kMaker),
      FromView(version::kWebsite),
      QString(),
      QStringLiteral("Contains code from Qt, libpng, giflib, libjpeg-turbo and zlib."),
      QString(),
      QStringLiteral("Questions? Comments? Bug Reports? (Heaven forbid!)"),
      QStringLiteral("Feel like making a small donation out of appreciation?"),
      QStringLiteral("Check out the website listed above!"),
      QString(),
      QStringLiteral("A portrait preview script for your own web site is on the website too."),
  };
  return lines.join(QLatin1Char('\n'));
}

}  // namespace dyeloom::app::texts
