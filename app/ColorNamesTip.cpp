/*
 * Turns a colour code field's text into tooltip lines by decoding it to indices and looking up a
 * name for each.
 */
#include "app/ColorNamesTip.h"

#include <QStringList>

#include "app/QtConvert.h"
#include "recolor/ColorCode.h"
#include "recolor/Recolor.h"

namespace dyeloom::app {

QString ColorNamesTip(const TQuarnINIv2& tables, const QString& fieldText) {
  if (fieldText.isEmpty()) return {};
  const std::string code = FieldTextToBytes(fieldText);
  const auto indices = CodeColorIndices(code);
  // A "w" code adds Wings and Accent, named by Fur's and Vest's colours.
  const std::size_t count = IsWCode(code) ? kColorNames.size() : kCategoryNames.size();
  // One position p reads kColorNames, kColorCategory and indices, so the three must keep the same
  // order. The label comes from the colour, the table from its category.
  QStringList lines;
  for (std::size_t p = 0; p < count; ++p) {
    const std::string name =
        ResolveColorName(tables, kCategoryNames[kColorCategory[p]], indices[p]);
    lines << TableText(kColorNames[p]) + QStringLiteral(": ") + TableText(name);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace dyeloom::app
