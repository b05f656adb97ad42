#include "cli/Commands.h"

namespace dyeloom::cli {

void AddRenderCommand(CLI::App&) {}

}  // namespace dyeloom::cli
