/*
 * Decides from the URL list and the file name what a drop would do, without reading the file's
 * contents, and separately settles the drop action.
 */
#include "app/FileDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QList>
#include <QMimeData>
#include <QUrl>

#include "app/QtConvert.h"
#include "graphics/PictureRegistry.h"

namespace dyeloom::app {

namespace {
bool IsCharacterFileName(const QString& fileName) {
  return fileName.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive);
}

bool HasPictureReader(const QString& fileName) {
  const std::string extension = PictureExtension(ToLocalFileName(fileName));
  // A name without an extension is refused before the registry is asked.
  return !extension.empty() && PictureRegistry::Instance().Find(extension) != nullptr;
}
}  // namespace

FileDrop ClassifyFileDrop(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  const QString fileName = urls.front().toLocalFile();
  // A folder can be named like a picture, so it is ruled out before the extension is tested.
  if (fileName.isEmpty() || QFileInfo(fileName).isDir()) return {};
  // Tested first, so an ".ini" name never depends on the picture registry.
  if (IsCharacterFileName(fileName)) return {DropKind::CharacterFile, fileName};
  if (HasPictureReader(fileName)) return {DropKind::Portrait, fileName};
  return {};
}

bool AcceptDropAsCopy(QDropEvent& event) {
  if (!(event.possibleActions() & Qt::CopyAction)) {
    event.ignore();
    return false;
  }
  // Set before accepting, since the event may arrive with another action proposed, such as a move.
  event.setDropAction(Qt::CopyAction);
  event.accept();
  return true;
}

}  // namespace dyeloom::app
