/*
 * Gives commands a shared --portrait option and its help text, and turns the option's text into a
 * chosen portrait once the file is read.
 */
#include "cli/PortraitOption.h"

#include "graphics/PortraitRules.h"

namespace dyeloom::cli {

namespace {

constexpr std::string_view kPortraitHelp =
    "A FOX5 file may hold several portraits (a species file one per gender):\n"
    "--portrait chooses one by its number from 1 or by its label, in any letter\n"
    "case (Male, Female, Unspecified, Portrait; Male 2 for the second Male, and so\n"
    "on; inspect lists them). Any other file has one portrait. A portrait the\n"
    "file does not have exits with 1 and a message naming those it has.\n";

constexpr std::string_view kExamples = "Examples:";

}  // namespace

void AddPortraitHelp(CLI::App& command) {
  std::string footer = command.get_footer();
  const std::size_t at = footer.find(kExamples);
  if (at == std::string::npos) {
    // A footer without examples gets the paragraph at its end, after a blank line.
    footer += "\n\n" + std::string(kPortraitHelp);
  } else {
    // The help text already ends in a line break, so one more leaves a blank line before the
    // examples.
    footer.insert(at, std::string(kPortraitHelp) + "\n");
  }
  command.footer(footer);
}

void AddPortraitOption(CLI::App& command, std::string& choice) {
  command
      .add_option("--portrait", choice,
                  "The portrait of a file of several, by number from 1 or by label "
                  "(default 1); no other portrait is read")
      ->type_name("N|LABEL")
      ->default_val("1");
}

HeldPortrait ReadChosenPortrait(const std::string& fileName, std::string_view choice) {
  HeldPortrait held = HeldPortrait::Read(fileName);
  // The choice is resolved against the bytes already held.
  held.ChoosePortrait(ChoosePortrait(fileName, held.Bytes(), choice));
  return held;
}

}  // namespace dyeloom::cli
