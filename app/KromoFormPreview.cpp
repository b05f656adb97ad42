// Load Port, Process, Save Preview and the watermark choice.
#include <QAction>
#include <QLineEdit>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppTexts.h"
#include "app/ErrorReport.h"
#include "app/FileDialog.h"
#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/PortraitWatcher.h"
#include "app/QtConvert.h"
#include "app/SheetView.h"
#include "core/FileStamp.h"
#include "graphics/Bitmap.h"
#include "graphics/HeldPortrait.h"
#include "graphics/PortraitRules.h"
#include "preview/PreviewFile.h"
#include "preview/Sheet.h"

namespace dyeloom::app {

void TKromoForm::LoadPortBtnClick() {
  Run([this] { LoadPortrait(); });
}

void TKromoForm::LoadPortrait() {
  const std::optional<QString> chosen = OpenPictureDialog1->Run(seam_, this);
  if (!chosen) return;
  LoadPortraitFile(*chosen);
}

void TKromoForm::LoadPortraitFile(const QString& fileName) {
  // A file that cannot be read leaves the previous portrait in place. A size
  // outside the portrait range is refused as soon as the file's header gives
  // it; the size test comes before the depth test (8-bit indexed, or a 32-bit
  // FOX5 frame).
  // The file is read once, and its bytes kept for its other frames; it is
  // watched from how it stood before the read.
  const std::string localName = ToLocalFileName(fileName);
  const platform::FileStamp stamp = platform::StampOf(localName);
  auto held = std::make_unique<HeldPortrait>(HeldPortrait::Read(localName));
  std::vector<std::string> labels = ListPortraits(*held);
  PortraitLoad load = held->Load();
  if (!load.refusal.empty()) {
    // A refused picture leaves no portrait at all, and the view is empty
    // before the message shows.
    ClearPortrait();
    ShowUserError(std::string(load.refusal).c_str());
    return;
  }
  portrait_ = std::move(held);
  portraitLabels_ = std::move(labels);
  portraitWatcher_->Watch(localName, stamp);
  reloadNote_.clear();
  ShowPortrait(std::move(load.picture));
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

void TKromoForm::ShowNewSheet() { ShowSheet(GatherSheetRequest(), FWatermarkFile); }

void TKromoForm::ShowSheet(const SheetRequest& request, const QString& watermarkFile) {
  // A custom watermark is read on every run, so a changed or vanished file
  // shows at once; the built-in one is decoded once per run. The view
  // changes only when the sheet is complete.
  const Surface32 custom =
      watermarkFile.isEmpty() ? Surface32() : LoadWatermark(ToLocalFileName(watermarkFile));
  const Surface32& watermark = watermarkFile.isEmpty() ? BuiltInWatermark() : custom;
  Surface32 sheet = ComposeShownSheet(request, watermark);
  sheetMiniImages_ = static_cast<int>(std::count_if(request.codes.begin(), request.codes.end(),
                                                    [](auto& c) { return !c.empty(); }));
  shownSheet_ = std::make_unique<SheetRequest>(request);
  shownSheetWatermark_ = watermarkFile;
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
  // The sheet as shown now: an animation moves on while the dialog is open.
  const Surface32 shown = IMGDisplay->Picture();
  const std::optional<QString> chosen = SaveDialog1->Run(seam_, this);
  if (!chosen) return;
  SavePreviewFile(shown, ToLocalFileName(*chosen));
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
