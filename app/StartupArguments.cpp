#include "app/StartupArguments.h"

namespace dyeloom::app {

namespace {
const char kHowToStart[] = "Start Dyeloom with the name of one portrait file, or with none.";

// "-" alone counts too: it names no file the window could open. A file whose
// name starts with "-" comes after "--", or as "./-name".
bool IsOption(const QString& argument) { return argument.startsWith(QLatin1Char('-')); }
}  // namespace

StartupRequest ReadStartupArguments(const QStringList& arguments) {
  QStringList files;
  bool optionsEnded = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (!optionsEnded && argument == QLatin1String("--")) {
      optionsEnded = true;
    } else if (!optionsEnded && IsOption(argument)) {
      return {{},
              QStringLiteral("Unknown option \"%1\". %2")
                  .arg(argument, QString::fromLatin1(kHowToStart))};
    } else {
      files << argument;
    }
  }
  if (files.size() > 1) {
    return {{},
            QStringLiteral("Dyeloom opens one portrait at a time, and %1 files were named. %2")
                .arg(files.size())
                .arg(QString::fromLatin1(kHowToStart))};
  }
  if (files.isEmpty()) return {};
  return {files.front(), {}};
}

}  // namespace dyeloom::app
