#pragma once
// What a drop onto the window would do. Only one local file is ever acted
// on: a picture the registry has a reader for becomes the portrait, a
// character file (".ini", any case) fills a colour code field. Anything else
// (several files, a web address, text, a folder) is refused at drag-enter.
#include <QString>

class QDropEvent;
class QMimeData;

namespace dyeloom::app {

enum class DropKind { None, Portrait, CharacterFile };

struct FileDrop {
  DropKind kind = DropKind::None;
  QString fileName;  // local file name; empty for DropKind::None
};

FileDrop ClassifyFileDrop(const QMimeData* data);

// Takes the drop as a copy: the dropped file is only read, so a move offered
// by a file manager must never be accepted. False when copying is not
// offered; the event is then refused.
bool AcceptDropAsCopy(QDropEvent& event);

}  // namespace dyeloom::app
