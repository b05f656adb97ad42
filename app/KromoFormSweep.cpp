// Color Sweep: the portrait under every colour of one category, shown in a
// window of its own.
#include <QLineEdit>
#include <QStringList>
#include <optional>
#include <string>
#include <utility>

#include "app/AppTexts.h"
#include "app/KromoForm.h"
#include "app/PortraitView.h"
#include "app/QtConvert.h"
#include "app/SweepWindow.h"
#include "app/UiSeam.h"
#include "preview/Sweep.h"
#include "recolor/ColorCode.h"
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

// The field's text with colour index in the category's place: its other
// characters stay as they are (a short code gets "#", index 0, up to that
// place, as decoding reads it); a text that is no colour code (neither "t"
// nor "w" first) becomes "t##########" first. Places count characters, as
// the code is read, so one outside the basic plane stays whole.
QString WithCategoryColor(const QString& text, int category, int index) {
  std::u32string code = text.toStdU32String();
  if (code.empty() || (code.front() != U't' && code.front() != U'w')) code = U"t##########";
  const std::size_t place = 1 + static_cast<std::size_t>(category);
  if (code.size() <= place) code.resize(place + 1, U'#');
  code[place] = static_cast<unsigned char>(IndexToCodeChar(index));
  return QString::fromStdU32String(code);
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
  const int category = choice->category;
  connect(window, &SweepWindow::UseColorInField, this, [this, category](int field, int index) {
    QLineEdit* edit = CodeField(field);
    edit->setText(WithCategoryColor(edit->text(), category, index));
  });
  window->show();
}

}  // namespace dyeloom::app
