// dyeloom-cli remap PORTRAIT CODE -o OUT.bmp: recolours a portrait by one
// colour code through the embedded remap table and writes it as an 8-bit BMP
// with the portrait's own palette.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "cli/Commands.h"
#include "cli/PortraitInput.h"
#include "core/Error.h"
#include "core/FileIo.h"
#include "graphics/ImageWriters.h"
#include "recolor/Recolor.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::cli {
namespace {

struct RemapOptions {
  std::string portrait;
  std::string code;
  std::string output;
};

void RunRemap(const RemapOptions& options) {
  // Refused as the window refuses it: size first, then depth.
  Bitmap copy = LoadPortrait(options.portrait);
  TQuarnINIv2 tables;
  tables.LoadFromBytes(resources::AsText(resources::RemapTable()));
  RemapBitmap(tables, copy, options.code);
  const std::string file = WriteBmp(copy);
  WriteFileAtomically(options.output,
                      {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
}

}  // namespace

void AddRemapCommand(CLI::App& app) {
  auto options = std::make_shared<RemapOptions>();
  CLI::App* cmd =
      app.add_subcommand("remap", "Recolour a portrait by a colour code and save it as BMP");
  cmd->add_option("PORTRAIT", options->portrait, "Portrait file (bmp, gif, png, fox, fsh)")
      ->required();
  cmd->add_option("CODE", options->code, "Colour code, such as t58K#J;;;;;$%#")
      ->required()
      ->transform(CodeArgument());
  cmd->add_option("-o,--output", options->output, "The recoloured portrait, an 8-bit BMP file")
      ->type_name("OUT")
      ->required();
  cmd->footer(
      "The BMP file keeps the portrait's own palette; only pixel indices change.\n"
      "\n"
      "Example:\n"
      "  dyeloom-cli remap portrait.fox 't58K#J;;;;;$%#' -o recoloured.bmp");
  cmd->callback([options] { RunRemap(*options); });
}

}  // namespace dyeloom::cli
