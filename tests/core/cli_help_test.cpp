// dyeloom-cli's help and version, its usage errors, and the manual page
// kept in step with what the program accepts.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CliRunner.h"

namespace dyeloom {
namespace {

using test::CliResult;
using test::Lines;
using test::RunCli;

// The lines of a help section ("Commands:", "Options:"...), up to the blank
// line that ends it.
std::vector<std::string> Section(const std::string& help, const std::string& heading) {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string& line : Lines(help)) {
    // The order of these three steps matters. The end is tested first, so the blank line is left
    // out, and the heading is recognised last, so it is not collected itself. A heading that never
    // appears gives an empty list, and a section without a closing blank line runs to the end of
    // the text.
    if (inside && line.empty()) break;
    if (inside) section.push_back(line);
    if (line == heading) inside = true;
  }
  return section;
}

// The commands the top-level help lists.
std::vector<std::string> ListedCommands() {
  std::vector<std::string> commands;
  for (const std::string& line : Section(RunCli({"--help"}).out, "Commands:")) {
    std::istringstream words(line);
    std::string name;
    // The first word of each line is taken as the command's name; the description after it is
    // ignored.
    if (words >> name) commands.push_back(name);
  }
  return commands;
}

// "-o", "--output"... as a command's help names them in its option column.
std::vector<std::string> ListedOptions(const std::string& help) {
  std::vector<std::string> options;
  // A flag must stand at the start or after a space or comma, so the hyphen inside a word such as
  // "24-bit" is not taken for one. The second group is the flag without the character before it.
  const std::regex flag(R"((^|[ ,])(--?[A-Za-z][A-Za-z-]*))");
  for (const std::string& line : Section(help, "Options:")) {
    // The search starts at 2 to step over the indent, and the next double space ends the column: "
    // -o, --output OUT  Write" is cut to "  -o, --output OUT", giving -o and --output. A
    // continuation line indented by four spaces or more is cut to its first two, so flags
    // mentioned in descriptions are not collected.
    const std::string column = line.substr(0, line.find("  ", 2));
    // The iterator keeps references to the text and the regex, so both must be named objects that
    // outlive the loop.
    for (std::sregex_iterator it(column.begin(), column.end(), flag), end; it != end; ++it) {
      options.push_back((*it)[2]);
    }
  }
  return options;
}

TEST(CliHelp, HelpAndVersionPrintOnStandardOutputAndSucceed) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> expected;  // pieces the output must hold
  };
  // Many pieces include the two-space indent and a trailing space, which pins the column where a
  // name starts and keeps a longer name from matching in its place.
  const Case cases[] = {
      {{"--help"},
       {"Usage: dyeloom-cli COMMAND [ARGS]...\n", "Commands:\n", "  decode ", "  random ",
        "  colors ", "  render ", "  animate ", "  sweep ", "  areas ", "  timeline ",
        "  -h, --help ", "  --version ", "Examples:\n", "PNG when the output name ends in .png",
        "Exit status: 0"}},
      {{"-h"}, {"Usage: dyeloom-cli COMMAND [ARGS]...\n", "  sweep "}},
      {{"render", "--help"},
       {"Usage: dyeloom-cli render [OPTIONS] PORTRAIT... -o OUT\n", "  PORTRAIT ",
        "  -o, --output OUT ", "  --bmp ", "  --code K=TEXT ", "  --large none|K ",
        "  --watermark-minis ", "  --watermark FILE ", "  --jobs N ", "  --format png|jpg|bmp\n",
        "standard output", "Examples:\n"}},
      {{"animate", "--help"},
       {"Usage: dyeloom-cli animate [OPTIONS] PORTRAIT... -o OUT\n", "  PORTRAIT ",
        "  -o, --output OUT ", "  --code K=TEXT ", "  --large none|K ", "  --watermark-minis ",
        "  --watermark FILE ", "  --ms N ", "  --format png|gif ", "  --jobs N ", "Examples:\n"}},
      {{"areas", "--help"},
       {"Usage: dyeloom-cli areas [OPTIONS] PORTRAIT\n", "  PORTRAIT ", "  --frame N ",
        "  -o, --output OUT ", "  --scale K ", "  --strict ",
        "in this order: Fur,\nMarkings, Hair, Eyes, Badge, Vest, Bracers, Cape, Boots, "
        "Trousers, Wings,\nAccent, Fur-Markings, Fur-Hair, Fur-Wings, Markings-Hair, "
        "Markings-Wings,\nHair-Wings, outline, no-group, fixed.\n",
        "in a blend of two (green 16 to\n45, five steps each)",
        "Also write the areas picture: 24-bit PNG when the name",
        "JPEG of quality 75 without the sheet's \"<DL-KWS>\" trailer.\n", "Examples:\n"}},
      {{"remap", "--help"}, {"Usage: dyeloom-cli remap [OPTIONS] PORTRAIT CODE -o OUT\n", ".png"}},
      {{"sweep", "-h"},
       {"Usage: dyeloom-cli sweep [OPTIONS] PORTRAIT CATEGORY -o OUT\n", "  CATEGORY ",
        "  --code BASE ", "1 Fur", "10 Trousers", "Examples:\n"}},
      {{"decode", "--help"}, {"Usage: dyeloom-cli decode [OPTIONS] CODE\n", "  --map "}},
      {{"random", "--help"},
       {"Usage: dyeloom-cli random [OPTIONS]\n", "  --count N ", "  --seed S "}},
      {{"colors", "--help"}, {"Usage: dyeloom-cli colors CHARFILE\n"}},
      {{"timeline", "--help"},
       {"Usage: dyeloom-cli timeline [OPTIONS] PORTRAIT\n", "  PORTRAIT ", "  --ms N ",
        "START DURATION STATE", "repeat", "Examples:\n"}},
      {{"inspect", "--help"}, {"  --frame N ", "animation: none", "not played: ops A, B"}},
      // Help wins over everything else on the line, missing arguments included.
      {{"sweep", "--help", "--bogus"}, {"Usage: dyeloom-cli sweep "}},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    // Reads the first argument unchecked, so each case in this table needs at least one.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    EXPECT_EQ(r.exitCode, 0);
    // Requested help is a result and not an error, so nothing may go to standard error.
    EXPECT_EQ(r.err, "");
    for (const std::string& piece : c.expected) {
      EXPECT_NE(r.out.find(piece), std::string::npos) << "missing \"" << piece << "\" in\n"
                                                      << r.out;
    }
  }
  const CliResult version = RunCli({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "dyeloom-cli 1.2.0.19\n");
  EXPECT_EQ(version.err, "");
}

TEST(CliHelp, EveryListedCommandHasItsOwnUsageWithinEightyColumns) {
  const std::vector<std::string> commands = ListedCommands();
  // Checked against a fixed list first, because if the help were parsed into an empty list the
  // loop below would pass without testing anything.
  for (const char* expected : {"decode", "random", "colors", "inspect", "remap", "render",
                               "animate", "sweep", "areas", "timeline"}) {
    EXPECT_NE(std::find(commands.begin(), commands.end(), expected), commands.end()) << expected;
  }
  for (const std::string& command : commands) {
    const CliResult r = RunCli({command, "--help"});
    EXPECT_EQ(r.exitCode, 0) << command;
    // With a start position of 0, rfind can match only at the beginning, so this asks whether the
    // output starts with the command's own usage line.
    EXPECT_EQ(r.out.rfind("Usage: dyeloom-cli " + command, 0), 0u) << r.out;
    for (const std::string& line : Lines(r.out)) {
      // Option descriptions are wrapped; usage and example lines may run on.
      if (line.rfind("  -", 0) == 0) {
        EXPECT_LE(line.size(), 80u) << command << ": " << line;
      }
    }
  }
}

TEST(CliHelp, UsageMistakesExitWithTwoAndPointToTheHelp) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Mistakes before a command is recognised point to the general help; mistakes within a known
  // command point to that command's help. The files named here are never created, since the usage
  // is refused with status 2 without them.
  const Case cases[] = {
      {{}, "dyeloom-cli: missing command\nTry 'dyeloom-cli --help' for more information.\n"},
      {{"frobnicate"}, "Try 'dyeloom-cli --help' for more information.\n"},
      {{"--verbose"}, "Try 'dyeloom-cli --help' for more information.\n"},
      {{"render", "p.png"}, "--output is required\nTry 'dyeloom-cli render --help'"},
      {{"sweep", "p.png", "Tail", "-o", "s.jpg"}, "\"Tail\"\nTry 'dyeloom-cli sweep --help'"},
      {{"decode"}, "Try 'dyeloom-cli decode --help'"},
      {{"timeline"}, "Try 'dyeloom-cli timeline --help'"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    // The first case has no arguments, so args[0] may not be read for it.
    const std::string shown = c.args.empty() ? "(nothing)" : c.args[0];
    EXPECT_EQ(r.exitCode, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << ": " << r.err;
  }
}

// The text of a subsection ".SS name" of the page, up to the next heading.
std::string Subsection(const std::string& page, const std::string& name) {
  // The line ends on both sides make the name match a whole heading, so "re" would not find
  // "render".
  const std::size_t start = page.find("\n.SS " + name + "\n");
  // An empty result means that there is no such subsection; the manual page test counts that
  // command as undocumented.
  if (start == std::string::npos) return {};
  // Searching from start + 1 skips the heading just found, which begins with the same characters.
  // The pattern stops at .SH as well as .SS, so the last command's text does not run into the next
  // section.
  std::size_t end = page.find("\n.S", start + 1);
  if (end == std::string::npos) end = page.size();
  return page.substr(start, end - start);
}

TEST(CliHelp, ManualPageDocumentsEveryCommandOptionAndExitStatus) {
  // The macro has to expand to a string literal, because it is joined to the path by literal
  // concatenation.
  std::string page = test::ReadFileBytes(DYELOOM_SOURCE_DIR "/packaging/dyeloom-cli.1");
  ASSERT_FALSE(page.empty());
  // roff writes a hyphen-minus as "\-".
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  for (const char* heading : {".SH SYNOPSIS", ".SH COMMANDS", ".SH OPTIONS", ".SH EXIT STATUS"}) {
    EXPECT_NE(page.find(heading), std::string::npos) << heading;
  }
  std::string version = RunCli({"--version"}).out;
  version = version.substr(version.find(' ') + 1);
  version.pop_back();  // the line end
  EXPECT_NE(page.find("\"dyeloom-cli " + version + "\""), std::string::npos)
      << "the page's header names another version than " << version;

  const std::vector<std::string> commands = ListedCommands();
  // An empty list would skip the loop over the commands and let the test pass unearned.
  ASSERT_FALSE(commands.empty());
  // Gaps are gathered instead of failing at the first one, so a single run names them all, sorted
  // and without repeats.
  std::set<std::string> undocumented;
  for (const std::string& option : ListedOptions(RunCli({"--help"}).out)) {
    if (page.find(option) == std::string::npos) undocumented.insert(option);
  }
  for (const std::string& command : commands) {
    // Each command has a subsection of its own naming each of its options;
    // -h and --help are described once for all.
    const std::string text = Subsection(page, command);
    // A command without a subsection is listed itself, and so are its options, since none of them
    // can be found in an empty text.
    if (text.empty()) undocumented.insert(command);
    for (const std::string& option : ListedOptions(RunCli({command, "--help"}).out)) {
      if (option == "-h" || option == "--help") continue;
      if (text.find(option) == std::string::npos) undocumented.insert(command + " " + option);
    }
  }
  // The lambda is called on the spot to build the message, but only when the check fails, because
  // the streamed part is not evaluated otherwise.
  EXPECT_TRUE(undocumented.empty()) << [&] {
    std::string list;
    for (const std::string& name : undocumented) list += name + "\n";
    return list;
  }();
}

}  // namespace
}  // namespace dyeloom
