// dyeloom-cli render: the window's Process and Save Preview in one step.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "core/Error.h"
#include "graphics/Bitmap.h"
#include "graphics/PictureRegistry.h"
#include "preview/PreviewFile.h"
#include "preview/Sheet.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::cli {
namespace {

constexpr int kMinPortraitSide = 89;
constexpr int kMaxPortraitSide = 101;
constexpr const char* kWrongSize = "Image is the wrong size!\n95x95 is required.";
constexpr const char* kWrongDepth =
    "Image is the wrong color depth!\n8-bit indexed is required.\n"
    "I suggest an exported image from FSHed.";

struct RenderOptions {
  std::string portrait;
  std::string output;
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

// Loads the portrait through the picture registry and refuses it exactly as
// the window does: the size test first, then the colour depth.
Bitmap LoadPortrait(const std::string& fileName) {
  std::unique_ptr<Bitmap> picture = PictureRegistry::Instance().LoadFromFile(fileName);
  Bitmap portrait = picture ? std::move(*picture) : Bitmap();
  const auto outside = [](int side) { return side < kMinPortraitSide || side > kMaxPortraitSide; };
  if (outside(portrait.Width()) || outside(portrait.Height())) throw Error(kWrongSize);
  if (portrait.Format() != PixelFormat::Bpp8) throw Error(kWrongDepth);
  return portrait;
}

void Render(const RenderOptions& options) {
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
  SavePreviewFile(sheet, options.output);
  std::printf("%s: %d x %d %s\n", options.output.c_str(), sheet.Width(), sheet.Height(),
              IsBmpFileName(options.output) ? "BMP" : "JPEG");
}

}  // namespace

void AddRenderCommand(CLI::App& app) {
  auto options = std::make_shared<RenderOptions>();
  CLI::App* render = app.add_subcommand(
      "render", "Compose the preview sheet of a portrait and save it (JPEG, or BMP for .bmp)");
  render->add_option("PORTRAIT", options->portrait, "Portrait: 8-bit BMP, GIF, PNG, FOX or FSH")
      ->required();
  render->add_option("-o,--output", options->output, "Output file; a .bmp name gives a BMP")
      ->required();
  render
      ->add_option("--code", options->codes,
                   "Colour code of mini-image field K (1 to 6); repeat for more fields")
      ->type_name("K=TEXT")
      ->allow_extra_args(false)
      ->take_all();
  render->add_option("--large", options->large, "Recolour the large preview by field K")
      ->type_name("none|K");
  render->add_flag("--watermark-minis", options->watermarkMinis,
                   "Blend the watermark over the mini-images too");
  render->add_option("--watermark", options->watermark,
                     "Custom watermark picture (PNG with alpha) instead of the built-in one");
  render->callback([options] { Render(*options); });
}

}  // namespace dyeloom::cli
