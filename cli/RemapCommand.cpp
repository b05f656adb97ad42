// dyeloom-cli remap PORTRAIT CODE -o OUT: recolours a portrait by one colour
// code through the embedded remap table and writes it as a BMP file (an
// 8-bit portrait as 8 bits with its own palette, a 32-bit FOX5 frame as 32
// bits with its alpha), or as a PNG file when OUT ends in ".png" (red, green,
// blue, and the alpha of a 32-bit frame).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "cli/Commands.h"
#include "cli/PortraitOption.h"
#include "core/FileIo.h"
#include "graphics/ImageWriters.h"
#include "graphics/PortraitRules.h"
#include "preview/PreviewFile.h"
#include "recolor/Shading.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::cli {
namespace {

struct RemapOptions {
  std::string portrait;
  std::string code;
  std::string output;
  int frame = 1;
  std::string choice;  // --portrait
};

void RunRemap(const RemapOptions& options) {
  // Refused as the window refuses it: size first, then depth.
  const std::unique_ptr<Bitmap> portrait =
      LoadUsablePortrait(options.portrait, options.frame, options.choice);

  TQuarnINIv2 tables;
  tables.LoadFromBytes(resources::AsText(resources::RemapTable()));
  Bitmap copy = *portrait;
  RecolourPortrait(tables, copy, options.code, portrait->Remappable());
  const std::string file = IsPngFileName(options.output) ? WritePng(copy) : WriteBmp(copy);
  WriteFileAtomically(options.output,
                      {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
}

}  // namespace

void AddRemapCommand(CLI::App& app) {
  auto options = std::make_shared<RemapOptions>();
  CLI::App* cmd =
      app.add_subcommand("remap", "Recolour a portrait by a colour code and save it as BMP or PNG");
  cmd->add_option("PORTRAIT", options->portrait, "Portrait file (bmp, gif, png, fox, fsh)")
      ->required();
  cmd->add_option("CODE", options->code, "Colour code, such as t58K#J;;;;;$%#")
      ->required()
      ->transform(CodeArgument());
  cmd->add_option("--frame", options->frame,
                  "The frame of a FOX5 portrait to use, from 1; no other frame is read")
      ->type_name("N")
      ->default_val(1);
  AddPortraitOption(*cmd, options->choice);
  cmd->add_option("-o,--output", options->output,
                  "The recoloured portrait: a PNG file when the name ends in .png, else BMP "
                  "(8-bit, or 32-bit for a 32-bit frame)")
      ->type_name("OUT")
      ->required();
  cmd->footer(
      "An 8-bit portrait gives an 8-bit BMP file that keeps the portrait's own\n"
      "palette; only pixel indices change. A 32-bit FOX5 frame gives a 32-bit BMP\n"
      "file with the frame's alpha; a remappable frame is shaded by the code (by\n"
      "its own colours when the code is empty), any other is written as it is.\n"
      "A name ending in .png gives a PNG file of 8-bit red, green and blue, with\n"
      "the frame's alpha for a 32-bit frame.\n"
      "\n"
      "Examples:\n"
      "  dyeloom-cli remap portrait.fox 't58K#J;;;;;$%#' -o recoloured.bmp\n"
      "  dyeloom-cli remap portrait5.fox 'w58K#J;;;;;$%#' --frame 2 -o blink.bmp\n"
      "  dyeloom-cli remap portrait.png 't58K#J;;;;;$%#' -o recoloured.png");
  AddPortraitHelp(*cmd);
  cmd->callback([options] { RunRemap(*options); });
}

}  // namespace dyeloom::cli
