#include "cli/SheetOutput.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/Error.h"
#include "core/FileIo.h"
#include "graphics/FileExtension.h"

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

// Checked while parsing, so a format the program cannot write is a usage
// error before any portrait is read.
CLI::Validator FormatValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::string lower = ToLowerAscii(text);
        if (lower == "png" || lower == "jpg" || lower == "bmp") return {};
        return "expected png, jpg or bmp, got \"" + text + "\"";
      },
      "");
}

void WriteToStandardOutput(const Surface32& sheet, SheetFormat format) {
  // Image bytes would only garble a terminal, as with other tools that write
  // binary data to standard output.
  if (StandardOutputIsTerminal()) {
    throw Error("Not writing image data to a terminal; redirect standard output");
  }
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  // Encoded by the same rule as a file of that kind.
  const std::vector<std::uint8_t> bytes = EncodeSheet(sheet, format);
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    throw WriteError("Cannot write to standard output");
  }
}

}  // namespace

void AddSheetOutputOptions(CLI::App& command, SheetOutput& output) {
  command
      .add_option("-o,--output", output.target,
                  "Output file (PNG when the name ends in .png, BMP for .bmp, else JPEG), or - "
                  "for standard output")
      ->type_name("OUT")
      ->required();
  command.add_flag("--bmp", output.bmp, "With -o -: write BMP instead of JPEG");
  command
      .add_option("--format", output.format,
                  "With -o -: write this format (default jpg; --bmp is --format bmp)")
      ->type_name("png|jpg|bmp")
      ->check(FormatValidator());
}

void CheckSheetOutput(const SheetOutput& output, bool folder) {
  if (!folder && output.target != kStandardOutput) {
    for (const auto& [given, name] :
         {std::pair{output.bmp, "--bmp"}, std::pair{!output.format.empty(), "--format"}}) {
      if (given) {
        throw CLI::ValidationError(
            name, "applies only to -o - (a file name's extension picks the format)");
      }
    }
  }
  if (output.bmp && !output.format.empty() && ToLowerAscii(output.format) != "bmp") {
    throw CLI::ValidationError("--bmp", "and --format " + output.format + " disagree");
  }
}

SheetFormat ChosenFormat(const SheetOutput& output) {
  const std::string format = ToLowerAscii(output.format);
  if (format == "png") return SheetFormat::Png;
  if (format == "bmp" || (format.empty() && output.bmp)) return SheetFormat::Bmp;
  return SheetFormat::Jpeg;
}

void WriteSheet(const Surface32& sheet, const SheetOutput& output) {
  if (output.target == kStandardOutput) {
    WriteToStandardOutput(sheet, ChosenFormat(output));
    return;
  }
  // The whole file is built in memory first, so a failure to encode or to
  // write never leaves the user's existing file damaged.
  const SheetFormat format = FormatOfFileName(output.target);
  WriteFileAtomically(output.target, EncodeSheet(sheet, format));
  const std::string_view name = FormatName(format);
  std::printf("%s: %d x %d %.*s\n", output.target.c_str(), sheet.Width(), sheet.Height(),
              static_cast<int>(name.size()), name.data());
}

}  // namespace dyeloom::cli
