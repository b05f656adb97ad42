/*
 * Derives display names from the filter strings, and runs the dialog by passing itself to the
 * seam.
 */
#include "app/FileDialog.h"

#include <utility>

#include "app/UiSeam.h"

namespace dyeloom::app {

FileDialog::FileDialog(const QString& objectName, Kind kind, QStringList nameFilters,
                       QObject* parent)
    : QObject(parent), kind_(kind), nameFilters_(std::move(nameFilters)) {
  setObjectName(objectName);
}

QStringList FileDialog::FilterNames() const {
  QStringList names;
  for (const QString& filter : nameFilters_) {
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    // "Pictures (*.png)" has open = 9, and the first 9 characters trimmed give "Pictures". A
    // filter that starts with its parenthesis has open = 0 and is kept whole.
    names.append(open > 0 && filter.endsWith(QLatin1Char(')')) ? filter.left(open).trimmed()
                                                               : filter);
  }
  return names;
}

std::optional<QString> FileDialog::Run(UiSeam& seam, QWidget* owner) {
  std::optional<QString> chosen = seam.RunFileDialog(owner, *this);
  // Without a choice the earlier name stays.
  if (chosen) lastFileName_ = *chosen;
  return chosen;
}

}  // namespace dyeloom::app
