// dyeloom-cli colors CHARFILE: the colour code stored in a game character file.
// Only the Colors value is printed; the rest of the file (which holds the
// player's password) is never shown.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "recolor/CodeSources.h"

namespace dyeloom::cli {
namespace {

void RunColors(const std::string& fileName) {
  std::string line = ReadCharacterColors(fileName);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace

void AddColorsCommand(CLI::App& app) {
  auto fileName = std::make_shared<std::string>();
  CLI::App* cmd =
      app.add_subcommand("colors", "Print the Colors value of a character file (empty if none)");
  cmd->add_option("CHARFILE", *fileName, "Character file (.ini)")->required();
  cmd->footer(
      "Nothing else of the file is shown.\n"
      "\n"
      "Example:\n"
      "  dyeloom-cli colors MyCharacter.ini");
  cmd->callback([fileName] { RunColors(*fileName); });
}

}  // namespace dyeloom::cli
