#pragma once
// The options render and animate share: what goes on the sheet (the codes,
// the large view, the watermark) and how many portraits are worked at once.
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "preview/Sheet.h"

namespace dyeloom::cli {

struct SheetOptions {
  std::vector<std::string> codes;  // "K=TEXT"
  std::string large = "none";
  bool watermarkMinis = false;
  std::string watermark;
  unsigned jobs = 0;
};

// --code K=TEXT (repeated) and --large none|K.
void AddCodeOptions(CLI::App& command, SheetOptions& options);
// --watermark-minis, --watermark FILE and --jobs N ("Several portraits:
// VERB N at a time").
void AddWatermarkAndJobOptions(CLI::App& command, SheetOptions& options, const std::string& verb);

// The request the options make. Throws CLI::ValidationError (a usage error)
// for a malformed --code, a field given twice, or a bad --large.
SheetRequest MakeSheetRequest(const SheetOptions& options);

}  // namespace dyeloom::cli
