#pragma once
// Where render and sweep put the sheet they compose: a file named by -o, or
// standard output when the name is "-".
#include <string>

#include <CLI/CLI.hpp>

#include "graphics/Surface32.h"

namespace dyeloom::cli {

struct SheetOutput {
  std::string target;  // a file name, or "-" for standard output
  bool bmp = false;    // BMP instead of JPEG on standard output
};

// Adds -o,--output OUT (required) and --bmp to the command.
void AddSheetOutputOptions(CLI::App& command, SheetOutput& output);

// Refuses --bmp with a file name (the name's extension decides there) as a
// usage error. Call before any work is done.
void CheckSheetOutput(const SheetOutput& output);

// A file gets BMP when its name ends in ".bmp" in any case, else JPEG
// followed by the trailer, written all or nothing, and one line on standard
// output: "OUT: W x H BMP|JPEG". Standard output gets the same bytes a file
// would (BMP with --bmp) and nothing else. Throws WriteError / Error.
void WriteSheet(const Surface32& sheet, const SheetOutput& output);

}  // namespace dyeloom::cli
