// What screen readers announce: a name for every control that has no
// telling caption of its own, and descriptions of the two pictures that
// follow what they show.
#include <QLineEdit>
#include <QPushButton>

#include "app/AccessibleTexts.h"
#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/QtConvert.h"
#include "app/RemapAreasWindow.h"
#include "app/SheetView.h"
#include "graphics/Bitmap.h"
#include "graphics/HeldPortrait.h"

namespace dyeloom::app {

void TKromoForm::SetAccessibleTexts() {
  for (int field = 1; field <= 6; ++field) {
    const auto i = static_cast<std::size_t>(field - 1);
    CodeField(field)->setAccessibleName(ColorCodeFieldName(field));
    // "R" and "L" say nothing aloud: their names and tooltips say what they do.
    randomButtons_[i]->setAccessibleName(RandomButtonName(field));
    randomButtons_[i]->setToolTip(RandomButtonName(field));
    loadButtons_[i]->setAccessibleName(LoadButtonName(field));
    loadButtons_[i]->setToolTip(LoadButtonName(field));
  }
  IMGDisplay->setAccessibleName(QStringLiteral("Preview sheet"));
  OrigPort->setAccessibleName(QStringLiteral("Portrait"));
  connect(IMGDisplay, &SheetView::PictureChanged, this, &TKromoForm::UpdateSheetDescription);
  connect(OrigPort, &PortraitView::PictureChanged, this, &TKromoForm::UpdatePortraitDescription);
  UpdateSheetDescription();
  UpdatePortraitDescription();
}

void TKromoForm::UpdateSheetDescription() {
  const bool has = IMGDisplay->HasPicture();
  UpdateAccessibleDescription(
      IMGDisplay, SheetDescription(has, has ? IMGDisplay->Picture().Width() : 0,
                                   has ? IMGDisplay->Picture().Height() : 0, sheetMiniImages_));
}

void TKromoForm::UpdatePortraitDescription() {
  const bool has = OrigPort->HasPicture();
  const PictureFrames frames = has ? OrigPort->Picture().Frames() : PictureFrames{};
  QString description =
      PortraitDescription(has, has ? OrigPort->Picture().Width() : 0,
                          has ? OrigPort->Picture().Height() : 0, frames.frame, frames.count) +
      (has ? AnimationDescription() : QString());
  // Which of a portrait set's portraits it is.
  if (has && portrait_ && portraitLabels_.size() > 1) {
    description += QStringLiteral(", %1 portrait, %2 of %3")
                       .arg(FromLocalText(
                           portraitLabels_[static_cast<std::size_t>(portrait_->Portrait() - 1)]))
                       .arg(portrait_->Portrait())
                       .arg(portraitLabels_.size());
  }
  // How the last reload went is said last, and shown as the tooltip.
  if (!reloadNote_.isEmpty()) description += QStringLiteral(". ") + reloadNote_;
  OrigPort->setToolTip(reloadNote_);
  UpdateAccessibleDescription(OrigPort, description);
  // An open Remap Areas window names the portrait as the panel does.
  if (has && remapAreasWindow_)
    remapAreasWindow_->ShowPortraitText(OrigPort->accessibleDescription());
}

}  // namespace dyeloom::app
