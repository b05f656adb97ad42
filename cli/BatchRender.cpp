#include "cli/BatchRender.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/Progress.h"
#include "core/BatchSave.h"
#include "core/Error.h"
#include "core/NativeFile.h"
#include "core/Trace.h"
#include "graphics/Bitmap.h"
#include "graphics/FileExtension.h"
#include "graphics/PictureRegistry.h"
#include "graphics/PortraitRules.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::cli {
namespace {

namespace fs = std::filesystem;

// One portrait of the batch and what became of it.
struct Item {
  std::string input;   // as given, or the folder's path joined with the file name
  std::string output;  // the sheet's file
  std::string error;   // why it was skipped; empty when it was rendered
  // The sheet's name keeps the portrait's extension, as another portrait's
  // sheet would have the same name without it.
  bool keepsExtension = false;
  bool rendered = false;
  int width = 0, height = 0;
  std::size_t ticket = 0;  // of the sheet's file in the batch save
  std::vector<std::string> notes;
};

// The signal that interrupted the batch, or 0. Lock-free, so the handler may
// set it.
std::atomic<int> interruption{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int signal) { interruption = signal; }

// While it lives, Ctrl+C (or a termination request) stops the batch after the
// portraits being rendered, so its temporary files can be removed.
class InterruptHandler {
 public:
  InterruptHandler()
      : previousInt_(std::signal(SIGINT, OnInterrupt)),
        previousTerm_(std::signal(SIGTERM, OnInterrupt)) {}
  ~InterruptHandler() {
    std::signal(SIGINT, previousInt_ == SIG_ERR ? SIG_DFL : previousInt_);
    std::signal(SIGTERM, previousTerm_ == SIG_ERR ? SIG_DFL : previousTerm_);
  }
  InterruptHandler(const InterruptHandler&) = delete;
  InterruptHandler& operator=(const InterruptHandler&) = delete;

 private:
  using Handler = void (*)(int);
  Handler previousInt_, previousTerm_;
};

bool EndsWithSeparator(const std::string& path) {
  if (path.empty()) return false;
#ifdef _WIN32
  if (path.back() == '\\') return true;
#endif
  return path.back() == '/';
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(platform::PathFromUtf8(path), ec);
}

// Names are UTF-8 text everywhere in the program, paths what the system takes.
std::string PathText(const fs::path& path) { return platform::PathToUtf8(path); }
fs::path PathOf(const std::string& name) { return platform::PathFromUtf8(name); }

// The folder's portraits in name order (bytewise, so the order is the same
// everywhere). Sub-folders are not entered.
std::vector<std::string> PortraitsIn(const std::string& folder) {
  std::vector<std::string> names;
  const PictureRegistry& registry = PictureRegistry::Instance();
  for (const fs::directory_entry& entry : fs::directory_iterator(PathOf(folder))) {
    std::error_code ec;
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = PathText(entry.path().filename());
    if (registry.Find(PictureExtension(name)) != nullptr) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back(PathText(PathOf(folder) / PathOf(name)));
  return paths;
}

Item MakeItem(std::string input, std::string error = "") {
  Item item;
  item.input = std::move(input);
  item.error = std::move(error);
  return item;
}

std::vector<Item> ListItems(const std::vector<std::string>& inputs) {
  std::vector<Item> items;
  for (const std::string& input : inputs) {
    if (!IsFolder(input)) {
      items.push_back(MakeItem(input));
      continue;
    }
    try {
      for (std::string& path : PortraitsIn(input)) items.push_back(MakeItem(std::move(path)));
    } catch (const fs::filesystem_error& e) {
      items.push_back(
          MakeItem(input, "Cannot read folder \"" + input + "\". " + e.code().message()));
    }
  }
  return items;
}

// NAME.jpg, NAME.bmp or NAME.png, NAME being the portrait's file name
// without its extension. Portraits whose sheets would share that name but
// whose file names differ (a.png and a.gif, as an artist's exports often are)
// keep their extension in it instead: a.png.jpg, a.gif.jpg. A portrait whose
// sheet would still take an earlier one's name (the same file name given
// twice, or in two folders) is skipped rather than overwrite it.
void NameOutputs(std::vector<Item>& items, const std::string& folder, const std::string& suffix,
                 const std::string& done) {
  const auto fileName = [](const Item& item) { return PathOf(item.input).filename(); };
  const auto shortName = [&](const Item& item) { return PathText(fileName(item).stem()) + suffix; };
  // The file names behind each short sheet name. Names are compared in
  // lower-case ASCII: names differing only in case are the same file on
  // Windows and macOS.
  std::map<std::string, std::set<std::string>> sharing;
  for (const Item& item : items) {
    if (item.error.empty()) {
      sharing[ToLowerAscii(shortName(item))].insert(ToLowerAscii(PathText(fileName(item))));
    }
  }
  std::map<std::string, const Item*> taken;
  for (Item& item : items) {
    if (!item.error.empty()) continue;
    std::string name = shortName(item);
    if (sharing[ToLowerAscii(name)].size() > 1) {
      name = PathText(fileName(item)) + suffix;
      item.keepsExtension = true;
    }
    item.output = PathText(PathOf(folder) / PathOf(name));
    const auto [at, fresh] = taken.emplace(ToLowerAscii(name), &item);
    if (!fresh) {
      item.error = "Not ";
      item.error += done;
      item.error += ": its sheet " + name + " would replace that of \"" + at->second->input + "\"";
    }
  }
}

// The one line that says which sheets keep their portrait's extension, or
// empty when none does.
std::string ExtensionNote(const std::vector<Item>& items) {
  std::size_t count = 0;
  const Item* first = nullptr;
  for (const Item& item : items) {
    if (!item.rendered || !item.keepsExtension) continue;
    if (count++ == 0) first = &item;
  }
  if (count == 0) return {};
  const std::string example = PathText(PathOf(first->output).filename());
  if (count == 1) {
    return "1 sheet keeps its portrait's extension in its name (" + example +
           "), as another portrait has the same name";
  }
  return std::to_string(count) +
         " sheets keep their portrait's extension in their names (such as " + example +
         "), as their portraits share a name";
}

void CreateFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(PathOf(folder), ec);
  if (ec || !IsFolder(folder)) {
    throw WriteError("Cannot create folder \"" + folder + "\". " +
                     (ec ? ec.message() : SystemErrorText(ENOTDIR)));
  }
}

// Restores the previous trace sink when the batch ends.
class TraceTo {
 public:
  explicit TraceTo(Progress& progress)
      : previous_(SetTraceSink([&progress](std::string_view line) { progress.Print(line); })) {}
  ~TraceTo() { SetTraceSink(std::move(previous_)); }
  TraceTo(const TraceTo&) = delete;
  TraceTo& operator=(const TraceTo&) = delete;

 private:
  TraceSink previous_;
};

void Work(const BatchJob& job, BatchSave& save, std::vector<Item>& items,
          std::atomic<std::size_t>& next, Progress& progress) {
  for (std::size_t i = next++; i < items.size() && interruption == 0; i = next++) {
    Item& item = items[i];
    if (item.error.empty()) {
      try {
        const BatchResult result = job.make(item.input, item.output, save);
        item.ticket = result.ticket;
        item.width = result.width;
        item.height = result.height;
        item.rendered = true;
        for (const std::string& note : result.notes) {
          progress.Print("dyeloom-cli: " + item.input + ": " + note);
        }
      } catch (const std::exception& e) {
        item.error = e.what();
      }
    }
    if (!item.error.empty()) progress.Print("dyeloom-cli: " + item.input + ": " + item.error);
    progress.Advance();
  }
}

// Renames wait on the disk rather than on a core, so more of them than
// cores overlap well.
constexpr unsigned kRenameThreads = 4;

}  // namespace

bool IsBatch(const std::vector<std::string>& inputs, const std::string& output) {
  if (inputs.size() != 1 || EndsWithSeparator(output)) return true;
  return IsFolder(inputs.front()) || (output != "-" && IsFolder(output));
}

void CheckBatchOutput(const std::string& output) {
  if (output == "-" || (!EndsWithSeparator(output) && !IsFolder(output))) {
    throw CLI::ValidationError(
        "--output", "with several portraits or a folder, OUT must be a folder (end it with /)");
  }
}

int RenderBatch(const BatchRequest& request) {
  const Surface32 watermark = LoadWatermark(request.watermark);
  TQuarnINIv2 tables;
  tables.LoadFromBytes(resources::AsText(resources::RemapTable()));
  BatchJob job;
  job.inputs = request.inputs;
  job.outputFolder = request.outputFolder;
  job.jobs = request.jobs;
  job.extension = FormatExtension(request.format);
  job.formatName = FormatName(request.format);
  job.done = "rendered";
  job.make = [&](const std::string& input, const std::string& output, BatchSave& save) {
    const std::unique_ptr<Bitmap> portrait =
        LoadUsablePortrait(input, request.frame, request.portrait);
    const Surface32 sheet = ComposeSheet(tables, *portrait, request.sheet, watermark);
    const std::vector<std::uint8_t> bytes = EncodeSheet(sheet, request.format);
    BatchResult result;
    result.ticket = save.Stage(output, bytes);
    result.width = sheet.Width();
    result.height = sheet.Height();
    return result;
  };
  return RunBatch(job);
}

int RunBatch(const BatchJob& job) {
  std::vector<Item> items = ListItems(job.inputs);
  NameOutputs(items, job.outputFolder, job.extension, job.done);
  CreateFolder(job.outputFolder);

  BatchSave save;
  const InterruptHandler interrupts;
  unsigned jobs = 1;
  Progress progress(stderr, items.size(), items.size() > 1 && IsTerminal(stderr));
  {
    const TraceTo trace(progress);
    std::atomic<std::size_t> next{0};
    jobs = job.jobs != 0 ? job.jobs : std::thread::hardware_concurrency();
    jobs = static_cast<unsigned>(
        std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(items.size(), 1)));
    std::vector<std::thread> workers;
    // Joined on every path: a thread that cannot be started leaves the work
    // to those that could.
    try {
      for (unsigned k = 1; k < jobs; ++k) {
        workers.emplace_back(Work, std::cref(job), std::ref(save), std::ref(items), std::ref(next),
                             std::ref(progress));
      }
    } catch (const std::system_error&) {
    }
    Work(job, save, items, next, progress);
    for (std::thread& worker : workers) worker.join();
  }
  if (const int signal = interruption.load(); signal != 0) {
    progress.Finish();
    std::fprintf(stderr, "Interrupted: no sheet was saved\n");
    return 128 + signal;  // the temporary files go with save
  }

  // Every sheet takes its name only now, after one flush for all.
  progress.Note("saving");
  const std::vector<std::string> saveErrors = save.Commit(std::max(jobs, kRenameThreads));
  progress.Finish();
  for (Item& item : items) {
    if (!item.rendered || saveErrors[item.ticket].empty()) continue;
    item.rendered = false;
    item.error = saveErrors[item.ticket];
    std::fprintf(stderr, "dyeloom-cli: %s: %s\n", item.input.c_str(), item.error.c_str());
  }

  std::size_t rendered = 0;
  const std::string& formatName = job.formatName;
  for (const Item& item : items) {
    if (!item.rendered) continue;
    ++rendered;
    std::printf("%s: %d x %d %.*s\n", item.output.c_str(), item.width, item.height,
                static_cast<int>(formatName.size()), formatName.data());
  }
  std::fflush(stdout);
  if (const std::string note = ExtensionNote(items); !note.empty()) {
    std::fprintf(stderr, "%s\n", note.c_str());
  }
  const std::size_t skipped = items.size() - rendered;
  const std::string summary =
      std::to_string(rendered) + " " + job.done + ", " + std::to_string(skipped) + " refused";
  std::fprintf(stderr, "%s\n", summary.c_str());
  return skipped == 0 ? 0 : 1;
}

}  // namespace dyeloom::cli
