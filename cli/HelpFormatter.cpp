/*
 * Lays out help in place of the CLI11 default. make_help sets the order of the sections and builds
 * the usage line itself, while the inherited section builders call back into the make_option_
 * overrides for each row's name, argument and description. The column width set in the constructor
 * and the wrapping width must add up to the full line.
 */
#include "cli/HelpFormatter.h"

#include <sstream>
#include <vector>

namespace dyeloom::cli {
namespace {

constexpr std::size_t kOptionColumn = 22;
constexpr std::size_t kLineWidth = 80;

// Keeps these options from counting in the usage line: a command that has no others gets no
// [OPTIONS].
bool IsHelpOrVersion(const CLI::App* app, const CLI::Option* option) {
  return option == app->get_help_ptr() || option == app->get_help_all_ptr() ||
         option->get_name() == "--version";
}

// "-o,--output" -> "-o": the form a usage line shows.
std::string ShortestName(const CLI::Option* option) {
  if (!option->get_snames().empty()) return "-" + option->get_snames().front();
  // Needs an option with a short or long name. A purely positional one has neither, and front()
  // would then read an empty list.
  return "--" + option->get_lnames().front();
}

// Breaks text at blanks into lines of at most width characters; a word
// longer than that stands on a line of its own.
std::string WrapWords(const std::string& text, std::size_t width) {
  std::istringstream words(text);
  std::string wrapped, line, word;
  while (words >> word) {
    // The 1 is the joining blank: at width 58, a line of 50 takes a word of 7 (50 + 1 + 7 = 58),
    // but one of 8 starts a new line. Testing for an empty line first stops an overlong word from
    // leaving a blank line above it.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      wrapped += line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return wrapped + line;
}

}  // namespace

HelpFormatter::HelpFormatter() {
  column_width(kOptionColumn);
  label("Positionals", "Arguments");
  label("SUBCOMMAND", "COMMAND");
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
  std::ostringstream out;
  out << get_label("Usage") << ": " << name;

  const auto optional = app->get_options([app](const CLI::Option* option) {
    return option->nonpositional() && !option->get_required() && !IsHelpOrVersion(app, option);
  });
  if (!optional.empty()) out << " [" << get_label("OPTIONS") << "]";

  for (const CLI::Option* option :
       app->get_options([](const CLI::Option* o) { return o->get_positional(); })) {
    out << ' ' << make_option_usage(option);
  }
  // Required options are spelled out with their argument, which is why the [OPTIONS] test above
  // leaves them out.
  for (const CLI::Option* option : app->get_options(
           [](const CLI::Option* o) { return o->nonpositional() && o->get_required(); })) {
    out << ' ' << ShortestName(option) << ' ' << option->get_type_name();
  }
  // Given a filter, get_subcommands looks through the defined subcommands rather than those
  // parsed. CLI11 keeps option groups as nameless subcommands, so these must not count as
  // commands.
  if (!app->get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); }).empty()) {
    out << ' ' << get_label("SUBCOMMAND") << " [ARGS]...";
  }
  out << '\n';
  return out.str();
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode mode) const {
  if (mode != CLI::AppFormatMode::Normal) return CLI::Formatter::make_help(app, name, mode);
  std::ostringstream out;
  out << make_usage(app, name);
  if (!app->get_description().empty()) out << '\n' << app->get_description() << '\n';
  out << make_positionals(app);
  out << make_groups(app, mode);
  out << make_subcommands(app, mode);
  const std::string footer = make_footer(app);
  if (!footer.empty()) out << '\n' << footer;
  return out.str();
}

std::string HelpFormatter::make_option_name(const CLI::Option* option, bool isPositional) const {
  if (isPositional) return option->get_name(true, false);
  std::string names = option->get_name(false, true);
  std::string spaced;
  for (char c : names) {
    spaced += c;
    if (c == ',') spaced += ' ';
  }
  return spaced;
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
  // The argument's name only; required options show in the usage line, and
  // the descriptions say what repeats and what the defaults are.
  if (option->get_positional() || option->get_type_size() == 0) return {};
  // The leading blank separates the argument from the name before it, as in "--output OUT".
  return " " + option->get_type_name();
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
  return WrapWords(option->get_description(), kLineWidth - kOptionColumn);
}

}  // namespace dyeloom::cli
