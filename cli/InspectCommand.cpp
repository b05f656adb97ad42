// inspect FILE: loads a picture as the window's Load Port does and prints its
// size and depth, then "ok" or the window's refusal text.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "formats/Fox5Graphic.h"
#include "graphics/PortraitRules.h"

namespace dyeloom::cli {

void AddInspectCommand(CLI::App& app) {
  auto* command = app.add_subcommand("inspect", "Check whether a picture is a usable portrait");
  auto file = std::make_shared<std::string>();
  command->add_option("FILE", *file, "Portrait file (bmp, gif, png, fox, fsh)")->required();
  command->footer(
      "Prints WIDTHxHEIGHT BITS, then ok, or the reason the window would refuse it\n"
      "(and exits with 1). A FOX5 file gives the size and bits of its frame 1 and,\n"
      "after ok, frames N: how many frames its portrait has.\n"
      "\n"
      "Example:\n"
      "  dyeloom-cli inspect portrait.fsh");
  command->callback([file] {
    const PortraitLoad load = LoadPortraitFile(*file);
    std::printf("%lldx%lld %d\n", static_cast<long long>(load.width),
                static_cast<long long>(load.height), load.bitsPerPixel);
    const std::string_view refusal = load.refusal;
    if (refusal.empty()) {
      std::printf("ok\n");
      // FOX5 portraits may be animated: how many frames the file holds.
      if (const auto* fox5 = dynamic_cast<const TFox5Graphic*>(load.picture.get())) {
        std::printf("frames %d\n", fox5->FrameCount());
      }
      return;
    }
    std::printf("%.*s\n", static_cast<int>(refusal.size()), refusal.data());
    std::fflush(stdout);
    throw ExitCode{1};
  });
}

}  // namespace dyeloom::cli
