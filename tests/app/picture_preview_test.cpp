// The preview pane of the portrait dialog: it shows what Load Port would
// load, and nothing at all for a file it cannot read.
#include <QFileDialog>
#include <QListView>
#include <QTest>

#include "app/PicturePreviewPane.h"
#include "graphics/ImageWriters.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempDir.h"

using namespace dyeloom;

namespace {
// Looks only at the direct children of the view's root index, comparing the text of column 0. With
// no match it returns an invalid index, so a caller can poll while the model is still filling.
QModelIndex FindRow(const QListView& view, const QString& name) {
  const QAbstractItemModel* model = view.model();
  for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
    const QModelIndex index = model->index(row, 0, view.rootIndex());
    if (index.data().toString() == name) return index;
  }
  return {};
}
}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies rows to
// the slot it is named after, which then runs once per row with a new pane and folder.
class PicturePreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void showsReadablePictures_data();
  void showsReadablePictures();
  void showsNothingForUnreadableFiles_data();
  void showsNothingForUnreadableFiles();
  void followsTheDialogsSelection();
};

void PicturePreviewTest::showsReadablePictures_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("size");
  // Neither picture is square, so a swapped width and height would fail the size comparison.
  const std::string bmp = WriteBmp(test::MakeIndexedBitmap(95, 90));
  const std::string png = test::EncodePng(test::MakeTrueColorBitmap(300, 40, true));
  QTest::newRow("8-bit bmp") << "a.bmp" << QByteArray::fromStdString(bmp) << QSize(95, 90);
  QTest::newRow("large png") << "a.png" << QByteArray::fromStdString(png) << QSize(300, 40);
}

void PicturePreviewTest::showsReadablePictures() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, size);
  const test::TempDir dir;
  app::PicturePreviewPane pane;
  pane.ShowFile(QString::fromStdString(dir.Write(name.toStdString(), bytes.toStdString())));
  // Picture() must keep the file's own dimensions: the 300 x 40 PNG has to come back as 300 x 40,
  // not scaled to the pane.
  QCOMPARE(pane.Picture().size(), size);
  pane.resize(pane.sizeHint());
  QVERIFY(!pane.grab().isNull());  // paints without trouble, large or small
}

void PicturePreviewTest::showsNothingForUnreadableFiles_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("unknown extension") << "a.xyz" << QByteArray("data");
  // The PNG signature is complete but no valid chunk follows, so a check of the signature alone
  // would accept this file.
  QTest::newRow("broken png") << "a.png" << QByteArray("\x89PNG\r\n\x1a\nbroken");
  QTest::newRow("jpeg entry without raster") << "a.jpg" << QByteArray("\xFF\xD8\xFF");
}

void PicturePreviewTest::showsNothingForUnreadableFiles() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  const test::TempDir dir;
  app::PicturePreviewPane pane;
  // A readable picture goes in first, so a pane that merely kept its old picture on failure would
  // be caught.
  pane.ShowFile(
      QString::fromStdString(dir.Write("good.bmp", WriteBmp(test::MakeIndexedBitmap(9, 9)))));
  QVERIFY(!pane.Picture().isNull());
  pane.ShowFile(QString::fromStdString(dir.Write(name.toStdString(), bytes.toStdString())));
  QVERIFY(pane.Picture().isNull());
  pane.ShowFile(QString::fromStdString(dir.Path().string()));  // a folder
  QVERIFY(pane.Picture().isNull());
}

void PicturePreviewTest::followsTheDialogsSelection() {
  const test::TempDir dir;
  dir.Write("portrait.bmp", WriteBmp(test::MakeIndexedBitmap(95, 95)));
  QFileDialog dialog;
  // A native dialog has no Qt child widgets, and the list lookup below would then find nothing.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  app::AttachPicturePreview(dialog);
  auto* pane = dialog.findChild<app::PicturePreviewPane*>();
  QVERIFY(pane);
  dialog.setDirectory(QString::fromStdString(dir.Path().string()));
  dialog.show();
  // Click the file in the list, as the user would.
  auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
  QVERIFY(list);
  QModelIndex file;
  // The dialog's file model reads the folder in the background, so the row may be missing at
  // first. Each retry repeats the assignment, leaving the valid index in file.
  QTRY_VERIFY((file = FindRow(*list, QStringLiteral("portrait.bmp"))).isValid());
  list->setCurrentIndex(file);
  QTRY_COMPARE(pane->Picture().size(), QSize(95, 95));
}

QTEST_MAIN(PicturePreviewTest)
#include "picture_preview_test.moc"
