// dyeloom-cli: Dyeloom's work from the command line.
// Exit codes: 0 success, 1 refused input or unreadable/unwritable file, 2 usage.
#include <cstdio>
#include <exception>

#include "cli/Commands.h"
#include "core/Error.h"
#include "formats/FoxGraphic.h"

int main(int argc, char** argv) try {
  const dyeloom::FoxGraphicRegistration gameFormats;
  CLI::App app{"Dyeloom: Furcadia portrait preview generator, command-line companion",
               "dyeloom-cli"};
  app.require_subcommand(1);
  dyeloom::cli::AddDecodeCommand(app);
  dyeloom::cli::AddRandomCommand(app);
  dyeloom::cli::AddColorsCommand(app);
  dyeloom::cli::AddInspectCommand(app);
  dyeloom::cli::AddRemapCommand(app);
  dyeloom::cli::AddRenderCommand(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  } catch (const dyeloom::cli::ExitCode& e) {
    return e.code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dyeloom-cli: %s\n", e.what());
    return 1;
  }
  return 0;
} catch (const std::exception& e) {
  // Setting up the commands, or reporting an error, failed (out of memory).
  std::fprintf(stderr, "dyeloom-cli: %s\n", e.what());
  return 1;
} catch (...) {
  return 1;
}
