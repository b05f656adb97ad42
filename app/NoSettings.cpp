#include "app/NoSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace dyeloom::app {

void KeepNoSettings() {
  // The folder lives as long as the application and goes with it.
  auto* folder = new QTemporaryDir();
  QObject::connect(qApp, &QCoreApplication::destroyed, [folder] { delete folder; });
  const QString path = folder->isValid() ? folder->path() : QString();
  // Ini files everywhere (on Windows too, instead of the registry), under
  // that folder; an unusable folder means settings are simply not saved.
  QSettings::setDefaultFormat(QSettings::IniFormat);
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, path);
    QSettings::setPath(format, QSettings::SystemScope, path);
  }
}

}  // namespace dyeloom::app
