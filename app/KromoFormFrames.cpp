// The portrait in the Portrait panel and Options > Frame: the frames of an
// animated FOX5 portrait, one shown (and processed) at a time.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <string>
#include <utility>

#include "app/AppTexts.h"
#include "app/ErrorReport.h"
#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/PortraitWatcher.h"
#include "app/QtConvert.h"
#include "graphics/Bitmap.h"
#include "graphics/HeldPortrait.h"
#include "graphics/PortraitRules.h"
#include "preview/Sheet.h"

namespace dyeloom::app {

namespace {

// An 8-bit portrait shows its own indices and palette; a 32-bit frame shows
// as the sheet would show it unrecoloured: in its own shades, over black.
QImage ShownImage(const TQuarnINIv2& tables, const Bitmap& picture) {
  if (picture.Format() == PixelFormat::Bpp8) return BitmapToQImage(picture);
  return SurfaceToQImage(PortraitPreview(tables, picture));
}

}  // namespace

void TKromoForm::CreateFrameMenu(QMenu* options) {
  Frame1 = options->addMenu(QStringLiteral("Frame"));
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->menuAction()->setObjectName(QStringLiteral("Frame1"));
  FrameGroup = new QActionGroup(this);
  FrameGroup->setObjectName(QStringLiteral("FrameGroup"));
  FrameGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  UpdateFrameMenu();
}

void TKromoForm::ShowPortrait(std::unique_ptr<Bitmap> picture) {
  // A portrait newly read (loaded, or reloaded from its file) plays its own
  // animation from the start as it shows; another frame of it changes
  // nothing there. One whose frames cannot all be shown stays still, and
  // says why.
  const bool newlyRead = portrait_.get() != animationSource_;
  QString animationRefusal;
  if (newlyRead) {
    animationSource_ = portrait_.get();
    PrepareAnimation(*picture, &animationRefusal);
  }
  QImage shown = ShownImage(*FColorTables, *picture);
  OrigPort->SetPicture(std::move(picture), std::move(shown));
  UpdateFrameMenu();
  if (!newlyRead) return;
  RunCommand(seam_, this, [this] { ShowDueState(); });
  if (animationRefusal.isEmpty()) return;
  if (quietReload_) {
    animationRefusal.replace(QLatin1Char('\n'), QLatin1Char(' '));
    SetReloadNote(reloadNote_ + QStringLiteral(", its animation is refused: ") + animationRefusal);
    return;
  }
  ShowErrorReport(seam_, this, animationRefusal);
}

void TKromoForm::ClearPortrait() {
  ForgetAnimation();
  animationSource_ = nullptr;
  portrait_.reset();
  portraitWatcher_->Stop();
  reloadNote_.clear();
  OrigPort->Clear();
  UpdateFrameMenu();
}

void TKromoForm::UpdateFrameMenu() {
  for (QAction* item : FrameGroup->actions()) {
    FrameGroup->removeAction(item);
    Frame1->removeAction(item);
    item->deleteLater();
  }
  const PictureFrames frames =
      OrigPort->HasPicture() ? OrigPort->Picture().Frames() : PictureFrames{false, 1, 0, nullptr};
  const int count = frames.count;
  const int current = frames.frame;
  for (int frame = 1; frame <= count; ++frame) {
    QAction* item = Frame1->addAction(QString::number(frame));
    item->setObjectName(QStringLiteral("FrameItem%1").arg(frame));
    item->setCheckable(true);
    item->setChecked(frame == current);
    FrameGroup->addAction(item);
    connect(item, &QAction::triggered, this, [this, frame] { FrameClick(frame); });
  }
  Frame1->setEnabled(count > 1);
}

void TKromoForm::FrameClick(int frame) {
  Run([this, frame] { ChooseFrame(frame); });
  // Whatever happened, the marks show the frame in the panel.
  UpdateFrameMenu();
}

void TKromoForm::ChooseFrame(int frame) {
  if (!portrait_ || !OrigPort->HasPicture()) return;
  // Any frame chosen, the one checked too, stops the animation and shows
  // as a still.
  StopAnimation();
  if (OrigPort->Picture().Frames().frame == frame) {
    if (shownEntry_ != -1) {
      shownEntry_ = -1;
      OrigPort->SetShownImage(ShownImage(*FColorTables, OrigPort->Picture()));
    }
    return;
  }
  // The frame is decoded from the bytes Load Port read, as Load Port decoded
  // frame 1, and nothing but that frame. One that cannot be shown (damaged,
  // of another size or depth) is refused with its message by the error
  // report or here, and the frame shown before stays.
  PortraitLoad load = portrait_->Load(frame);
  if (!load.refusal.empty()) {
    ShowUserError(std::string(load.refusal).c_str());
    return;
  }
  shownEntry_ = -1;
  ShowPortrait(std::move(load.picture));
}

}  // namespace dyeloom::app
