#pragma once
// dyeloom-cli's subcommands. Each Add...Command adds one subcommand to the
// app; its callback does the work and throws dyeloom::Error (exit 1) for
// refused input or a file it cannot read or write.
#include <CLI/CLI.hpp>
#include <string>

#include "recolor/CodeText.h"

namespace dyeloom::cli {

void AddDecodeCommand(CLI::App& app);
void AddRandomCommand(CLI::App& app);
void AddColorsCommand(CLI::App& app);
void AddInspectCommand(CLI::App& app);
void AddRemapCommand(CLI::App& app);
void AddRenderCommand(CLI::App& app);
void AddSweepCommand(CLI::App& app);
void AddAreasCommand(CLI::App& app);
void AddTimelineCommand(CLI::App& app);

// For an option or argument holding a colour code (or K=CODE): the text is
// read as UTF-8 and turned into code bytes as the window turns a field's
// text into bytes; bytes that are not UTF-8 are taken as they are.
inline CLI::Validator CodeArgument() {
  return CLI::Validator(
      [](std::string& text) {
        text = CodeBytesFromUtf8(text);
        return std::string();
      },
      "", "colour code text");
}

// Thrown by a command to end with a given exit code after it printed what it had to.
struct ExitCode {
  int code;
};

}  // namespace dyeloom::cli
