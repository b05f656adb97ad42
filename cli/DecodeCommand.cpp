#include "cli/Commands.h"

namespace dyeloom::cli {

void AddDecodeCommand(CLI::App&) {}

}  // namespace dyeloom::cli
