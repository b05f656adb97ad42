// inspect FILE: loads a picture as the window's Load Port does and prints its
// size and depth, then "ok" or the window's refusal text.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "graphics/PortraitRules.h"

namespace dyeloom::cli {
namespace {

struct InspectOptions {
  std::string file;
  int frame = 1;
};

void RunInspect(const InspectOptions& options) {
  const PortraitLoad load = LoadPortraitFile(options.file, options.frame);
  std::printf("%lldx%lld %d\n", static_cast<long long>(load.width),
              static_cast<long long>(load.height), load.bitsPerPixel);
  const std::string_view refusal = load.refusal;
  if (refusal.empty()) {
    std::printf("ok\n");
    // A FOX5 portrait may be animated: how many frames it has.
    const PictureFrames frames = load.picture->Frames();
    if (frames.framed) std::printf("frames %d\n", frames.count);
    return;
  }
  std::printf("%.*s\n", static_cast<int>(refusal.size()), refusal.data());
  std::fflush(stdout);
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
  command->footer(
      "Prints WIDTHxHEIGHT BITS, then ok, or the reason the window would refuse it\n"
      "(and exits with 1). A FOX5 file gives the size and bits of its frame 1 (or\n"
      "of frame N with --frame N; no other frame is read) and, after ok, frames N:\n"
      "how many frames its portrait has. A frame that cannot be shown, or that the\n"
      "portrait does not have, exits with 1 and its message.\n"
      "\n"
      "Examples:\n"
      "  dyeloom-cli inspect portrait.fsh\n"
      "  dyeloom-cli inspect portrait5.fox --frame 3");
  command->callback([options] { RunInspect(*options); });
}

}  // namespace dyeloom::cli
