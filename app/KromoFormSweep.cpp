// Color Sweep: the portrait under every colour of one category, shown in a
// window of its own.
#include <QStringList>
#include <optional>
#include <utility>

#include "app/AppTexts.h"
#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/QtConvert.h"
#include "app/SweepWindow.h"
#include "app/UiSeam.h"
#include "preview/Sweep.h"
#include "recolor/Recolor.h"

namespace dyeloom::app {

namespace {
// "Hair 12: HAIR GREEN", one per view in view order.
QStringList SweepViewNames(const TQuarnINIv2& tables, int category) {
  const std::string_view categoryName = kCategoryNames[static_cast<std::size_t>(category)];
  QStringList names;
  for (int index = 0; index < SweepColorCount(tables, category); ++index) {
    names << QStringLiteral("%1 %2: %3")
                 .arg(TableText(categoryName))
                 .arg(index)
                 .arg(TableText(ResolveColorName(tables, categoryName, index)));
  }
  return names;
}
}  // namespace

void TKromoForm::ColorSweep1Click() {
  Run([this] { ColorSweep(); });
}

void TKromoForm::ColorSweep() {
  if (!OrigPort->HasPicture()) {
    ShowUserError(texts::kNoPortrait);
    return;
  }
  const std::optional<SweepChoice> choice = seam_.ChooseSweep(this, lastSweep_);
  if (!choice) return;
  lastSweep_ = *choice;
  // Refuses a category outside the ten before anything is shown.
  Surface32 sheet = ComposeSweep(*FColorTables, OrigPort->Picture(), choice->category,
                                 FieldTextToBytes(choice->baseCode));
  const QString categoryName =
      TableText(kCategoryNames[static_cast<std::size_t>(choice->category)]);
  auto* window = new SweepWindow(std::move(sheet), categoryName,
                                 SweepViewNames(*FColorTables, choice->category), seam_,
                                 *SweepSaveDialog, this);
  window->show();
}

}  // namespace dyeloom::app
