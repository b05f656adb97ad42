// Load Port, Process, Save Preview and the watermark choice.
#include <QAction>
#include <QLineEdit>
#include <algorithm>
#include <memory>
#include <optional>

#include "app/AppTexts.h"
#include "app/FileDialog.h"
#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/QtConvert.h"
#include "app/SheetView.h"
#include "graphics/Bitmap.h"
#include "graphics/PictureRegistry.h"
#include "graphics/PortraitRules.h"
#include "preview/PreviewFile.h"
#include "preview/Sheet.h"

namespace dyeloom::app {

namespace {
constexpr int kMinPortraitSide = 89;
constexpr int kMaxPortraitSide = 101;

bool PortraitSizeFits(const Bitmap& picture) {
  // A picture that is no raster bitmap (a JPEG, say) counts as 0 x 0.
  const bool raster = picture.Format() != PixelFormat::None;
  const int width = raster ? picture.Width() : 0;
  const int height = raster ? picture.Height() : 0;
  return width >= kMinPortraitSide && width <= kMaxPortraitSide && height >= kMinPortraitSide &&
         height <= kMaxPortraitSide;
}
}  // namespace

void TKromoForm::LoadPortBtnClick() {
  Run([this] { LoadPortrait(); });
}

void TKromoForm::LoadPortrait() {
  const std::optional<QString> chosen = OpenPictureDialog1->Run(seam_, this);
  if (!chosen) return;
  LoadPortraitFile(*chosen);
}

void TKromoForm::LoadPortraitFile(const QString& fileName) {
  // A file that cannot be read leaves the previous portrait in place.
  std::unique_ptr<Bitmap> picture =
      PictureRegistry::Instance().LoadFromFile(ToLocalFileName(fileName));
  if (!picture) picture = std::make_unique<Bitmap>();
  // The size test comes first; a refused picture leaves no portrait at all,
  // and the view is empty before the message shows.
  if (!PortraitSizeFits(*picture)) {
    ClearPortrait();
    ShowUserError(texts::kWrongSize);
    return;
  }
  // 8-bit indexed, or a 32-bit FOX5 frame.
  if (!PortraitRefusal(*picture).empty()) {
    ClearPortrait();
    ShowUserError(texts::kWrongDepth);
    return;
  }
  ShowPortrait(std::move(picture));
}

void TKromoForm::ProcessBtnClick() {
  Run([this] { Process(); });
}

SheetRequest TKromoForm::GatherSheetRequest() const {
  SheetRequest request;
  for (int field = 1; field <= 6; ++field) {
    request.codes[static_cast<std::size_t>(field - 1)] = FieldTextToBytes(CodeField(field)->text());
  }
  request.largeRemap = 0;  // None1
  for (std::size_t i = 0; i < remapChoices_.size(); ++i) {
    if (remapChoices_[i]->isChecked()) request.largeRemap = static_cast<int>(i) + 1;
  }
  request.watermarkMinis = WatermarkMiniImages1->isChecked();
  return request;
}

void TKromoForm::Process() {
  if (!OrigPort->HasPicture()) {
    ShowUserError(texts::kNoPortrait);
    return;
  }
  ShowNewSheet();
}

void TKromoForm::ShowNewSheet() {
  // The watermark is read on every run, so a changed or vanished custom
  // file shows at once. The view changes only when the sheet is complete.
  const Surface32 watermark = LoadWatermark(ToLocalFileName(FWatermarkFile));
  const SheetRequest request = GatherSheetRequest();
  Surface32 sheet = ComposeSheet(*FColorTables, OrigPort->Picture(), request, watermark);
  sheetMiniImages_ = static_cast<int>(std::count_if(request.codes.begin(), request.codes.end(),
                                                    [](auto& c) { return !c.empty(); }));
  IMGDisplay->SetPicture(std::move(sheet));
}

void TKromoForm::SaveBtnClick() {
  Run([this] { SavePreview(); });
}

void TKromoForm::SavePreview() {
  if (!IMGDisplay->HasPicture()) {
    ShowUserError(texts::kNothingToSave);
    return;
  }
  const std::optional<QString> chosen = SaveDialog1->Run(seam_, this);
  if (!chosen) return;
  SavePreviewFile(IMGDisplay->Picture(), ToLocalFileName(*chosen));
}

void TKromoForm::LoadCustom1Click() {
  // The click must not change the mark: it shows whether a custom file is set.
  LoadCustom1->setChecked(!FWatermarkFile.isEmpty());
  Run([this] { LoadCustomWatermark(); });
}

void TKromoForm::LoadCustomWatermark() {
  const std::optional<QString> chosen = OpenDialog2->Run(seam_, this);
  if (!chosen) return;
  // Not opened here: every Process reads it.
  LoadCustom1->setChecked(true);
  FWatermarkFile = *chosen;
}

void TKromoForm::ResettoDefault1Click() {
  Run([this] {
    FWatermarkFile.clear();
    LoadCustom1->setChecked(false);
  });
}

}  // namespace dyeloom::app
