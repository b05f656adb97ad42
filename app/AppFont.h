#pragma once
// The window's font: Tahoma 8 pt where it is installed, otherwise the
// system's sans-serif at the same 11-pixel height.
#include <QFont>

namespace dyeloom::app {

QFont WindowFont();

}  // namespace dyeloom::app
