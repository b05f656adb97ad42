#pragma once
// dyeloom-cli render with several portraits, or folders of them: one sheet
// per portrait, rendered in parallel into an output folder.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/SheetOutput.h"
#include "core/BatchSave.h"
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
  std::string watermark;       // custom watermark file, or empty for the built-in one
  int frame = 1;               // the frame of every FOX5 portrait
  std::string portrait = "1";  // --portrait: which portrait of each file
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

// What a batch made of one portrait: its file, staged in the batch's save.
struct BatchResult {
  int width = 0, height = 0;  // of the picture written
  std::size_t ticket = 0;     // of the file in the save
  // Lines for standard error after the portrait's name ("cut at 900 ms").
  std::vector<std::string> notes;
};

// A batch of any kind: how its files are named and summed up, and the work
// done for each portrait (called from several threads at once).
struct BatchJob {
  std::vector<std::string> inputs;  // portraits and folders of them
  std::string outputFolder;         // created when missing
  unsigned jobs = 0;                // worker threads; 0: one per core
  std::string extension;            // of the files written: ".jpg"
  std::string formatName;           // on each file's line: "JPEG"
  std::string done;                 // in the summary, "N done, M refused": "rendered"
  std::function<BatchResult(const std::string& input, const std::string& output, BatchSave& save)>
      make;
};

// Runs the batch as RenderBatch does (names, progress, interruption, one
// flush for all files, the summary). Returns the exit status.
int RunBatch(const BatchJob& job);

}  // namespace dyeloom::cli
