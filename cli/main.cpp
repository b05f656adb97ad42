// dyeloom-cli: Dyeloom's work from the command line.
// Exit codes: 0 success, 1 refused input or unreadable/unwritable file, 2 usage.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/HelpFormatter.h"
#include "core/Error.h"
#include "formats/FoxGraphic.h"
#include "resources/Version.h"

namespace {

constexpr int kUsageExit = 2;

constexpr const char* kDescription =
    "Dyeloom's portrait previews from the command line: decode and draw colour codes,\n"
    "read character files, recolour portraits, compose preview sheets and show\n"
    "which colour group each pixel of a portrait belongs to.";

constexpr const char* kFooter =
    "Run 'dyeloom-cli COMMAND --help' for the arguments and options of one command.\n"
    "\n"
    "Examples:\n"
    "  dyeloom-cli decode 't58K#J;;;;;$%#'\n"
    "  dyeloom-cli render portrait.fox --code '1=t58K#J;;;;;$%#' -o preview.jpg\n"
    "  dyeloom-cli render portrait.png --code 1=t --bmp -o - > preview.bmp\n"
    "  dyeloom-cli sweep portrait.fsh Hair -o hair.bmp\n"
    "  dyeloom-cli areas portrait.fox -o areas.png --scale 3\n"
    "  dyeloom-cli timeline portrait5.fox\n"
    "\n"
    "Pictures are written as PNG when the output name ends in .png, BMP for .bmp,\n"
    "and JPEG otherwise (remap: BMP otherwise).\n"
    "\n"
    "Colour codes are read as UTF-8 text and become bytes as the window's fields\n"
    "make them: a character up to U+00FF is that byte, any other the byte 0x1A,\n"
    "which selects no colour; bytes that are not UTF-8 are taken as they are.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written or a portrait\n"
    "is refused, 2 for a mistake in the command line.";

std::string VersionText() { return "dyeloom-cli " + std::string(dyeloom::version::kFileVersion); }

// "dyeloom-cli: what went wrong", then where to look, as GNU tools put it.
std::string FailureMessage(const CLI::App* app, const CLI::Error& error) {
  std::string command = app->get_name();
  for (const CLI::App* sub : app->get_subcommands()) command += " " + sub->get_name();
  std::string what = error.what();
  if (what == "A subcommand is required") what = "missing command";
  return app->get_name() + ": " + what + "\nTry '" + command + " --help' for more information.\n";
}

}  // namespace

int main(int argc, char** argv) try {
  const dyeloom::FoxGraphicRegistration gameFormats;
  CLI::App app{kDescription, "dyeloom-cli"};
  app.formatter(std::make_shared<dyeloom::cli::HelpFormatter>());
  app.failure_message(FailureMessage);
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", VersionText(), "Print the version and exit");
  app.require_subcommand(1);
  // "/x/p.png" is a path on every system, never the option "x/p.png".
  app.allow_windows_style_options(false);
  dyeloom::cli::AddDecodeCommand(app);
  dyeloom::cli::AddRandomCommand(app);
  dyeloom::cli::AddColorsCommand(app);
  dyeloom::cli::AddInspectCommand(app);
  dyeloom::cli::AddRemapCommand(app);
  dyeloom::cli::AddRenderCommand(app);
  dyeloom::cli::AddSweepCommand(app);
  dyeloom::cli::AddAreasCommand(app);
  dyeloom::cli::AddTimelineCommand(app);
  for (CLI::App* command : app.get_subcommands({})) command->group("Commands");
  // Set after the commands are added: each command has a footer of its own.
  app.footer(kFooter);
  try {
    dyeloom::cli::CommandLine commandLine(argc, argv);
    app.parse(commandLine.Count(), commandLine.Values());
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help or --version: printed on standard output
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kUsageExit;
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
