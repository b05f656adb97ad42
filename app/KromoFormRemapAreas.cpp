// Remap Areas: which colour group each pixel of the shown portrait and frame
// belongs to, in a window of its own that follows the portrait.
#include "app/AppTexts.h"
#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/RemapAreasWindow.h"
#include "preview/RemapAreas.h"

namespace dyeloom::app {

void TKromoForm::RemapAreas1Click() {
  Run([this] { OpenRemapAreas(); });
}

void TKromoForm::OpenRemapAreas() {
  if (!OrigPort->HasPicture()) {
    ShowUserError(texts::kNoPortrait);
    return;
  }
  if (!remapAreasWindow_) {
    remapAreasWindow_ = new RemapAreasWindow(this);
    // Another portrait, another frame, or none: the window follows. It is
    // deleted when closed, and the connection with it.
    connect(OrigPort, &PortraitView::PictureChanged, remapAreasWindow_,
            [this] { Run([this] { UpdateRemapAreas(); }); });
  }
  UpdateRemapAreas();
  remapAreasWindow_->show();
  remapAreasWindow_->raise();
  remapAreasWindow_->activateWindow();
}

void TKromoForm::UpdateRemapAreas() {
  if (!remapAreasWindow_) return;
  if (!OrigPort->HasPicture()) {
    remapAreasWindow_->ShowNoPortrait();
    return;
  }
  // The Portrait panel's description names the size and frame shown.
  UpdatePortraitDescription();
  remapAreasWindow_->ShowAreas(ComputeRemapAreas(*FColorTables, OrigPort->Picture()),
                               OrigPort->accessibleDescription());
}

}  // namespace dyeloom::app
