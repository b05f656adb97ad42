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

#ifdef Q_OS_WIN
// Where Qt's file dialog keeps its state: QSettings(UserScope, "QtProject"),
// always in the native format.
KeepFileDialogState::KeepFileDialogState() {
  QSettings state(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject"));
  state.beginGroup(QStringLiteral("FileDialog"));
  for (const QString& key : state.allKeys()) saved_.insert(key, state.value(key));
}

KeepFileDialogState::~KeepFileDialogState() {
  QSettings state(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject"));
  state.beginGroup(QStringLiteral("FileDialog"));
  state.remove(QString());  // the whole group
  for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) state.setValue(it.key(), it.value());
  state.endGroup();
  state.sync();
}
#else
KeepFileDialogState::KeepFileDialogState() = default;
KeepFileDialogState::~KeepFileDialogState() = default;
#endif

}  // namespace dyeloom::app
