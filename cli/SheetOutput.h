#pragma once
// Where render and sweep put the sheet they compose: a file named by -o, or
// standard output when the name is "-".
#include <string>

#include <CLI/CLI.hpp>

#include "graphics/Surface32.h"
#include "preview/SheetFormat.h"

namespace dyeloom::cli {

struct SheetOutput {
  std::string target;  // a file name, or "-" for standard output
  bool bmp = false;    // --bmp: BMP instead of JPEG on standard output
  std::string format;  // --format: "png", "jpg" or "bmp" in any case; empty when not given
};

// Adds -o,--output OUT (required), --bmp and --format to the command.
void AddSheetOutputOptions(CLI::App& command, SheetOutput& output);

// Refuses --bmp or --format with a file name (the name's extension decides
// there; a folder of sheets takes them), and the two together when they
// disagree, as usage errors. Call before any work is done.
void CheckSheetOutput(const SheetOutput& output, bool folder = false);

// The format for standard output or a folder: --format, else BMP with
// --bmp, else JPEG.
SheetFormat ChosenFormat(const SheetOutput& output);
// A file gets the format of its name, written all or nothing, and one line
// on standard output: "OUT: W x H BMP|JPEG|PNG". Standard output gets the
// same bytes a file would (in the chosen format) and nothing else. Throws
// WriteError / Error.
void WriteSheet(const Surface32& sheet, const SheetOutput& output);

}  // namespace dyeloom::cli
