// Filling the colour code fields: random codes and character files; the
// colour names a field's code selects, shown as its tooltip.
#include <QLineEdit>
#include <optional>
#include <string>
#include <string_view>

#include "app/AccessibleTexts.h"
#include "app/ColorNamesTip.h"
#include "app/FileDialog.h"
#include "app/KromoForm.h"
#include "app/QtConvert.h"

namespace dyeloom::app {

namespace {
// A filled field shows the start of its code, where the "t" and the first
// categories are, rather than scrolling to the end.
void ShowCode(QLineEdit* field, std::string_view code) {
  field->setText(BytesToFieldText(code));
  field->setCursorPosition(0);
}
}  // namespace

void TKromoForm::RandomIntoField(int field) { ShowCode(CodeField(field), RandomColorCode()); }

void TKromoForm::LoadColorsIntoField(int field) {
  const std::optional<QString> chosen = OpenDialog1->Run(seam_, this);
  if (!chosen) return;
  LoadColorsFileIntoField(field, *chosen);
}

void TKromoForm::LoadColorsFileIntoField(int field, const QString& fileName) {
  // Only the Colors value leaves the file: character files also hold the
  // player's password, which is never kept or shown.
  const std::string colors = ReadCharacterColors(fileName);
  ShowCode(CodeField(field), colors);
}

void TKromoForm::UpdateColorNamesTip(QLineEdit* field) {
  // A screen reader reads the same colour names as the description.
  const QString tip = ColorNamesTip(*FColorTables, field->text());
  field->setToolTip(tip);
  UpdateAccessibleDescription(field, tip);
}

void TKromoForm::All1Click() {
  Run([this] {
    for (int field = 1; field <= 6; ++field) RandomIntoField(field);
  });
}

// clang-format off
void TKromoForm::Port11Click() { Run([this] { RandomIntoField(1); }); }
void TKromoForm::Port21Click() { Run([this] { RandomIntoField(2); }); }
void TKromoForm::Port31Click() { Run([this] { RandomIntoField(3); }); }
void TKromoForm::Port41Click() { Run([this] { RandomIntoField(4); }); }
void TKromoForm::Port51Click() { Run([this] { RandomIntoField(5); }); }
void TKromoForm::Port61Click() { Run([this] { RandomIntoField(6); }); }

void TKromoForm::Port12Click() { Run([this] { LoadColorsIntoField(1); }); }
void TKromoForm::Port22Click() { Run([this] { LoadColorsIntoField(2); }); }
void TKromoForm::Port32Click() { Run([this] { LoadColorsIntoField(3); }); }
void TKromoForm::Port42Click() { Run([this] { LoadColorsIntoField(4); }); }
void TKromoForm::Port52Click() { Run([this] { LoadColorsIntoField(5); }); }
void TKromoForm::Port62Click() { Run([this] { LoadColorsIntoField(6); }); }
// clang-format on

}  // namespace dyeloom::app
