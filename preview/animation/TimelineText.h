#pragma once
// A timeline as text, one line per entry, as `dyeloom-cli timeline` prints it.
#include <string>

#include "preview/animation/Player.h"

namespace dyeloom::animation {

// "bg=F behind=F front=F fg=F" for the layers that hold a frame (frames from
// 1), "empty" when none does, then " opacity=A" when A < 255.
std::string StateText(const State& state);

// "START DURATION STATE" per entry, then "END repeat|stop|cut"; every line
// ends in "\n".
std::string TimelineText(const Timeline& timeline);

// "repeat", "stop" or "cut".
const char* PassEndWord(PassEnd end);

}  // namespace dyeloom::animation
