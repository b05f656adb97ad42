// dyeloom-cli decode [--map] CODE: what a colour code selects in the embedded
// remap table, per category or as the colour map it decodes to.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "recolor/DecodeText.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::cli {
namespace {

struct DecodeOptions {
  std::string code;
  bool map = false;
};

void WriteOut(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void RunDecode(const DecodeOptions& options) {
  // An empty code recolours nothing, in the window as here.
  if (options.code.empty()) return;
  TQuarnINIv2 tables;
  tables.LoadFromBytes(resources::AsText(resources::RemapTable()));
  WriteOut(options.map ? DescribeMap(tables, options.code)
                       : DescribeCategories(tables, options.code));
}

}  // namespace

void AddDecodeCommand(CLI::App& app) {
  auto options = std::make_shared<DecodeOptions>();
  CLI::App* cmd = app.add_subcommand(
      "decode", "Show the colour index and colour name a code selects per category");
  cmd->add_flag("--map", options->map, "Print the colour map instead: SOURCE REPLACEMENT lines");
  cmd->add_option("CODE", options->code, "Colour code, such as t58K#J;;;;;$%#")
      ->required()
      ->transform(CodeArgument());
  cmd->footer(
      "Each line holds a category, the colour index its character selects and the\n"
      "colour name used, separated by tabs. A w code adds two lines, Wings and\n"
      "Accent, named by the Fur and Vest colours. A code that starts with neither\n"
      "t nor w is decoded as t################, and an index without a colour name\n"
      "as index 0.\n"
      "An empty code prints nothing.\n"
      "\n"
      "Examples:\n"
      "  dyeloom-cli decode 't58K#J;;;;;$%#'\n"
      "  dyeloom-cli decode 'w58K#J;;;;;$%#'\n"
      "  dyeloom-cli decode --map 't58K#J;;;;;$%#'");
  cmd->callback([options] { RunDecode(*options); });
}

}  // namespace dyeloom::cli
