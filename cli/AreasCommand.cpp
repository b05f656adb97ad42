// dyeloom-cli areas PORTRAIT [--frame N] [-o OUT] [--scale K] [--strict]: the
// remap areas of a portrait, for artists checking that every pixel landed in
// the right colour group. The legend goes to standard output, the picture to
// OUT.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/PortraitOption.h"
#include "core/Error.h"
#include "core/FileIo.h"
#include "graphics/PortraitRules.h"
#include "preview/AreasFile.h"
#include "preview/RemapAreas.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::cli {
namespace {

// Sorts the pixels of one portrait into remap areas, prints the count of each area, and can save a
// picture of them. AddAreasCommand binds the options to this struct, and its callback runs
// RunAreas once parsing is done. RunAreas loads, classifies, saves, prints and only then applies
// --strict; a failure throws and skips the later steps, so this order decides what the user
// already has when the command stops.
struct AreasOptions {
  std::string portrait;
  int frame = 1;
  std::string choice;  // --portrait
  std::string output;  // empty: the legend only
  int scale = 1;
  bool strict = false;
};

void RunAreas(const AreasOptions& options) {
  // Checked before the portrait is read, since legend and picture bytes would otherwise mix in one
  // stream.
  if (options.output == "-") {
    throw CLI::ValidationError("--output",
                               "the legend goes to standard output; name a file for the picture");
  }
  // Refused as render refuses it: size first, then depth.
  const std::unique_ptr<Bitmap> portrait =
      LoadUsablePortrait(options.portrait, options.frame, options.choice);
  TQuarnINIv2 tables;
  tables.LoadFromBytes(resources::AsText(resources::RemapTable()));
  // This single classification feeds the picture, the legend and the strict count, so the three
  // agree with one another.
  const RemapAreas areas = ComputeRemapAreas(tables, *portrait);

  // The file first: a legend on standard output means the picture is saved.
  if (!options.output.empty()) {
    // The picture is scaled and encoded in full before the write is called, so a failure in either
    // step leaves an existing OUT as it was.
    WriteFileAtomically(options.output, EncodeAreasFile(ScaledAreasPicture(areas, options.scale),
                                                        FormatOfFileName(options.output)));
  }
  const std::string legend = LegendText(areas);
  // fwrite may only fill the stream's buffer, so a full disk or closed pipe can first show at the
  // flush. Both are checked, or a cut-off legend would end with status 0.
  if (std::fwrite(legend.data(), 1, legend.size(), stdout) != legend.size() ||
      std::fflush(stdout) != 0) {
    throw WriteError("Cannot write to standard output");
  }
  const int lost = areas.Count(RemapArea::NoGroup);
  // Without --strict such pixels appear only in the legend and the status stays 0. With it, a
  // count of 1 prints "1 pixel has no colour group" and 3 prints "3 pixels have no colour group",
  // after the picture and legend are already out.
  if (options.strict && lost > 0) {
    std::fprintf(stderr, "dyeloom-cli: %s: %d pixel%s no colour group\n", options.portrait.c_str(),
                 lost, lost == 1 ? " has" : "s have");
    throw ExitCode{1};
  }
}

}  // namespace

void AddAreasCommand(CLI::App& app) {
  // Shared with the callback, because the options are filled in and read after this function has
  // returned.
  auto options = std::make_shared<AreasOptions>();
  CLI::App* cmd = app.add_subcommand(
      "areas", "Show which colour group each pixel of a portrait belongs to, and count them");
  cmd->add_option("PORTRAIT", options->portrait,
                  "Portrait: 8-bit BMP, GIF, PNG, FOX or FSH, or a FOX5 file (8 or 32 bits)")
      ->required();
  cmd->add_option("--frame", options->frame, "The frame of a FOX5 portrait to use, from 1")
      ->type_name("N")
      ->default_val(1);
  AddPortraitOption(*cmd, options->choice);
  cmd->add_option("-o,--output", options->output,
                  "Also write the areas picture: 24-bit PNG when the name ends in .png, 24-bit "
                  "BMP for .bmp, else JPEG")
      ->type_name("OUT");
  // The range is enforced at parsing, so RunAreas sees 1 to 8 only. With K = 3, a portrait of 100
  // x 80 gives a picture of 300 x 240.
  cmd->add_option("--scale", options->scale,
                  "Enlarge the picture K times, every pixel a K x K block (1 to 8, default 1)")
      ->type_name("K")
      ->check(CLI::Range(1, 8).description(""))
      ->default_val(1);
  cmd->add_flag("--strict", options->strict,
                "Exit with 1, after printing and writing, when any pixel has no colour group");
  cmd->footer(
      "Prints one line per area the portrait has, NAME COUNT, in this order: Fur,\n"
      "Markings, Hair, Eyes, Badge, Vest, Bracers, Cape, Boots, Trousers, Wings,\n"
      "Accent, Fur-Markings, Fur-Hair, Fur-Wings, Markings-Hair, Markings-Wings,\n"
      "Hair-Wings, outline, no-group, fixed.\n"
      "\n"
      "An 8-bit portrait's pixel is in a group when its index is one of that\n"
      "category's source indices in the remap table; every other index is fixed.\n"
      "In a remappable 32-bit FOX5 frame a pixel of blue 0 is in the group its\n"
      "green value names (Wings and Accent too), in a blend of two (green 16 to\n"
      "45, five steps each), the outline (green 255, or the colour 0, 0, 1), or in\n"
      "no group: the game shows such pixels plain grey, almost always a painting\n"
      "mistake. Other pixels are fixed; see-through ones are not listed.\n"
      "\n"
      "The picture is the portrait's size (times K): each group in a flat colour,\n"
      "outlines black, pixels of no group white, fixed pixels a quarter as bright\n"
      "as their own colour. It is a plain picture, not a preview sheet: PNG or BMP\n"
      "of 24 bits, or JPEG of quality 75 without the sheet's \"<DL-KWS>\" trailer.\n"
      "\n"
      "Examples:\n"
      "  dyeloom-cli areas portrait.fox\n"
      "  dyeloom-cli areas portrait5.fox --frame 2 -o areas.png --scale 3\n"
      "  dyeloom-cli areas portrait5.fox --strict > /dev/null || echo 'check it'");
  AddPortraitHelp(*cmd);
  // The pointer is captured by value; a reference to the local would dangle by the time CLI11
  // calls back.
  cmd->callback([options] { RunAreas(*options); });
}

}  // namespace dyeloom::cli
