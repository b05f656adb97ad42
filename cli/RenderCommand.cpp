// dyeloom-cli render: the window's Process and Save Preview in one step.
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/PortraitInput.h"
#include "cli/SheetOutput.h"
#include "graphics/Bitmap.h"
#include "preview/Sheet.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::cli {
namespace {

struct RenderOptions {
  std::string portrait;
  SheetOutput output;
  std::vector<std::string> codes;  // "K=TEXT"
  std::string large = "none";
  bool watermarkMinis = false;
  std::string watermark;
};

// "K=TEXT" into the request's field K; the text after the first "=" is kept
// byte for byte, so "2=" names field 2 and leaves it empty.
void PutCode(const std::string& arg, SheetRequest& request, std::vector<bool>& seen) {
  const std::size_t eq = arg.find('=');
  const std::string field = arg.substr(0, eq);
  if (eq == std::string::npos || field.size() != 1 || field[0] < '1' || field[0] > '6') {
    throw CLI::ValidationError("--code", "expected K=TEXT with K from 1 to 6, got \"" + arg + "\"");
  }
  const std::size_t k = static_cast<std::size_t>(field[0] - '1');
  if (seen[k]) throw CLI::ValidationError("--code", "field " + field + " is given twice");
  seen[k] = true;
  request.codes[k] = arg.substr(eq + 1);
}

int ParseLarge(const std::string& value) {
  std::string lower = value;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "none") return 0;
  if (value.size() == 1 && value[0] >= '1' && value[0] <= '6') return value[0] - '0';
  throw CLI::ValidationError("--large",
                             "expected none or a field from 1 to 6, got \"" + value + "\"");
}

void Render(const RenderOptions& options) {
  CheckSheetOutput(options.output);
  SheetRequest request;
  std::vector<bool> seen(6, false);
  for (const std::string& code : options.codes) PutCode(code, request, seen);
  request.largeRemap = ParseLarge(options.large);
  request.watermarkMinis = options.watermarkMinis;

  const Bitmap portrait = LoadPortrait(options.portrait);
  const Surface32 watermark = LoadWatermark(options.watermark);
  TQuarnINIv2 tables;
  tables.LoadFromBytes(resources::AsText(resources::RemapTable()));
  const Surface32 sheet = ComposeSheet(tables, portrait, request, watermark);
  WriteSheet(sheet, options.output);
}

}  // namespace

void AddRenderCommand(CLI::App& app) {
  auto options = std::make_shared<RenderOptions>();
  CLI::App* render = app.add_subcommand(
      "render", "Compose the preview sheet of a portrait and save it as JPEG or BMP");
  render->add_option("PORTRAIT", options->portrait, "Portrait: 8-bit BMP, GIF, PNG, FOX or FSH")
      ->required();
  AddSheetOutputOptions(*render, options->output);
  render
      ->add_option("--code", options->codes,
                   "Colour code of mini-image field K (1 to 6); repeat for more fields")
      ->type_name("K=TEXT")
      ->transform(CodeArgument())
      ->allow_extra_args(false)
      ->take_all();
  render->add_option("--large", options->large, "Recolour the large preview by field K")
      ->type_name("none|K");
  render->add_flag("--watermark-minis", options->watermarkMinis,
                   "Blend the watermark over the mini-images too");
  render
      ->add_option("--watermark", options->watermark,
                   "Custom watermark picture (PNG with alpha) instead of the built-in one")
      ->type_name("FILE");
  render->footer(
      "The sheet is 190 pixels high: the portrait enlarged to 190 x 190, then one\n"
      "95 x 95 mini-image per field given, three columns of two. A JPEG file is\n"
      "followed by the 8-byte trailer <DL-KWS>.\n"
      "\n"
      "Examples:\n"
      "  dyeloom-cli render portrait.fox --code '1=t58K#J;;;;;$%#' -o preview.jpg\n"
      "  dyeloom-cli render portrait.gif --code 1=t --code '2=t58K' --large 2 -o sheet.bmp\n"
      "  dyeloom-cli render portrait.png --code 1=t --bmp -o - > preview.bmp");
  render->callback([options] { Render(*options); });
}

}  // namespace dyeloom::cli
