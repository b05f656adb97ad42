// dyeloom-cli decode [--map] CODE: what a colour code selects in the embedded
// remap table, per category or as the colour map it decodes to.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "recolor/Recolor.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::cli {
namespace {

struct DecodeOptions {
  std::string code;
  bool map = false;
};

void WriteOut(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// One line per category: its name, the index decoding uses (the default
// code's for a code without the leading "t" or "w", 0 for a missing
// character) and the colour name used after the fall-back to index 0, empty
// when none. A "w" code adds Wings and Accent, named by Fur's and Vest's
// colours.
std::string DescribeCategories(const TQuarnINIv2& tables, const std::string& code) {
  std::string out;
  const auto indices = CodeColorIndices(code);
  const std::size_t count = IsWCode(code) ? kColorNames.size() : kCategoryNames.size();
  for (std::size_t p = 0; p < count; ++p) {
    out += kColorNames[p];
    out += '\t';
    out += std::to_string(indices[p]);
    out += '\t';
    out += ResolveColorName(tables, kCategoryNames[kColorCategory[p]], indices[p]);
    out += '\n';
  }
  return out;
}

std::string DescribeMap(const TQuarnINIv2& tables, const std::string& code) {
  TColormap map;
  BuildColormap(tables, code, map);
  std::string out;
  for (const TColormapEntry& entry : map) {
    out += std::to_string(entry.Source) + ' ' + std::to_string(entry.Replacement) + '\n';
  }
  return out;
}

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
