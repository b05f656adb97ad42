#include "cli/Commands.h"

namespace dyeloom::cli {

void AddColorsCommand(CLI::App&) {}

}  // namespace dyeloom::cli
