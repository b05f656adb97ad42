#pragma once
// The application's icon, carried inside the program, for the title bars and
// the task bar.
#include <QIcon>

namespace dyeloom::app {

// 64 x 64 and 256 x 256; Qt scales from them to whatever size is asked.
QIcon ApplicationIcon();

}  // namespace dyeloom::app
