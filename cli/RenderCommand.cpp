// dyeloom-cli render: the window's Process and Save Preview in one step.
#include <memory>
#include <string>
#include <vector>

#include "cli/BatchRender.h"
#include "cli/Commands.h"
#include "cli/PortraitOption.h"
#include "cli/SheetOptions.h"
#include "cli/SheetOutput.h"
#include "graphics/Bitmap.h"
#include "graphics/FileExtension.h"
#include "graphics/PortraitRules.h"
#include "preview/Sheet.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::cli {
namespace {

// Shared by both paths of the command: one portrait to one sheet, or a batch into a folder. The
// nested output and sheet parts are filled by the helpers that add their options.
struct RenderOptions {
  std::vector<std::string> portraits;
  SheetOutput output;
  SheetOptions sheet;
  int frame = 1;
  std::string portrait;
};

// Settles every usage question first, then either hands the whole job to the batch or loads,
// composes and writes one sheet itself.
void Render(const RenderOptions& options) {
  const bool batch = IsBatch(options.portraits, options.output.target);
  if (batch) CheckBatchOutput(options.output.target);
  // The batch flag lets --bmp and --format through for a folder, where no file name gives the
  // format. For a single sheet, -o out.png with --format png is a usage error, even though the two
  // agree.
  CheckSheetOutput(options.output, batch);
  // Built before any portrait is read, so a malformed --code costs no loading. A batch uses this
  // one request for all its portraits.
  const SheetRequest request = MakeSheetRequest(options.sheet);
  if (batch) {
    // The values in braces are matched by position, so their order must follow the declaration of
    // what RenderBatch takes.
    const int status = RenderBatch({options.portraits, options.output.target,
                                    ChosenFormat(options.output), options.sheet.jobs, request,
                                    options.sheet.watermark, options.frame, options.portrait});
    // A nonzero status becomes the exit code of the program; zero returns normally.
    if (status != 0) throw ExitCode{status};
    return;
  }

  // PORTRAIT is a required option, so the list has a first element here.
  const std::unique_ptr<Bitmap> portrait =
      LoadUsablePortrait(options.portraits.front(), options.frame, options.portrait);
  const Surface32 watermark = LoadWatermark(options.sheet.watermark);
  TQuarnINIv2 tables;
  tables.LoadFromBytes(resources::AsText(resources::RemapTable()));
  const Surface32 sheet = ComposeSheet(tables, *portrait, request, watermark);
  // The target decides the format: a file name by its extension, and - by --format or --bmp, with
  // JPEG when neither is given.
  WriteSheet(sheet, options.output);
}

}  // namespace

void AddRenderCommand(CLI::App& app) {
  // The options added below keep references into this object and the callback keeps a shared
  // pointer to it, so it outlives this function.
  auto options = std::make_shared<RenderOptions>();
  CLI::App* render = app.add_subcommand(
      "render", "Compose the preview sheet of a portrait and save it as JPEG, BMP or PNG");
  render
      ->add_option("PORTRAIT", options->portraits,
                   "Portrait: 8-bit BMP, GIF, PNG, FOX or FSH, or a FOX5 file (8 or 32 bits); "
                   "several, or folders of them, render into the folder OUT")
      ->required();
  AddSheetOutputOptions(*render, options->output);
  // These lookups need the options to exist already, so they come after AddSheetOutputOptions. The
  // shared descriptions know only a file or standard output, and render replaces them because it
  // takes a folder too.
  render->get_option("--output")
      ->description(
          "Output file (PNG when the name ends in .png, BMP for .bmp, else JPEG), - for "
          "standard output, or a folder (ending in /) for one sheet per portrait");
  render->get_option("--bmp")->description("With -o - or a folder: write BMP instead of JPEG");
  render->get_option("--format")
      ->description(
          "With -o - or a folder: write this format (default jpg; --bmp is --format bmp)");
  AddCodeOptions(*render, options->sheet);
  render
      ->add_option("--frame", options->frame,
                   "The frame of a FOX5 portrait to use, from 1; no other frame is read")
      ->type_name("N")
      ->default_val(1);
  AddPortraitOption(*render, options->portrait);
  AddWatermarkAndJobOptions(*render, options->sheet, "render");
  render->footer(
      "The sheet is 190 pixels high: the portrait enlarged to 190 x 190, then one\n"
      "95 x 95 mini-image per field given, three columns of two. A JPEG file is\n"
      "followed by the 8-byte trailer <DL-KWS>; a PNG file holds 8-bit red, green\n"
      "and blue. A 32-bit FOX5 frame is shaded by each code (a w code's Wings and\n"
      "Accent too) and laid over black.\n"
      "\n"
      "Several portraits, or a folder of them (its files with a picture extension,\n"
      "in name order), go into the folder OUT, created when missing: one sheet\n"
      "OUT/NAME.jpg (NAME.png or NAME.bmp with --format) per portrait, each with\n"
      "the same codes. Portraits whose sheets would share a name (a.png, a.gif)\n"
      "keep their extension in it: a.png.jpg, a.gif.jpg. OUT must then end in /\n"
      "or be an existing folder. A portrait that is refused or cannot be read (a\n"
      "file without the --portrait chosen too) is reported and skipped; a last\n"
      "line on standard error sums up, and the exit status is 1 when any was\n"
      "skipped.\n"
      "\n"
      "Examples:\n"
      "  dyeloom-cli render portrait.fox --code '1=t58K#J;;;;;$%#' -o preview.jpg\n"
      "  dyeloom-cli render portrait.gif --code 1=t --code '2=t58K' --large 2 -o sheet.bmp\n"
      "  dyeloom-cli render portrait.png --code 1=t --bmp -o - > preview.bmp\n"
      "  dyeloom-cli render portrait5.fox --frame 2 --code '1=w58K#J;;;;;$%#' -o blink.jpg\n"
      "  dyeloom-cli render portraits/ extra.fsh --code 1=t58K --jobs 2 -o sheets/\n"
      "  dyeloom-cli render portraits/ --code 1=t58K --format png -o sheets/\n"
      "  dyeloom-cli render species.fox --portrait female --code '1=t58K#J;;;;;#%#' -o her.jpg");
  // Looks for the first "Examples:" in the footer, so the footer must be set by now and that word
  // with its colon must not occur earlier in it.
  AddPortraitHelp(*render);
  // CLI11 runs the callback as part of parsing, so a ValidationError thrown by the checks in
  // Render reaches the caller the same way as one from the parser itself.
  render->callback([options] { Render(*options); });
}

}  // namespace dyeloom::cli
