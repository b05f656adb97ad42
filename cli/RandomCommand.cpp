#include "cli/Commands.h"

namespace dyeloom::cli {

void AddRandomCommand(CLI::App&) {}

}  // namespace dyeloom::cli
