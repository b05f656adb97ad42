/*
 * Registers the options that decide what a sheet shows, and turns their parsed text into a
 * SheetRequest. The Add functions bind options to fields of the caller's SheetOptions, which must
 * therefore outlive parsing. MakeSheetRequest is called afterwards: it passes each code through
 * PutCode and the large view through ParseLarge, and both report bad text as a
 * CLI::ValidationError.
 */
#include "cli/SheetOptions.h"

#include "cli/Commands.h"

namespace dyeloom::cli {
namespace {

// "K=TEXT" into the request's field K; the text after the first "=" is kept
// byte for byte, so "2=" names field 2 and leaves it empty.
void PutCode(const std::string& arg, SheetRequest& request, std::vector<bool>& seen) {
  const std::size_t eq = arg.find('=');
  const std::string field = arg.substr(0, eq);
  // Without "=", substr returns the whole argument, so a bare "3" would pass the other tests; the
  // npos test refuses it. "12=t" fails on length and "7=t" on range.
  if (eq == std::string::npos || field.size() != 1 || field[0] < '1' || field[0] > '6') {
    throw CLI::ValidationError("--code", "expected K=TEXT with K from 1 to 6, got \"" + arg + "\"");
  }
  const std::size_t k = static_cast<std::size_t>(field[0] - '1');
  // A separate flag is needed because "2=" leaves an empty code, which could not be told from a
  // field never given.
  if (seen[k]) throw CLI::ValidationError("--code", "field " + field + " is given twice");
  seen[k] = true;
  request.codes[k] = arg.substr(eq + 1);
}

// Returns 0 for "none" in any letter case, else the field number 1 to 6. Unlike the index in
// PutCode, this number is not shifted to start at 0.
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

}  // namespace

void AddCodeOptions(CLI::App& command, SheetOptions& options) {
  // Each --code takes exactly one value, so in "--code 1=t portrait.fox" the portrait is not
  // swallowed as a second code. take_all keeps every repetition, in order.
  command
      .add_option("--code", options.codes,
                  "Colour code of mini-image field K (1 to 6); repeat for more fields")
      ->type_name("K=TEXT")
      ->transform(CodeArgument())
      ->allow_extra_args(false)
      ->take_all();
  command.add_option("--large", options.large, "Recolour the large preview by field K")
      ->type_name("none|K");
}

void AddWatermarkAndJobOptions(CLI::App& command, SheetOptions& options, const std::string& verb) {
  command.add_flag("--watermark-minis", options.watermarkMinis,
                   "Blend the watermark over the mini-images too");
  command
      .add_option("--watermark", options.watermark,
                  "Custom watermark picture (PNG with alpha) instead of the built-in one")
      ->type_name("FILE");
  // The range starts at 1, so the field's initial 0 can only mean that --jobs was not given.
  command
      .add_option("--jobs", options.jobs,
                  "Several portraits: " + verb + " N at a time (default: one per core)")
      ->check(CLI::Range(1u, 1024u).description(""))
      ->type_name("N");
}

SheetRequest MakeSheetRequest(const SheetOptions& options) {
  SheetRequest request;
  // One flag per field; PutCode indexes it only after its range test, with 0 to 5.
  std::vector<bool> seen(6, false);
  for (const std::string& code : options.codes) PutCode(code, request, seen);
  request.largeRemap = ParseLarge(options.large);
  request.watermarkMinis = options.watermarkMinis;
  return request;
}

}  // namespace dyeloom::cli
