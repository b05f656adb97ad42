// inspect FILE: loads a picture as the window's Load Port does and prints its
// size and depth, then "ok" or the window's refusal text.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/PortraitOption.h"
#include "graphics/PortraitChoice.h"
#include "graphics/PortraitRules.h"
#include "preview/animation/Player.h"

namespace dyeloom::cli {
namespace {

// Parsing writes straight into these fields, so the object has to exist before the options are
// added and live until the callback has run.
struct InspectOptions {
  std::string file;
  int frame = 1;
  std::string portrait;
};

// "portraits N: LABEL, LABEL, ...", for a file of more than one.
void PrintPortraits(const std::vector<std::string>& labels) {
  // A file with a single portrait has nothing to choose from, so its report ends without this
  // line.
  if (labels.size() < 2) return;
  std::printf("portraits %zu: %s\n", labels.size(), LabelList(labels).c_str());
}

// What the portrait's program does, from the program alone: no frame is read.
void PrintAnimation(const PictureFrames& frames) {
  // A null program and an empty one both count as not animated. The dereference below relies on
  // the null half of this test.
  if (!frames.program || frames.program->empty()) {
    std::printf("animation: none\n");
    return;
  }
  const AnimationProgram& steps = *frames.program;
  const animation::Timeline pass = animation::PlayOnePass(steps, frames.count);
  // An end that is neither Repeat nor Stop is printed as cut.
  const char* end = pass.end == animation::PassEnd::Repeat ? "repeats"
                    : pass.end == animation::PassEnd::Stop ? "stops"
                                                           : "cut";
  const std::string count = std::to_string(steps.size()) + (steps.size() == 1 ? " step" : " steps");
  std::printf("animation: %s, one pass %lld ms, %s\n", count.c_str(),
              static_cast<long long>(pass.endTime), end);
  // The list of ops is an extra line, left out altogether when every step can be played.
  const std::vector<int> unplayed = animation::UnplayedOps(steps);
  if (unplayed.empty()) return;
  std::string list;
  // The separator is chosen while the list still lacks the new number, so ops 5 and 18 give "5,
  // 18" with no leading comma.
  for (const int op : unplayed) list += (list.empty() ? "" : ", ") + std::to_string(op);
  std::printf("not played: ops %s\n", list.c_str());
}

// Reads the file once and uses the same bytes for the labels and for the picture. A refusal is a
// result here, printed on standard output, while errors from reading leave as exceptions.
void RunInspect(const InspectOptions& options) {
  const std::string bytes = ReadPortraitFile(options.file);
  const std::vector<std::string> labels = PortraitLabelsOf(options.file, bytes);
  const PortraitLoad load =
      LoadPortraitBytes(options.file, bytes, options.frame, FindPortrait(labels, options.portrait));
  // Size and depth come from the load result, not from the picture, and are printed before the
  // refusal is looked at, so a refused picture still reports them.
  std::printf("%lldx%lld %d\n", static_cast<long long>(load.width),
              static_cast<long long>(load.height), load.bitsPerPixel);
  const std::string_view refusal = load.refusal;
  if (refusal.empty()) {
    std::printf("ok\n");
    // A FOX5 portrait may be animated: how many frames it has.
    const PictureFrames frames = load.picture->Frames();
    // A picture without frames ends its own report at ok, with neither a frame count nor an
    // animation line.
    if (frames.framed) {
      std::printf("frames %d\n", frames.count);
      PrintAnimation(frames);
    }
    PrintPortraits(labels);
    return;
  }
  // The refusal is a string view, which need not end in a null character, so its length is passed
  // as the precision.
  std::printf("%.*s\n", static_cast<int>(refusal.size()), refusal.data());
  PrintPortraits(labels);
  std::fflush(stdout);
  // ExitCode carries only a number, so every line of the report must be out before it is thrown.
  throw ExitCode{1};
}

}  // namespace

void AddInspectCommand(CLI::App& app) {
  auto* command = app.add_subcommand("inspect", "Check whether a picture is a usable portrait");
  auto options = std::make_shared<InspectOptions>();
  command->add_option("FILE", options->file, "Portrait file (bmp, gif, png, fox, fsh)")->required();
  command->add_option("--frame", options->frame, "The frame of a FOX5 portrait to check, from 1")
      ->type_name("N")
      ->default_val(1);
  AddPortraitOption(*command, options->portrait);
  command->footer(
      "Prints WIDTHxHEIGHT BITS, then ok, or the reason the window would refuse it\n"
      "(and exits with 1). A FOX5 file gives the size and bits of its frame 1 (or\n"
      "of frame N with --frame N; no other frame is read) and, after ok, frames N:\n"
      "how many frames its portrait has, then its animation: animation: none, or\n"
      "animation: N steps, one pass M ms, and repeats, stops or cut (one pass as\n"
      "the timeline command plays it, from the program alone: no other frame is\n"
      "read), and not played: ops A, B when the program uses moves, slides, fades\n"
      "or layer moves (ops 5, 6, 18, 19, 22, 31, 32) that Dyeloom does not play.\n"
      "A frame that cannot be shown, or that the portrait does not have, exits\n"
      "with 1 and its message. A file of several portraits adds a last line,\n"
      "portraits N: LABEL, LABEL, ..., and the other lines describe the portrait\n"
      "chosen (--portrait, the first by default).\n"
      "\n"
      "Examples:\n"
      "  dyeloom-cli inspect portrait.fsh\n"
      "  dyeloom-cli inspect portrait5.fox --frame 3\n"
      "  dyeloom-cli inspect species.fox --portrait female");
  // Must follow the footer call above, which replaces the whole text and would drop the inserted
  // paragraph.
  AddPortraitHelp(*command);
  command->callback([options] { RunInspect(*options); });
}

}  // namespace dyeloom::cli
