// Files dropped onto the window: a picture becomes the portrait, a character
// file fills the colour code field it lands on.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMimeData>

#include "app/FileDrop.h"
#include "app/KromoForm.h"

namespace dyeloom::app {

namespace {
// The window takes pictures only; a character file needs a field to go to.
bool AcceptWindowDrag(QDropEvent& event) {
  if (ClassifyFileDrop(event.mimeData()).kind == DropKind::Portrait) {
    return AcceptDropAsCopy(event);
  }
  event.ignore();
  return false;
}
}  // namespace

void TKromoForm::dragEnterEvent(QDragEnterEvent* event) { AcceptWindowDrag(*event); }

void TKromoForm::dragMoveEvent(QDragMoveEvent* event) { AcceptWindowDrag(*event); }

void TKromoForm::dropEvent(QDropEvent* event) {
  if (!AcceptWindowDrag(*event)) return;
  LoadDroppedPortrait(ClassifyFileDrop(event->mimeData()).fileName);
}

void TKromoForm::LoadDroppedPortrait(const QString& fileName) {
  // The file is loaded once the drop has completed, so that the program it
  // came from is not kept waiting while a message box is open.
  QMetaObject::invokeMethod(
      this, [this, fileName] { Run([&] { LoadPortraitFile(fileName); }); }, Qt::QueuedConnection);
}

bool TKromoForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
    for (int field = 1; field <= 6; ++field) {
      if (watched == CodeField(field)) return HandleFieldDrag(field, event);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TKromoForm::HandleFieldDrag(int field, QEvent* event) {
  // Drag-enter and drag-move events are drop events too.
  auto& drag = static_cast<QDropEvent&>(*event);
  // Text from elsewhere goes into the field as into any line edit; data that
  // names files or web addresses is never pasted into it as text.
  if (!drag.mimeData() || !drag.mimeData()->hasUrls()) return false;
  const FileDrop drop = ClassifyFileDrop(drag.mimeData());
  if (drop.kind == DropKind::None || !AcceptDropAsCopy(drag)) {
    drag.ignore();
    return true;
  }
  if (event->type() != QEvent::Drop) return true;
  // A picture dropped onto a field is meant for the window: it becomes the
  // portrait, as it would anywhere else.
  if (drop.kind == DropKind::Portrait) {
    LoadDroppedPortrait(drop.fileName);
    return true;
  }
  // Loaded after the drop, as a dropped portrait is.
  QMetaObject::invokeMethod(
      this,
      [this, field, fileName = drop.fileName] {
        Run([&] { LoadColorsFileIntoField(field, fileName); });
      },
      Qt::QueuedConnection);
  return true;
}

}  // namespace dyeloom::app
