#include "cli/Commands.h"

namespace dyeloom::cli {

void AddInspectCommand(CLI::App&) {}

}  // namespace dyeloom::cli
