// dyeloom-cli animate: the first pass of a portrait's own animation as an
// animated sheet, APNG or GIF, one picture per timeline entry.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/BatchRender.h"
#include "cli/Commands.h"
#include "cli/PortraitOption.h"
#include "cli/SheetOptions.h"
#include "core/Error.h"
#include "core/FileIo.h"
#include "graphics/Bitmap.h"
#include "graphics/HeldPortrait.h"
#include "preview/Sheet.h"
#include "preview/animation/AnimatedSheet.h"
#include "preview/animation/Frames.h"
#include "preview/animation/Player.h"
#include "preview/animation/PortraitPass.h"
#include "resources/Resources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::cli {
namespace {

using animation::AnimationFormat;

// Plays one pass of a portrait's animation and encodes it as an animated sheet, either for a
// single file or for a whole batch. AddAnimateCommand binds the command line to this struct, and
// its callback starts RunAnimate, which settles the format and loads what all portraits share.
// Both routes then go through Animate, which plays the pass and calls the write step its caller
// supplies. AnimateOne saves straight to OUT, while AnimateBatch gives RunBatch a job that checks,
// encodes and stages each file, to be named together at the end.
struct AnimateOptions {
  std::vector<std::string> portraits;
  std::string output;
  SheetOptions sheet;
  std::int64_t limitMs = animation::kDefaultPassLimitMs;
  std::string format;  // --format: "png" or "gif" in any case; empty when not given
  std::string choice;  // --portrait
};

std::string LowerFormat(std::string text) {
  for (char& c : text) {
    // Only ASCII letters change, whatever the locale: "GiF" becomes "gif". The text is taken by
    // value, so the caller keeps its own spelling for error messages.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// "APNG" or "GIF", on the line of each file written.
std::string AnimationName(AnimationFormat format) {
  return format == AnimationFormat::Apng ? "APNG" : "GIF";
}

// What every portrait of the command shares.
struct AnimateShared {
  // The references point at RunAnimate's locals and options, so this struct is good only while
  // that call runs. Batch workers read it at the same time, so nothing it refers to may change
  // once they start.
  const TQuarnINIv2& tables;
  const Surface32& watermark;
  const SheetRequest& request;
  AnimationFormat format;
  std::int64_t limitMs;
  const std::string& portrait;  // --portrait
};

// The pass of the portrait's program, handed to `write` to check and encode.
// Returns the notes for standard error. Throws what `write` throws.
struct Animated {
  int width = 0, height = 0;
  std::vector<std::string> notes;
};
template <typename Write>
Animated Animate(const AnimateShared& shared, const std::string& input, Write write) {
  // The pass stays a named local because timeline refers into it and save is built from both;
  // write has to finish with save before it returns.
  animation::PortraitPass pass =
      animation::PlayPortraitPass(ReadChosenPortrait(input, shared.portrait), shared.limitMs);
  const animation::Timeline& timeline = pass.timeline;
  const animation::AnimationSave save{shared.tables, pass.portrait.frames, timeline, shared.request,
                                      shared.watermark};
  // A throw from write leaves before any result is filled in, so a returned Animated means the
  // portrait was encoded.
  write(save);
  Animated done;
  // The size follows from the request's codes and a fixed height, not from the portrait, so every
  // animation of one batch has the same size.
  done.width = SheetWidth(shared.request.codes);
  done.height = kSheetHeight;
  if (timeline.end == animation::PassEnd::Cut) {
    // The note carries no file name, as in "cut at 900 ms"; Work and AnimateOne each put the
    // portrait's name before it.
    done.notes.push_back("cut at " + std::to_string(timeline.endTime) + " ms");
  }
  return done;
}

void AnimateBatch(const AnimateOptions& options, const AnimateShared& shared) {
  BatchJob job;
  job.inputs = options.portraits;
  job.outputFolder = options.output;
  job.jobs = options.sheet.jobs;
  job.extension = shared.format == AnimationFormat::Apng ? ".png" : ".gif";
  job.formatName = AnimationName(shared.format);
  job.done = "animated";
  // Capturing shared by reference works because RunBatch joins its worker threads before it
  // returns. Each call keeps its own file and result, as several run at once.
  job.make = [&shared](const std::string& input, const std::string& output, BatchSave& save) {
    // Declared outside the write step so that the writer outlives Animate and can be moved into
    // the batch's save. It stays empty until the frames have passed their check.
    std::optional<AtomicFileWriter> file;
    const Animated done = Animate(shared, input, [&](const animation::AnimationSave& what) {
      // Nothing is created before every frame is known to show.
      try {
        what.frames.CheckFramesOnScreen(what.timeline);
      } catch (const animation::FrameRefusal& refusal) {
        // The portrait's name is left out here, unlike in AnimateOne, because Work prints it
        // before the error's text.
        throw Error(animation::FrameRefusalText(refusal));
      }
      file.emplace(output);
      animation::EncodeAnimatedSheet(
          what, shared.format,
          [&file](std::span<const std::uint8_t> bytes) { file->Write(bytes); });
    });
    BatchResult result;
    // Staging does not give the file its final name; RunBatch commits all staged files later and
    // uses this ticket to look up the file's own save error.
    result.ticket = save.Stage(std::move(*file));
    result.width = done.width;
    result.height = done.height;
    result.notes = done.notes;
    return result;
  };
  // The status is 1 when any portrait was skipped, or 128 plus the signal number after an
  // interruption, so 130 for Ctrl+C where SIGINT is 2.
  if (const int status = RunBatch(job); status != 0) throw ExitCode{status};
}

void AnimateOne(const AnimateOptions& options, const AnimateShared& shared) {
  // IsBatch answers false only for exactly one input, so front() exists and is the whole list.
  const std::string& input = options.portraits.front();
  Animated done;
  try {
    done = Animate(shared, input, [&](const animation::AnimationSave& what) {
      animation::SaveAnimatedSheet(what, options.output, shared.format);
    });
  } catch (const animation::FrameRefusal& refusal) {
    throw Error(input + ": " + animation::FrameRefusalText(refusal));
  }
  // Notes go to standard error, which leaves standard output with just the line for the written
  // file.
  for (const std::string& note : done.notes) {
    std::fprintf(stderr, "dyeloom-cli: %s: %s\n", input.c_str(), note.c_str());
  }
  const std::string name = AnimationName(shared.format);
  std::printf("%s: %d x %d %s\n", options.output.c_str(), done.width, done.height, name.c_str());
}

void RunAnimate(const AnimateOptions& options) {
  // Tested before IsBatch, so several portraits with "-" get this message rather than the one from
  // CheckBatchOutput about needing a folder.
  if (options.output == "-") {
    throw CLI::ValidationError("--output", "an animation cannot go to standard output");
  }
  const bool batch = IsBatch(options.portraits, options.output);
  if (batch) CheckBatchOutput(options.output);
  std::optional<AnimationFormat> format;
  if (batch) {
    // The validator has already refused other words, so whatever is not "gif" here is "png" or
    // empty, and both mean an animated PNG.
    format = LowerFormat(options.format) == "gif" ? AnimationFormat::Gif : AnimationFormat::Apng;
  } else {
    if (!options.format.empty()) {
      throw CLI::ValidationError(
          "--format", "applies only to a folder OUT (a file name's extension picks the format)");
    }
    // A single file takes its format from its name alone. An unknown extension throws below, so
    // format holds a value on both branches by the time it is dereferenced.
    format = animation::AnimationFormatOfName(options.output);
    if (!format) {
      throw CLI::ValidationError(
          "--output", "OUT must end in .png (APNG) or .gif, got \"" + options.output + "\"");
    }
  }
  // The request, watermark and remap table are prepared once, after the output checks, so a wrong
  // OUT is reported before the watermark is loaded and no portrait repeats the work.
  const SheetRequest request = MakeSheetRequest(options.sheet);
  const Surface32 watermark = LoadWatermark(options.sheet.watermark);
  TQuarnINIv2 tables;
  tables.LoadFromBytes(resources::AsText(resources::RemapTable()));
  const AnimateShared shared{tables, watermark, request, *format, options.limitMs, options.choice};
  if (batch) {
    AnimateBatch(options, shared);
  } else {
    AnimateOne(options, shared);
  }
}

CLI::Validator AnimationFormatValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // CLI11 reads an empty return as acceptance and other text as the error. The option keeps
        // the user's spelling, which is why RunAnimate lowers it again.
        const std::string lower = LowerFormat(text);
        if (lower == "png" || lower == "gif") return {};
        return "expected png or gif, got \"" + text + "\"";
      },
      "");
}

}  // namespace

void AddAnimateCommand(CLI::App& app) {
  // CLI11 keeps references to these fields and fills them during parsing, after this function has
  // returned. The callback's copy of the pointer keeps the struct alive until then.
  auto options = std::make_shared<AnimateOptions>();
  CLI::App* animate = app.add_subcommand(
      "animate", "Save one pass of a portrait's own animation as an animated sheet, APNG or GIF");
  animate
      ->add_option("PORTRAIT", options->portraits,
                   "Portrait, as for render; several, or folders of them, animate into the "
                   "folder OUT")
      ->required();
  animate
      ->add_option("-o,--output", options->output,
                   "Output file: an animated PNG when the name ends in .png, a GIF for .gif; or "
                   "a folder (ending in /) for one animation per portrait")
      ->type_name("OUT")
      ->required();
  AddCodeOptions(*animate, options->sheet);
  AddPortraitOption(*animate, options->choice);
  AddWatermarkAndJobOptions(*animate, options->sheet, "animate");
  // Both ends of the range are allowed, so 1 passes and 0 is refused at parsing. The empty
  // description keeps the range from being printed a second time, as the help text states it.
  animate
      ->add_option("--ms", options->limitMs,
                   "Cut a pass longer than N ms there (1 to 3600000; default 60000)")
      ->check(CLI::Range(std::int64_t{1}, animation::kMaxPassLimitMs).description(""))
      ->type_name("N");
  animate
      ->add_option("--format", options->format,
                   "With a folder OUT: write this format (default png, an animated PNG)")
      ->type_name("png|gif")
      ->check(AnimationFormatValidator());
  animate->footer(
      "Plays the portrait's own program (the K tag of a FOX5 portrait's shape) for\n"
      "one pass, as the window's Options > Animate plays it, and writes one\n"
      "picture per entry of dyeloom-cli timeline, each exactly the sheet render\n"
      "makes with the same options, shown for the entry's duration. A pass that\n"
      "repeats (or is cut) loops without end; one that stops plays once and rests\n"
      "on its last picture. A pass longer than --ms is cut there, and one of more\n"
      "than 1000 pictures after the 1000th; the cut is reported on standard error\n"
      "and the file still written. A portrait without a program gives a file of\n"
      "one picture.\n"
      "\n"
      "An animated PNG is lossless, each delay exact. A GIF keeps delays in\n"
      "hundredths of a second (the rounding carried from picture to picture) and\n"
      "at most 256 colours per picture: a picture of more gets a palette of its\n"
      "own, close to its colours.\n"
      "\n"
      "Every frame the pass shows is read and checked first: a frame that cannot\n"
      "be shown refuses the portrait (FILE: frame N: why), and nothing is written.\n"
      "Several portraits, or a folder of them, go into the folder OUT as render's\n"
      "do: OUT/NAME.png (NAME.gif with --format gif) per portrait; a last line on\n"
      "standard error sums up, and the exit status is 1 when any was refused.\n"
      "\n"
      "Examples:\n"
      "  dyeloom-cli animate portrait5.fox --code '1=w58K#J;;;;;$%#' -o blink.png\n"
      "  dyeloom-cli animate portrait5.fox --code 1=t --code 2=w5 --large 2 -o blink.gif\n"
      "  dyeloom-cli animate portrait5.fox --ms 10000 --watermark-minis -o pass.png\n"
      "  dyeloom-cli animate portraits/ --code 1=t58K --format gif --jobs 2 -o animated/\n"
      "  dyeloom-cli animate species.fox --portrait Female --code '1=t58K#J;;;;;#%#' -o her.png");
  AddPortraitHelp(*animate);
  animate->callback([options] { RunAnimate(*options); });
}

}  // namespace dyeloom::cli
