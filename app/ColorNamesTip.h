#pragma once
// The colour names a field's code decodes to, one line per category
// ("Fur: FUR SEA BLUE"), for the colour code fields' tooltips. The names are
// the ones recolouring uses: a text without the leading "t" or "w" reads as
// the default code, and an index without a colour name falls back to index 0.
// A "w" code adds two lines, Wings and Accent.
#include <QString>

namespace dyeloom {
class TQuarnINIv2;
}

namespace dyeloom::app {

// Empty for an empty field, which then has no tooltip.
QString ColorNamesTip(const TQuarnINIv2& tables, const QString& fieldText);

}  // namespace dyeloom::app
