#include "cli/Commands.h"

namespace dyeloom::cli {

void AddRemapCommand(CLI::App&) {}

}  // namespace dyeloom::cli
