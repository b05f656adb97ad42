#include "app/ColorNamesTip.h"

#include <QStringList>

#include "app/QtConvert.h"
#include "recolor/ColorCode.h"
#include "recolor/Recolor.h"

namespace dyeloom::app {

QString ColorNamesTip(const TQuarnINIv2& tables, const QString& fieldText) {
  if (fieldText.isEmpty()) return {};
  const auto indices = CodeIndices(FieldTextToBytes(fieldText));
  QStringList lines;
  for (std::size_t p = 0; p < kCategoryNames.size(); ++p) {
    const std::string name = ResolveColorName(tables, kCategoryNames[p], indices[p]);
    lines << TableText(kCategoryNames[p]) + QStringLiteral(": ") + TableText(name);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace dyeloom::app
