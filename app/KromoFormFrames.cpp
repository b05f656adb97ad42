// The portrait in the Portrait panel, Options > Portrait and Options > Frame:
// the portraits of a FOX5 portrait set and the frames of an animated one,
// one shown (and processed) at a time.
#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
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
#include "graphics/PortraitChoice.h"
#include "graphics/PortraitRules.h"
#include "preview/Sheet.h"

namespace dyeloom::app {

namespace {

// An 8-bit portrait shows its own indices and palette; a 32-bit frame shows
// as the sheet would show it unrecoloured: in its own shades, over black;
// an empty frame shows black.
QImage ShownImage(const TQuarnINIv2& tables, const Bitmap& picture) {
  if (picture.Format() == PixelFormat::Bpp8 && !picture.Frames().empty) {
    return BitmapToQImage(picture);
  }
  return SurfaceToQImage(PortraitPreview(tables, picture));
}

}  // namespace

void TKromoForm::CreateFrameMenu(QMenu* options) {
  Portrait1 = options->addMenu(QStringLiteral("Portrait"));
  Portrait1->setObjectName(QStringLiteral("Portrait1"));
  Portrait1->menuAction()->setObjectName(QStringLiteral("Portrait1"));
  PortraitGroup = new QActionGroup(this);
  PortraitGroup->setObjectName(QStringLiteral("PortraitGroup"));
  PortraitGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  UpdatePortraitMenu();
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
  UpdatePortraitMenu();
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
  portraitLabels_.clear();
  portraitWatcher_->Stop();
  reloadNote_.clear();
  OrigPort->Clear();
  UpdatePortraitMenu();
  UpdateFrameMenu();
}

std::vector<std::string> TKromoForm::ListPortraits(HeldPortrait& held) const {
  std::vector<std::string> labels = held.PortraitLabels();
  held.ChoosePortrait(PortraitForCode(labels, FieldTextToBytes(CodeField(1)->text())));
  return labels;
}

void TKromoForm::UpdatePortraitMenu() {
  for (QAction* item : PortraitGroup->actions()) {
    PortraitGroup->removeAction(item);
    Portrait1->removeAction(item);
    item->deleteLater();
  }
  const bool shown = portrait_ && OrigPort->HasPicture();
  const int current = shown ? portrait_->Portrait() : 0;
  const auto count = shown ? static_cast<int>(portraitLabels_.size()) : 0;
  for (int portrait = 1; portrait <= count; ++portrait) {
    QAction* item = Portrait1->addAction(
        FromLocalText(portraitLabels_[static_cast<std::size_t>(portrait - 1)]));
    item->setObjectName(QStringLiteral("PortraitItem%1").arg(portrait));
    item->setCheckable(true);
    item->setChecked(portrait == current);
    PortraitGroup->addAction(item);
    connect(item, &QAction::triggered, this, [this, portrait] { PortraitClick(portrait); });
  }
  Portrait1->setEnabled(count > 1);
}

void TKromoForm::PortraitClick(int portrait) {
  Run([this, portrait] { ChoosePortrait(portrait); });
  // Whatever happened, the marks show the portrait in the panel.
  UpdatePortraitMenu();
}

void TKromoForm::ChoosePortrait(int portrait) {
  if (!portrait_ || !OrigPort->HasPicture() || portrait == portrait_->Portrait()) return;
  // Frame 1 of the portrait chosen, decoded from the bytes Load Port read,
  // with Load Port's checks; one that cannot be shown is refused with its
  // message, and the portrait shown before stays.
  const int before = portrait_->Portrait();
  portrait_->ChoosePortrait(portrait);
  PortraitLoad load;
  try {
    load = portrait_->Load(1);
  } catch (...) {
    portrait_->ChoosePortrait(before);
    throw;
  }
  if (!load.refusal.empty()) {
    portrait_->ChoosePortrait(before);
    ShowUserError(std::string(load.refusal).c_str());
    return;
  }
  // Another portrait plays its own animation, as after loading.
  StopAnimation();
  animationSource_ = nullptr;
  shownEntry_ = -1;
  ShowPortrait(std::move(load.picture));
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
  ShowStillFrame(frame);
}

}  // namespace dyeloom::app
