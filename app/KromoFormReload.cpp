// Reloading the portrait: File > Reload Portrait, and the watcher that does
// the same by itself when the portrait's file is saved again elsewhere. The
// portrait of the label shown stays chosen when the file still has one.
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppTexts.h"
#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/PortraitWatcher.h"
#include "app/QtConvert.h"
#include "core/Error.h"
#include "core/FileStamp.h"
#include "graphics/Bitmap.h"
#include "graphics/HeldPortrait.h"
#include "preview/Sheet.h"

namespace dyeloom::app {

namespace {

// The frame chosen before, when the file still has it; else frame 1. A
// chosen frame the file has but cannot show is refused with its message.
std::unique_ptr<Bitmap> FrameToShow(const HeldPortrait& held, int chosen) {
  const HeldPortrait::FrameLoader frames = held.Frames();
  try {
    return frames(chosen);
  } catch (const Error&) {
    if (chosen == 1) throw;
    std::unique_ptr<Bitmap> first;
    try {
      first = frames(1);
    } catch (const Error&) {
      // Frame 1 cannot tell how many frames there are: the chosen
      // frame's own refusal is the one to give.
    }
    if (first && first->Frames().count < chosen) return first;
    throw;
  }
}

}  // namespace

void TKromoForm::CreatePortraitWatcher() {
  portraitWatcher_ = new PortraitWatcher(this);
  // While the user works in another program: whatever happens is said in
  // the Portrait panel, never in a message box.
  connect(portraitWatcher_, &PortraitWatcher::Settled, this, [this] { ReloadPortrait(false); });
}

void TKromoForm::ReloadPortrait1Click() {
  Run([this] {
    if (!portrait_) {
      ShowUserError(texts::kNoPortrait);
      return;
    }
    ReloadPortrait(true);
  });
}

void TKromoForm::ReloadPortrait(bool askedByUser) {
  if (!portrait_) return;
  const std::string fileName = portrait_->FileName();
  const QString name = QFileInfo(FromLocalText(fileName)).fileName();
  // Watched from here on as it stands before this read, whatever the read
  // gives, so the same file is not tried again until it changes again.
  const platform::FileStamp stamp = platform::StampOf(fileName);
  portraitWatcher_->Watch(fileName, stamp);
  int chosen = OrigPort->HasPicture() ? OrigPort->Picture().Frames().frame : 1;
  const std::string label =
      portraitLabels_.empty()
          ? std::string()
          : portraitLabels_[static_cast<std::size_t>(portrait_->Portrait() - 1)];
  std::unique_ptr<Bitmap> picture;
  try {
    auto held = std::make_unique<HeldPortrait>(HeldPortrait::Read(fileName));
    // The portrait of the label shown, when the file still has one; else
    // the first, from its frame 1.
    std::vector<std::string> labels = held->PortraitLabels();
    const auto same = std::find(labels.begin(), labels.end(), label);
    if (same == labels.end()) chosen = 1;
    held->ChoosePortrait(same == labels.end() ? 1 : static_cast<int>(same - labels.begin()) + 1);
    picture = FrameToShow(*held, chosen);
    portrait_ = std::move(held);
    portraitLabels_ = std::move(labels);
  } catch (const std::exception& error) {
    // The picture shown stays, and every frame of the bytes held before.
    QString message = FromLocalText(error.what());
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    SetReloadNote(stamp.exists ? QStringLiteral("%1 is refused: %2").arg(name, message)
                               : QStringLiteral("%1 was deleted or moved").arg(name));
    if (askedByUser) throw;
    return;
  }
  reloadNote_ = QStringLiteral("Reloaded %1").arg(name);
  quietReload_ = !askedByUser;
  try {
    ShowPortrait(std::move(picture));
  } catch (...) {
    quietReload_ = false;
    throw;
  }
  quietReload_ = false;
  if (!shownSheet_) return;
  // The codes and choices in the window may have changed since the sheet
  // was made: the sheet is made again from what it was made from.
  try {
    ShowSheet(SheetRequest(*shownSheet_), shownSheetWatermark_);
  } catch (const std::exception&) {
    // A custom watermark gone, say: the user hears of it on Process, or
    // here when the reload was asked for.
    if (askedByUser) throw;
  }
}

void TKromoForm::SetReloadNote(const QString& note) {
  reloadNote_ = note;
  UpdatePortraitDescription();
}

}  // namespace dyeloom::app
