// dyeloom-cli sweep PORTRAIT CATEGORY [--code BASE] -o OUT: the portrait under
// every colour of one category, for artists checking its indices.
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/PortraitOption.h"
#include "cli/SheetOutput.h"
#include "graphics/Bitmap.h"
#include "graphics/PortraitRules.h"
#include "preview/Sweep.h"
#include "recolor/ColorCode.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::cli {
namespace {

// Sets up the sweep command and, once its arguments are accepted, turns one portrait into a sheet
// of recoloured views. CLI11 writes the parsed values into a shared SweepOptions and refuses an
// unknown category during parsing. The callback then runs RunSweep, which loads the portrait and
// the built-in remap table, composes the sheet and writes it. Errors thrown there pass through
// app.parse to main, which exits with 1.
struct SweepOptions {
  std::string portrait;
  std::string category;
  std::string choice;  // --portrait
  std::string baseCode{kDefaultColorCode};
  SheetOutput output;
};

// Checked while parsing, so an unknown category is a usage error (exit 2)
// before the portrait is read.
CLI::Validator CategoryValidator() {
  // CLI11 takes an empty result as acceptance and any other text as the message of a validation
  // error.
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (FindSweepCategory(text) >= 0) return {};
        return "expected a category name (Fur, Markings, Hair, Eyes, Badge, Vest, Bracers, Cape, "
               "Boots, Trousers) or its number from 1 to 10, got \"" +
               text + "\"";
      },
      "CATEGORY");
}

void RunSweep(const SweepOptions& options) {
  // Comes before loading, so an output refused here ends the command without reading the portrait.
  CheckSheetOutput(options.output);
  const std::unique_ptr<Bitmap> portrait = LoadUsablePortrait(options.portrait, 1, options.choice);
  TQuarnINIv2 tables;
  tables.LoadFromBytes(resources::AsText(resources::RemapTable()));
  // The options keep the category as typed, so it is looked up again; the validator has already
  // ensured that the index is not negative.
  const Surface32 sheet =
      ComposeSweep(tables, *portrait, FindSweepCategory(options.category), options.baseCode);
  WriteSheet(sheet, options.output);
}

}  // namespace

void AddSweepCommand(CLI::App& app) {
  // CLI11 keeps references to these fields, and parsing happens after this function returns. The
  // callback's copy of the pointer keeps them alive until then.
  auto options = std::make_shared<SweepOptions>();
  CLI::App* cmd = app.add_subcommand(
      "sweep", "Show a portrait under every colour of one category, in rows of ten");
  cmd->add_option("PORTRAIT", options->portrait, "Portrait: 8-bit BMP, GIF, PNG, FOX or FSH")
      ->required();
  cmd->add_option("CATEGORY", options->category,
                  "Category to sweep: its name in any case, or its number (Fur 1 ... Trousers 10)")
      ->required()
      ->check(CategoryValidator());
  AddSheetOutputOptions(*cmd, options->output);
  AddPortraitOption(*cmd, options->choice);
  // Uses transform rather than check because the validator's rewritten text must replace what was
  // typed. Without --code the default stays.
  cmd->add_option("--code", options->baseCode,
                  "Colour code giving the other categories (default t################)")
      ->type_name("BASE")
      ->transform(CodeArgument());
  cmd->footer(
      "Categories, by number: 1 Fur, 2 Markings, 3 Hair, 4 Eyes, 5 Badge, 6 Vest, 7 Bracers,\n"
      "8 Cape, 9 Boots, 10 Trousers. View k (counted from 0, left to right, ten per row)\n"
      "shows colour index k of the category. No watermark is drawn.\n"
      "\n"
      "Examples:\n"
      "  dyeloom-cli sweep portrait.fsh hair -o hair.bmp\n"
      "  dyeloom-cli sweep portrait.png 6 --code 't58K#J;;;;;$%#' -o vests.jpg\n"
      "  dyeloom-cli sweep species.fox fur --portrait 2 -o fur.jpg");
  AddPortraitHelp(*cmd);
  cmd->callback([options] { RunSweep(*options); });
}

}  // namespace dyeloom::cli
