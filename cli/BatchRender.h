#pragma once
// dyeloom-cli render with several portraits, or folders of them: one sheet
// per portrait, rendered in parallel into an output folder.
#include <string>
#include <vector>

#include "cli/SheetOutput.h"
#include "preview/Sheet.h"

namespace dyeloom::cli {

struct BatchRequest {
  // Portrait files, and folders whose portraits (files with an extension the
  // picture registry knows) are taken in name order.
  std::vector<std::string> inputs;
  std::string outputFolder;                // created when missing
  SheetFormat format = SheetFormat::Jpeg;  // NAME.jpg, NAME.bmp or NAME.png
  unsigned jobs = 0;                       // worker threads; 0: one per core
  SheetRequest sheet;
  std::string watermark;  // custom watermark file, or empty for the built-in one
  int frame = 1;          // the frame of every FOX5 portrait
};

// True when render works as a batch: several portraits, a folder among them,
// or an output naming a folder (ending in a slash, or an existing folder).
bool IsBatch(const std::vector<std::string>& inputs, const std::string& output);

// Refuses, as a usage error, an output that is not a folder. Call before any work.
void CheckBatchOutput(const std::string& output);

// Renders every portrait into outputFolder/NAME.jpg (.bmp, .png), each file
// all or nothing. A portrait that is refused or cannot be read or written is
// reported on standard error and skipped; the last line on standard error
// sums up. Returns the exit status: 1 when any portrait was skipped, else 0.
// Throws Error when nothing can be rendered at all (the watermark or the
// output folder fails).
int RenderBatch(const BatchRequest& request);

}  // namespace dyeloom::cli
