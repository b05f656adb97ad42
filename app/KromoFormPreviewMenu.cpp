// The preview's context menu: copy the sheet to the clipboard, or save it.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>

#include "app/KromoForm.h"
#include "app/SheetView.h"

namespace dyeloom::app {

void TKromoForm::CreatePreviewMenu() {
  CopyPreview1 = new QAction(QStringLiteral("Copy Preview"), IMGDisplay);
  CopyPreview1->setObjectName(QStringLiteral("CopyPreview1"));
  // Only while the preview has the focus: elsewhere Ctrl+C copies text.
  CopyPreview1->setShortcut(QKeySequence::Copy);
  CopyPreview1->setShortcutContext(Qt::WidgetShortcut);
  connect(CopyPreview1, &QAction::triggered, this, [this] { Run([this] { CopyPreview(); }); });

  SavePreview2 = new QAction(QStringLiteral("Save Preview..."), IMGDisplay);
  SavePreview2->setObjectName(QStringLiteral("SavePreview2"));
  connect(SavePreview2, &QAction::triggered, this, &TKromoForm::SaveBtnClick);

  IMGDisplay->addAction(CopyPreview1);
  IMGDisplay->addAction(SavePreview2);
  IMGDisplay->setContextMenuPolicy(Qt::ActionsContextMenu);

  const auto followSheet = [this] {
    CopyPreview1->setEnabled(IMGDisplay->HasPicture());
    SavePreview2->setEnabled(IMGDisplay->HasPicture());
  };
  connect(IMGDisplay, &SheetView::PictureChanged, this, followSheet);
  followSheet();
}

void TKromoForm::CopyPreview() {
  if (!IMGDisplay->HasPicture()) return;
  // The sheet's own pixels, as Save Preview writes them to a BMP file.
  QGuiApplication::clipboard()->setImage(IMGDisplay->ShownImage());
}

}  // namespace dyeloom::app
