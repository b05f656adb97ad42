// timeline PORTRAIT [--ms N]: one pass of the portrait's own animation, one
// line per state on screen.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/PortraitOption.h"
#include "core/Error.h"
#include "graphics/HeldPortrait.h"
#include "preview/animation/Frames.h"
#include "preview/animation/Player.h"
#include "preview/animation/PortraitPass.h"
#include "preview/animation/TimelineText.h"

namespace dyeloom::cli {
namespace {

// Sets up the timeline command, which plays a portrait's animation once without drawing it and
// prints the result as text. Parsing fills a shared TimelineOptions, and the callback hands it to
// RunTimeline. That plays the pass up to the time limit, checks the frames the timeline shows, and
// only then formats and prints it, so a refused frame leaves standard output empty.
struct TimelineOptions {
  std::string portrait;
  std::int64_t limitMs = animation::kDefaultPassLimitMs;
  std::string choice;  // --portrait
};

void RunTimeline(const TimelineOptions& options) {
  // The pass holds both the portrait and its timeline, so the check below reads frames from the
  // same portrait that was played.
  animation::PortraitPass pass = animation::PlayPortraitPass(
      ReadChosenPortrait(options.portrait, options.choice), options.limitMs);
  try {
    pass.portrait.frames.CheckFramesOnScreen(pass.timeline);
  } catch (const animation::FrameRefusal& refusal) {
    // Rethrown as Error to put the file name before the refusal's text; main catches it as a
    // std::exception and exits with 1.
    throw Error(options.portrait + ": " + animation::FrameRefusalText(refusal));
  }
  const std::string text = animation::TimelineText(pass.timeline);
  // Writes by length and not through a format string, so the text goes out exactly as built.
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

void AddTimelineCommand(CLI::App& app) {
  auto* command =
      app.add_subcommand("timeline", "Print one pass of a FOX5 portrait's own animation");
  // Shared with the callback, since the option references must outlive this function.
  auto options = std::make_shared<TimelineOptions>();
  command->add_option("PORTRAIT", options->portrait, "Portrait file (bmp, gif, png, fox, fsh)")
      ->required();
  // Both ends are included: 1 and 3600000 pass, while 0 and 3600001 are usage errors that exit
  // with 2. The empty description keeps the validator's own range text out of the help, where the
  // option's text already gives it.
  command
      ->add_option("--ms", options->limitMs,
                   "Cut the pass at N milliseconds, from 1 to 3600000 (default 60000)")
      ->check(CLI::Range(std::int64_t{1}, animation::kMaxPassLimitMs).description(""))
      ->type_name("N");
  AddPortraitOption(*command, options->choice);
  command->footer(
      "Plays the program of the portrait's shape (its K steps) once, from the\n"
      "start until it comes back to its first step, stops, or is cut, and prints\n"
      "one line per state on screen: START DURATION STATE, times in milliseconds.\n"
      "STATE names the layers that show a frame, bottom to top, as bg=F behind=F\n"
      "front=F fg=F (frames from 1, as --frame numbers them), then opacity=A when\n"
      "the portrait is not opaque; a state with no frame on screen is empty. A\n"
      "program that stops rests on its last state: when that state is new, it is a\n"
      "last line of duration 0. Random values take the middle of their range.\n"
      "\n"
      "The last line is the pass's end and how it ends: repeat (the program plays\n"
      "again), stop, or cut: the pass is cut when it would last longer than --ms,\n"
      "or show more than 1,000 states. A portrait without a program (any format\n"
      "but FOX5) prints 0 0 behind=1 and 0 stop.\n"
      "\n"
      "Every frame on screen is read and checked first; one that cannot be shown\n"
      "prints FILE: frame N: MESSAGE on standard error and exits with 1.\n"
      "\n"
      "Examples:\n"
      "  dyeloom-cli timeline portrait5.fox\n"
      "  dyeloom-cli timeline portrait5.fox --ms 10000\n"
      "  dyeloom-cli timeline species.fox --portrait 'female 2'");
  AddPortraitHelp(*command);
  command->callback([options] { RunTimeline(*options); });
}

}  // namespace dyeloom::cli
