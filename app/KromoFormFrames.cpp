// The portrait in the Portrait panel and Options > Frame: the frames of an
// animated FOX5 portrait, one shown (and processed) at a time.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <utility>

#include "app/AppTexts.h"
#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/QtConvert.h"
#include "formats/Fox5Graphic.h"
#include "graphics/Bitmap.h"
#include "graphics/PortraitRules.h"
#include "preview/Sheet.h"

namespace dyeloom::app {

namespace {

TFox5Graphic* Frames(Bitmap& picture) { return dynamic_cast<TFox5Graphic*>(&picture); }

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
  QImage shown = ShownImage(*FColorTables, *picture);
  OrigPort->SetPicture(std::move(picture), std::move(shown));
  UpdateFrameMenu();
}

void TKromoForm::ClearPortrait() {
  OrigPort->Clear();
  UpdateFrameMenu();
}

void TKromoForm::UpdateFrameMenu() {
  for (QAction* item : FrameGroup->actions()) {
    FrameGroup->removeAction(item);
    Frame1->removeAction(item);
    item->deleteLater();
  }
  TFox5Graphic* frames = OrigPort->HasPicture() ? Frames(OrigPort->MutablePicture()) : nullptr;
  const int count = frames ? frames->FrameCount() : (OrigPort->HasPicture() ? 1 : 0);
  const int current = frames ? frames->Frame() : 1;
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
  if (!OrigPort->HasPicture()) return;
  TFox5Graphic* frames = Frames(OrigPort->MutablePicture());
  if (!frames || frames->Frame() == frame) return;
  const int previous = frames->Frame();
  // A damaged frame throws and leaves the shown one as it was.
  frames->SelectFrame(frame);
  if (!PortraitRefusal(*frames).empty()) {
    // A frame of another size or depth is no portrait: back to the last one.
    const std::string_view refusal = PortraitRefusal(*frames);
    frames->SelectFrame(previous);
    ShowUserError(std::string(refusal).c_str());
    return;
  }
  OrigPort->SetShownImage(ShownImage(*FColorTables, *frames));
}

}  // namespace dyeloom::app
