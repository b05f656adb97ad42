#pragma once
// --portrait N|LABEL: which portrait of a file of several (a FOX5 portrait
// set holds one per gender) a command reads.
#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

#include "graphics/HeldPortrait.h"

namespace dyeloom::cli {

// Adds --portrait to a command; `choice` keeps its text, "1" by default.
void AddPortraitOption(CLI::App& command, std::string& choice);

// The file read whole, with the portrait `choice` names chosen. Throws the
// reader's errors, and Error "There is no portrait ...: the file has LABELS"
// for a portrait the file lacks.
HeldPortrait ReadChosenPortrait(const std::string& fileName, std::string_view choice);

// Puts the paragraph on --portrait into the command's footer, before its
// examples; call after the footer is set.
void AddPortraitHelp(CLI::App& command);

}  // namespace dyeloom::cli
