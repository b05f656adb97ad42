// A portrait's own animation in the window: Options > Animate plays it in
// the Portrait panel and the shown sheet at once, File > Save Animation
// writes the shown sheet's animation as dyeloom-cli animate does.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "app/AnimationClock.h"
#include "app/ErrorReport.h"
#include "app/FileDialog.h"
#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/QtConvert.h"
#include "app/SheetView.h"
#include "app/WindowAnimation.h"
#include "graphics/Bitmap.h"
#include "graphics/HeldPortrait.h"
#include "graphics/PortraitRules.h"
#include "preview/animation/AnimatedSheet.h"
#include "preview/animation/PortraitAnimation.h"

namespace dyeloom::app {

namespace {

// An 8-bit frame alone shows its own indices and palette, as a still
// portrait does; anything else as the sheet's large view shows it unrecoloured
// (an empty frame draws nothing there).
QImage StateImage(const TQuarnINIv2& tables, const LayeredPortrait& layers) {
  const Bitmap* only = nullptr;
  int shown = 0;
  for (const Bitmap* layer : layers.layers) {
    if (layer == nullptr || layer->Frames().empty) continue;
    only = layer;
    ++shown;
  }
  if (shown == 1 && layers.opacity == 255 && only->Format() == PixelFormat::Bpp8) {
    return BitmapToQImage(*only);
  }
  return SurfaceToQImage(PortraitPreview(tables, layers));
}

}  // namespace

LayeredPortrait WindowAnimation::Layers(const animation::State& state) {
  LayeredPortrait layered;
  const auto pictures = portrait.frames.Layers(state);
  std::copy(pictures.begin(), pictures.end(), layered.layers.begin());
  layered.opacity = state.opacity;
  layered.width = width;
  layered.height = height;
  return layered;
}

void TKromoForm::CreateAnimation() {
  // Options > Animate, after Frame.
  auto* options = findChild<QMenu*>(QStringLiteral("Options1"));
  Animate1 = new QAction(QStringLiteral("&Animate"), this);
  Animate1->setObjectName(QStringLiteral("Animate1"));
  Animate1->setCheckable(true);
  QAction* afterFrame = nullptr;
  const QList<QAction*> items = options->actions();
  const qsizetype frame = items.indexOf(Frame1->menuAction());
  if (frame >= 0 && frame + 1 < items.size()) afterFrame = items[frame + 1];
  options->insertAction(afterFrame, Animate1);
  connect(Animate1, &QAction::triggered, this, &TKromoForm::Animate1Click);

  // File > Save Animation..., after Save Preview.
  auto* file = findChild<QMenu*>(QStringLiteral("File1"));
  SaveAnimation1 = new QAction(QStringLiteral("Save &Animation..."), this);
  SaveAnimation1->setObjectName(QStringLiteral("SaveAnimation1"));
  const QList<QAction*> fileItems = file->actions();
  const qsizetype save = fileItems.indexOf(findChild<QAction*>(QStringLiteral("SavePreview1")));
  file->insertAction(save >= 0 && save + 1 < fileItems.size() ? fileItems[save + 1] : nullptr,
                     SaveAnimation1);
  connect(SaveAnimation1, &QAction::triggered, this, &TKromoForm::SaveAnimation1Click);

  SaveAnimationDialog1 = new FileDialog(
      QStringLiteral("SaveAnimationDialog1"), FileDialog::Kind::Save,
      {QStringLiteral("Animated PNG (*.png) (*.png)"), QStringLiteral("GIF (*.gif) (*.gif)")},
      this);
  SaveAnimationDialog1->SetDefaultSuffix(QStringLiteral("png"));

  // One timer, set each time to when the next state is due.
  AnimationTimer = new QTimer(this);
  AnimationTimer->setObjectName(QStringLiteral("AnimationTimer"));
  AnimationTimer->setSingleShot(true);
  AnimationTimer->setTimerType(Qt::PreciseTimer);
  connect(AnimationTimer, &QTimer::timeout, this, &TKromoForm::AnimationTimerTimeout);

  connect(IMGDisplay, &SheetView::PictureChanged, this, &TKromoForm::UpdateAnimationActions);
  UpdateAnimationActions();
}

void TKromoForm::UpdateAnimationActions() {
  Animate1->setEnabled(animation_ != nullptr);
  Animate1->setChecked(animationClock_ != nullptr);
  // Only a sheet that plays the animation shown: one built from a portrait
  // since left (another chosen or loaded) stands still, so there is nothing
  // of it to save until Process builds the sheet again.
  SaveAnimation1->setEnabled(IMGDisplay->HasPicture() && sheetBuild_ && sheetBuild_->animation &&
                             sheetBuild_->animation == animation_);
}

void TKromoForm::PrepareAnimation(const Bitmap& picture, QString* refusal) {
  ForgetAnimation();
  const PictureFrames frames = picture.Frames();
  unplayedOps_ = frames.program ? animation::UnplayedOps(*frames.program) : std::vector<int>();
  // Only FOX5 portraits have a program; their frames are decoded from the
  // bytes Load Port read.
  if (!frames.program || frames.program->empty() || !portrait_) return;
  std::shared_ptr<WindowAnimation> made;
  try {
    made = std::make_shared<WindowAnimation>(WindowAnimation{
        animation::Fox5Animation(std::string(portrait_->Bytes()), portrait_->Portrait()),
        {},
        picture.Width(),
        picture.Height()});
    made->timeline =
        animation::PlayOnePass(made->portrait.Steps(), made->portrait.frames.FrameCount());
    if (made->timeline.entries.size() < 2) return;
    made->portrait.frames.CheckFramesOnScreen(made->timeline);
  } catch (const animation::FrameRefusal& refused) {
    *refusal = QStringLiteral("Frame %1 cannot be shown: %2")
                   .arg(refused.Frame())
                   .arg(FromLocalText(refused.what()));
    return;
  } catch (const std::exception& error) {
    // The frame shown was read; the animation's part of the file was not.
    *refusal = FromLocalText(error.what());
    return;
  }
  const std::vector<int> onScreen = animation::FramesOnScreen(made->timeline);
  if (!onScreen.empty()) {
    const Bitmap& first = made->portrait.frames.Frame(onScreen.front());
    made->width = first.Width();
    made->height = first.Height();
  }
  animation_ = std::move(made);
  // Plays as it loads: the clock starts now, the first state shows with the
  // portrait. A portrait read again while the user had another frame than
  // frame 1 chosen (which stopped it) stays still on that frame, so the
  // menus keep saying what shows and what the tools take.
  if (picture.Frames().frame == 1)
    animationClock_ = std::make_unique<AnimationClock>(seam_.NowMs());
  UpdateAnimationActions();
}

void TKromoForm::ForgetAnimation() {
  AnimationTimer->stop();
  animationClock_.reset();
  animation_.reset();
  shownEntry_ = -1;
  unplayedOps_.clear();
  UpdateAnimationActions();
}

void TKromoForm::Animate1Click(bool play) {
  Run([this, play] {
    if (play) {
      StartAnimation();
    } else {
      StopAnimation();
      RestOnShownState();
    }
  });
  UpdateAnimationActions();
}

void TKromoForm::StartAnimation() {
  if (!animation_) return;
  // From the start, as after loading: frame 1 checked, and the tools take
  // frame 1 while it plays.
  if (OrigPort->HasPicture() && OrigPort->Picture().Frames().frame != 1 && !ShowStillFrame(1)) {
    return;
  }
  animationClock_ = std::make_unique<AnimationClock>(seam_.NowMs());
  UpdateAnimationActions();
  UpdatePortraitDescription();
  ShowDueState();
}

void TKromoForm::StopAnimation() {
  AnimationTimer->stop();
  if (!animationClock_) return;
  animationClock_.reset();
  UpdateAnimationActions();
  UpdatePortraitDescription();
}

void TKromoForm::RestOnShownState() {
  if (!animation_ || shownEntry_ < 0 || !OrigPort->HasPicture()) return;
  const animation::State& state =
      animation_->timeline.entries[static_cast<std::size_t>(shownEntry_)].state;
  // A faded frame, two frames at once or none are no frame of the portrait:
  // the picture shown stays, and so does the frame checked.
  int alone = animation::kNoFrame;
  int layers = 0;
  for (const int frame : state.layers) {
    if (frame == animation::kNoFrame) continue;
    alone = frame;
    ++layers;
  }
  if (layers != 1 || state.opacity != 255) return;
  const int frame = alone + 1;
  if (OrigPort->Picture().Frames().frame == frame) return;  // already the one checked
  ShowStillFrame(frame);
}

bool TKromoForm::ShowStillFrame(int frame) {
  if (!portrait_) return false;
  // Decoded from the bytes Load Port read, as Options > Frame does.
  PortraitLoad load = portrait_->Load(frame);
  if (!load.refusal.empty()) {
    ShowUserError(std::string(load.refusal).c_str());
    return false;
  }
  shownEntry_ = -1;
  ShowPortrait(std::move(load.picture));
  return true;
}

void TKromoForm::AnimationTimerTimeout() {
  Run([this] { ShowDueState(); });
}

void TKromoForm::ShowDueState() {
  if (!animation_ || !animationClock_) return;
  const std::int64_t now = seam_.NowMs();
  const AnimationClock::Due due = animationClock_->At(animation_->timeline, now);
  try {
    ShowState(due.entry);
  } catch (...) {
    // A frame that showed when the animation was checked no longer does
    // (memory ran out, say): the animation stops where it is.
    StopAnimation();
    throw;
  }
  if (due.next) {
    const std::int64_t wait =
        std::clamp<std::int64_t>(*due.next - now, 0, std::numeric_limits<int>::max());
    AnimationTimer->start(static_cast<int>(wait));
  }
}

void TKromoForm::ShowState(std::size_t entry) {
  const auto& entries = animation_->timeline.entries;
  if (shownEntry_ >= 0 &&
      entries[static_cast<std::size_t>(shownEntry_)].state == entries[entry].state) {
    shownEntry_ = static_cast<std::ptrdiff_t>(entry);
    return;
  }
  // Both views change together: everything is composed before either shows.
  const LayeredPortrait layers = animation_->Layers(entries[entry].state);
  QImage panel = StateImage(*FColorTables, layers);
  std::optional<Surface32> sheet;
  if (IMGDisplay->HasPicture() && sheetBuild_ && sheetBuild_->animation == animation_) {
    sheet = ComposeSheet(*FColorTables, layers, sheetBuild_->request, sheetBuild_->watermark);
  }
  shownEntry_ = static_cast<std::ptrdiff_t>(entry);
  OrigPort->ShowMoment(std::move(panel));
  if (sheet) IMGDisplay->ShowMoment(std::move(*sheet));
}

Surface32 TKromoForm::ComposeShownSheet(const SheetRequest& request, const Surface32& watermark) {
  auto build = std::make_unique<SheetBuild>(SheetBuild{request, watermark, animation_});
  Surface32 sheet =
      animation_ && shownEntry_ >= 0
          ? ComposeSheet(
                *FColorTables,
                animation_->Layers(
                    animation_->timeline.entries[static_cast<std::size_t>(shownEntry_)].state),
                request, watermark)
          : ComposeSheet(*FColorTables, OrigPort->Picture(), request, watermark);
  sheetBuild_ = std::move(build);
  return sheet;
}

QString TKromoForm::AnimationDescription() const {
  QString text;
  if (animation_) {
    text += animationClock_ ? QStringLiteral(", animated, playing")
                            : QStringLiteral(", animated, stopped");
    if (animation_->timeline.end == animation::PassEnd::Cut) {
      text += QStringLiteral(", cut at %1 ms").arg(animation_->timeline.endTime);
    }
  }
  if (!unplayedOps_.empty()) {
    QStringList ops;
    for (int op : unplayedOps_) ops << QString::number(op);
    text += QStringLiteral(", not played: ops ") + ops.join(QStringLiteral(", "));
  }
  return text;
}

void TKromoForm::SaveAnimation1Click() {
  Run([this] { SaveAnimation(); });
}

void TKromoForm::SaveAnimation() {
  if (!IMGDisplay->HasPicture() || !sheetBuild_ || !sheetBuild_->animation) return;
  // The build of the sheet shown now, whatever happens while the dialog is open.
  const std::unique_ptr<SheetBuild> build = std::make_unique<SheetBuild>(*sheetBuild_);
  const std::optional<QString> chosen = SaveAnimationDialog1->Run(seam_, this);
  if (!chosen) return;
  const std::string fileName = ToLocalFileName(*chosen);
  const std::optional<animation::AnimationFormat> format =
      animation::AnimationFormatOfName(fileName);
  if (!format) {
    ShowUserError("An animation is saved as an animated PNG (.png) or a GIF (.gif).");
    return;
  }
  // The frames are shared with the playing animation: it waits while they
  // are saved, and then shows the state due by then.
  AnimationTimer->stop();
  try {
    const std::unique_ptr<ProgressReport> progress =
        seam_.StartProgress(this, QStringLiteral("Saving the animation..."));
    const animation::AnimationSave save{*FColorTables, build->animation->portrait.frames,
                                        build->animation->timeline, build->request,
                                        build->watermark};
    animation::SaveAnimatedSheet(
        save, fileName, *format,
        [&progress](std::size_t done, std::size_t total) { return progress->Step(done, total); });
  } catch (const animation::SaveCancelled&) {
    // Nothing was written.
  } catch (...) {
    ShowDueState();
    throw;
  }
  ShowDueState();
}

}  // namespace dyeloom::app
