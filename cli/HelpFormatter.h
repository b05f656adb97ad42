#pragma once
// Help texts in the manner of common Unix tools: the usage line first, then
// what the command does, its arguments and options ("-o, --output OUT"), its
// commands, and a footer of notes and examples.
#include <string>

#include <CLI/CLI.hpp>

namespace dyeloom::cli {

class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter();

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
  // "Usage: NAME [OPTIONS] POSITIONALS REQUIRED-OPTIONS [COMMAND [ARGS]...]"
  std::string make_usage(const CLI::App* app, std::string name) const override;
  std::string make_option_name(const CLI::Option* option, bool isPositional) const override;
  std::string make_option_opts(const CLI::Option* option) const override;
  // The description, wrapped to fit 80 columns beside the option column.
  std::string make_option_desc(const CLI::Option* option) const override;
};

}  // namespace dyeloom::cli
