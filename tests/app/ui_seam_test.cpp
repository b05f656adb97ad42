// The program's real dialogs (QtUiSeam): message texts exactly as given,
// file dialogs that show the filter names exactly, and nothing kept between
// runs in the user's configuration.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "app/AppTexts.h"
#include "app/FileDialog.h"
#include "app/KromoForm.h"
#include "app/NoSettings.h"
#include "app/QtUiSeam.h"
#include "recolor/CodeSources.h"

namespace dyeloom::app {

#ifdef Q_OS_WIN
namespace {

// Qt's file dialog keeps its state on Windows in the group FileDialog of
// QSettings(UserScope, "QtProject"), always in the registry.
QVariantMap FileDialogState() {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject"));
  settings.beginGroup(QStringLiteral("FileDialog"));
  QVariantMap values;
  for (const QString& key : settings.allKeys()) values.insert(key, settings.value(key));
  return values;
}

void SetFileDialogState(const QVariantMap& values) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject"));
  settings.beginGroup(QStringLiteral("FileDialog"));
  settings.remove(QString());  // the whole group
  for (auto it = values.cbegin(); it != values.cend(); ++it)
    settings.setValue(it.key(), it.value());
  settings.endGroup();
  settings.sync();
}

// Every value of Qt's settings in the registry as text, lists and bytes
// included, so that a comparison sees them and a failure shows them.
QStringList RegistryState() {
  const QSettings registry(QStringLiteral("HKEY_CURRENT_USER\\Software\\QtProject"),
                           QSettings::NativeFormat);
  QStringList state;
  for (const QString& key : registry.allKeys()) {
    const QVariant value = registry.value(key);
    QString text;
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
      text = QLatin1Char('[') + value.toStringList().join(QStringLiteral(", ")) + QLatin1Char(']');
    } else if (value.typeId() == QMetaType::QByteArray) {
      text = QString::fromLatin1(value.toByteArray().toHex());
    } else {
      text = value.toString();
    }
    state.append(key + QLatin1Char('=') + text);
  }
  return state;
}

// Puts the file dialog's state back as it was before the test, whatever the
// test found: the kept Wine prefix carries nothing of one run into the next.
class RestoreFileDialogState {
 public:
  RestoreFileDialogState() : saved_(FileDialogState()) {}
  ~RestoreFileDialogState() { SetFileDialogState(saved_); }
  RestoreFileDialogState(const RestoreFileDialogState&) = delete;
  RestoreFileDialogState& operator=(const RestoreFileDialogState&) = delete;

 private:
  QVariantMap saved_;
};

}  // namespace
#endif

class UiSeamTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void messagesKeepTheirLinesWhateverTheFont_data();
  void messagesKeepTheirLinesWhateverTheFont();
  void fileDialogsShowTheGivenFilterNames();
  void aSaveDialogsTypeGivesANameWithoutExtensionItsOwn();
  void fileDialogsKeepNothingInTheUsersConfiguration();
  void progressShowsOnlyForTasksOverASecond();

 private:
  // Runs inspect on the modal dialog the next call opens, then closes it.
  // The flag it gives is set once the dialog has been inspected: a test that
  // finds it unset has checked nothing.
  static std::shared_ptr<bool> WhenModalOpens(const std::function<void(QDialog&)>& inspect) {
    auto inspected = std::make_shared<bool>(false);
    QTimer::singleShot(0, [inspect, inspected] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      inspect(*dialog);
      *inspected = true;
      dialog->reject();
    });
    return inspected;
  }
};

void UiSeamTest::initTestCase() {
  // The tests run with HOME and XDG_CONFIG_HOME in a folder of their own.
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  QVERIFY(!config.isEmpty());
  QVERIFY(QDir(config).removeRecursively() && QDir().mkpath(config));  // this test's own
  KeepNoSettings();
}

void UiSeamTest::messagesKeepTheirLinesWhateverTheFont_data() {
  QTest::addColumn<int>("pointSize");
  QTest::newRow("default font") << 0;
  QTest::newRow("large font") << 28;
}

void UiSeamTest::messagesKeepTheirLinesWhateverTheFont() {
  QFETCH(int, pointSize);
  const QFont original = QApplication::font();
  if (pointSize > 0) {
    QFont large = original;
    large.setPointSize(pointSize);
    QApplication::setFont(large);
  }
  const QString usage = QString::fromLatin1(texts::kUsageHelp);
  QString shown, title;
  bool wraps = true, cut = true;
  const auto opened = WhenModalOpens([&](QDialog& dialog) {
    title = dialog.windowTitle();
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("MessageText"));
    QVERIFY(label != nullptr);
    shown = label->text();
    wraps = label->wordWrap();
    // Every line fits the label's width, and all lines its height.
    const QFontMetrics metrics(label->font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, shown);
    cut = label->width() < needed.width() || label->height() < needed.height();
  });
  QtUiSeam seam;
  seam.ShowMessage(nullptr, QString::fromLatin1(texts::kUsageHelpCaption), MessageIcon::Information,
                   usage);
  QApplication::setFont(original);
  QVERIFY2(*opened, "the message box never opened");
  QCOMPARE(title, QStringLiteral("Usage Help"));
  QCOMPARE(shown, usage);
  QVERIFY(!wraps);
  QVERIFY(!cut);
}

void UiSeamTest::fileDialogsShowTheGivenFilterNames() {
  RandomSource random(1);
  QtUiSeam seam;
  TKromoForm form(random, seam);
  const struct {
    const char* dialog;
    QStringList names;
  } cases[] = {
      {"OpenPictureDialog1",
       {"All Supported", "Bitmaps (*.bmp)", "Compuserve GIF (*.gif)",
        "Portable Network Graphic (*.png)", "Furcadia FOX Format", "Furcadia FSH Format"}},
      {"SaveDialog1",
       {"JPEG Image (*.jpg; *.jpeg)", "Bitmap Files (*.bmp)", "PNG Image (*.png)", "All Files"}},
      {"OpenDialog1", {"Furcadia Character", "All Files"}},
      {"OpenDialog2", {"Portable Network Graphic"}},
      {"SaveAnimationDialog1", {"Animated PNG (*.png)", "GIF (*.gif)"}},
  };
  for (const auto& c : cases) {
    auto* dialog = form.findChild<FileDialog*>(QString::fromLatin1(c.dialog));
    QVERIFY2(dialog != nullptr, c.dialog);
    QCOMPARE(dialog->FilterNames(), c.names);
    QStringList shown;
    const auto opened = WhenModalOpens([&](QDialog& qt) {
      auto* types = qt.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      QVERIFY(types != nullptr);
      for (int i = 0; i < types->count(); ++i) shown.append(types->itemText(i));
    });
    QVERIFY(!dialog->Run(seam, &form).has_value());
    QVERIFY2(*opened, c.dialog);
    QCOMPARE(shown, c.names);
  }
}

void UiSeamTest::aSaveDialogsTypeGivesANameWithoutExtensionItsOwn() {
  // A player who picks "PNG Image" and types "sheet" means a PNG file: the
  // type chosen gives a typed name without extension its own; a name with
  // one keeps it, and a type of no one extension gives the default.
  RandomSource random(1);
  QtUiSeam seam;
  TKromoForm form(random, seam);
  const QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const struct {
    const char* dialog;
    int type;  // in the dialog's list
    const char* typed;
    const char* chosen;
  } cases[] = {
      {"SaveDialog1", 0, "sheet", "sheet.jpg"},
      {"SaveDialog1", 1, "sheet", "sheet.bmp"},
      {"SaveDialog1", 2, "sheet", "sheet.png"},
      {"SaveDialog1", 3, "sheet", "sheet.jpg"},
      {"SaveDialog1", 2, "sheet.jpeg", "sheet.jpeg"},
      {"SaveDialog1", 1, "forum.post", "forum.post"},
      {"SweepSaveDialog", 2, "hair", "hair.png"},
      {"SaveAnimationDialog1", 1, "blink", "blink.gif"},
      {"SaveAnimationDialog1", 0, "blink", "blink.png"},
  };
  for (const auto& c : cases) {
    const QString what = QStringLiteral("%1, type %2, %3").arg(c.dialog).arg(c.type).arg(c.typed);
    auto* dialog = form.findChild<FileDialog*>(QString::fromLatin1(c.dialog));
    QVERIFY2(dialog != nullptr, c.dialog);
    auto typed = std::make_shared<bool>(false);
    QTimer::singleShot(0, [&folder, c, typed] {
      auto* qt = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(qt != nullptr);
      qt->setDirectory(folder.path());
      auto* types = qt->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      auto* name = qt->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(types != nullptr && name != nullptr);
      // As the player does: the type from the list, then the name.
      types->setFocus();
      QTest::keyClick(types, Qt::Key_Home);
      for (int i = 0; i < c.type; ++i) QTest::keyClick(types, Qt::Key_Down);
      QCOMPARE(types->currentIndex(), c.type);
      name->setText(QString::fromLatin1(c.typed));
      *typed = true;
      static_cast<QDialog*>(qt)->accept();
    });
    const std::optional<QString> chosen = dialog->Run(seam, &form);
    QVERIFY2(*typed, qPrintable(what));
    QVERIFY2(chosen.has_value(), qPrintable(what));
    QCOMPARE(QFileInfo(*chosen).fileName(), QString::fromLatin1(c.chosen));
  }
}

void UiSeamTest::fileDialogsKeepNothingInTheUsersConfiguration() {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  const QString home = qEnvironmentVariable("HOME");
  RandomSource random(1);
  QtUiSeam seam;
  TKromoForm form(random, seam);
  auto* dialog = form.findChild<FileDialog*>(QStringLiteral("OpenDialog1"));
#ifdef Q_OS_WIN
  // Qt's file dialog keeps its state in the registry on Windows: the
  // registry must end as the dialog found it. A known state first, lists
  // included, so that what the dialog reads and writes can be seen.
  const RestoreFileDialogState restore;
  const QString programFolder = QCoreApplication::applicationDirPath();
  const QString folderUrl = QUrl::fromLocalFile(programFolder).toString();
  const QVariantMap seeded{
      {QStringLiteral("history"),
       QStringList{folderUrl, QUrl::fromLocalFile(QDir::rootPath()).toString()}},
      {QStringLiteral("shortcuts"), QStringList{folderUrl}},
      {QStringLiteral("lastVisited"), folderUrl},
      {QStringLiteral("viewMode"), QStringLiteral("List")},
      {QStringLiteral("sidebarWidth"), 91},
      {QStringLiteral("qtVersion"), QStringLiteral("0.0.0")},
  };
  SetFileDialogState(seeded);
  const QStringList before = RegistryState();
  QVERIFY2(before.contains(
               QStringLiteral("OrganizationDefaults/FileDialog/shortcuts=[%1]").arg(folderUrl)),
           qPrintable(before.join(QLatin1Char('\n'))));
  {
    // Qt's own dialog, left to itself, changes that state when it closes.
    QFileDialog bare;
    bare.setOption(QFileDialog::DontUseNativeDialog, true);
    QVERIFY(bare.history().contains(programFolder));  // it read the seeded state
    bare.setDirectory(QDir::tempPath());
  }
  QVERIFY(RegistryState() != before);
  QCOMPARE(FileDialogState().value(QStringLiteral("qtVersion")).toString(),
           QStringLiteral(QT_VERSION_STR));
  SetFileDialogState(seeded);
  QCOMPARE(RegistryState(), before);
  QStringList history;
  const auto opened = WhenModalOpens([&history](QDialog& qt) {
    auto* files = qobject_cast<QFileDialog*>(&qt);
    QVERIFY(files != nullptr);
    history = files->history();
    files->setDirectory(QDir::tempPath());
  });
#else
  const auto opened = WhenModalOpens([](QDialog& qt) {
    auto* files = qobject_cast<QFileDialog*>(&qt);
    QVERIFY(files != nullptr);
    files->setDirectory(QDir::tempPath());
  });
#endif
  QVERIFY(!dialog->Run(seam, &form).has_value());
  QVERIFY2(*opened, "the file dialog never opened");
  // Qt's file dialog writes QtProject.conf when it closes; nothing may reach
  // the configuration or home folder.
  QStringList folders{config};
#ifdef Q_OS_WIN
  // The program's dialog read the same state, and left it as it found it.
  QVERIFY2(history.contains(programFolder), qPrintable(history.join(QLatin1Char(' '))));
  QCOMPARE(RegistryState(), before);
  // Wine hands HOME to no Windows program, and a Windows user's settings
  // live in the registry or under the roaming application data.
  if (!home.isEmpty()) folders.append(home);
  const QString roaming = qEnvironmentVariable("APPDATA");
  QVERIFY(!roaming.isEmpty());
  QVERIFY(!QFileInfo::exists(roaming + QStringLiteral("/QtProject.ini")));
  QVERIFY(!QFileInfo::exists(roaming + QStringLiteral("/QtProject/QtProject.ini")));
#else
  QVERIFY(!home.isEmpty());
  folders.append(home);
#endif
  for (const QString& folder : folders) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList written;
    while (it.hasNext()) written.append(it.next());
    QVERIFY2(written.isEmpty(), qPrintable(written.join(QLatin1Char(' '))));
  }
}

// A task done within a second shows nothing. One that takes longer shows
// the dialog, whether its next step comes after the second or the event
// loop runs meanwhile (a dialog over the task, say), and Cancel tells the
// task to stop.
void UiSeamTest::progressShowsOnlyForTasksOverASecond() {
  QWidget owner;
  owner.show();
  QtUiSeam seam;
  const auto start = [&] {
    return seam.StartProgress(&owner, QStringLiteral("Saving the animation..."));
  };
  const auto dialogOf = [&owner] {
    return owner.findChild<QProgressDialog*>(QStringLiteral("ProgressDialog"));
  };

  // Quick: halfway, then done. Only a try that took under a second as a
  // whole can show that nothing showed; a machine too busy for one is
  // tried again, and a run where no try was quick has checked nothing.
  bool quickChecked = false;
  for (int tries = 0; tries < 20 && !quickChecked; ++tries) {
    QElapsedTimer took;
    took.start();
    const std::unique_ptr<ProgressReport> progress = start();
    QVERIFY(dialogOf() != nullptr);
    QVERIFY(progress->Step(5, 10));
    QVERIFY(progress->Step(10, 10));
    const bool shown = dialogOf()->isVisible();
    if (took.elapsed() < 1000) {
      QVERIFY2(!shown, "a task done within a second showed its progress");
      quickChecked = true;
    }
  }
  QVERIFY2(quickChecked, "no try was done within a second");
  QCOMPARE(dialogOf(), nullptr);  // gone with its task

  {
    // The next step comes after more than a second.
    const std::unique_ptr<ProgressReport> progress = start();
    QVERIFY(progress->Step(1, 10));
    QTest::qSleep(1100);
    QVERIFY(progress->Step(2, 10));
    QVERIFY(dialogOf()->isVisible());
  }
  {
    // No step for a while, the event loop running: it shows by itself.
    const std::unique_ptr<ProgressReport> progress = start();
    QVERIFY(progress->Step(1, 10));
    QProgressDialog* dialog = dialogOf();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 30000);
    QCOMPARE(dialog->labelText(), QStringLiteral("Saving the animation..."));
    auto* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel != nullptr);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QVERIFY(cancel->isVisible());
    QVERIFY(progress->Step(2, 10));
    cancel->click();
    QVERIFY(!progress->Step(3, 10));
  }
}

}  // namespace dyeloom::app

QTEST_MAIN(dyeloom::app::UiSeamTest)
#include "ui_seam_test.moc"
