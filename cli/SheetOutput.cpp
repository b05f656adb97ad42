#include "cli/SheetOutput.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/Error.h"
#include "preview/PreviewFile.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace dyeloom::cli {
namespace {

constexpr const char* kStandardOutput = "-";

bool StandardOutputIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdout)) != 0;
#else
  return ::isatty(STDOUT_FILENO) != 0;
#endif
}

void WriteToStandardOutput(const Surface32& sheet, bool bmp) {
  // Image bytes would only garble a terminal, as with other tools that write
  // binary data to standard output.
  if (StandardOutputIsTerminal()) {
    throw Error("Not writing image data to a terminal; redirect standard output");
  }
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  // Encoded by the same rule as a file of that kind.
  const std::vector<std::uint8_t> bytes = EncodePreviewFile(sheet, bmp ? ".bmp" : ".jpg");
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    throw WriteError("Cannot write to standard output");
  }
}

}  // namespace

void AddSheetOutputOptions(CLI::App& command, SheetOutput& output) {
  command
      .add_option(
          "-o,--output", output.target,
          "Output file (BMP when the name ends in .bmp, else JPEG), or - for standard output")
      ->type_name("OUT")
      ->required();
  command.add_flag("--bmp", output.bmp, "With -o -: write BMP instead of JPEG");
}

void CheckSheetOutput(const SheetOutput& output) {
  if (output.bmp && output.target != kStandardOutput) {
    throw CLI::ValidationError("--bmp",
                               "applies only to -o - (a file name's extension picks the format)");
  }
}

void WriteSheet(const Surface32& sheet, const SheetOutput& output) {
  if (output.target == kStandardOutput) {
    WriteToStandardOutput(sheet, output.bmp);
    return;
  }
  SavePreviewFile(sheet, output.target);
  std::printf("%s: %d x %d %s\n", output.target.c_str(), sheet.Width(), sheet.Height(),
              IsBmpFileName(output.target) ? "BMP" : "JPEG");
}

}  // namespace dyeloom::cli
