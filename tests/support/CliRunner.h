#pragma once
// Runs dyeloom-cli as a user would, through the shell, with standard output
// and standard error caught byte for byte in files of a temporary directory.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace dyeloom::test {

struct CliResult {
  int exitCode = -1;
  std::string out, err;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text's lines, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string ShellQuote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// stdoutTarget, when given, replaces the capture of standard output (a
// terminal device, say); out is then empty.
inline CliResult RunCliIn(const TempDir& dir, const std::vector<std::string>& args,
                          const std::string& stdoutTarget = "") {
  std::string command = ShellQuote(DYELOOM_CLI_PATH);
  for (const std::string& arg : args) command += ' ' + ShellQuote(arg);
  const std::string outFile = dir.File("cli.stdout"), errFile = dir.File("cli.stderr");
  command += " >" + ShellQuote(stdoutTarget.empty() ? outFile : stdoutTarget);
  command += " 2>" + ShellQuote(errFile) + " </dev/null";
  const int status = std::system(command.c_str());
  CliResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (stdoutTarget.empty()) result.out = ReadFileBytes(outFile);
  result.err = ReadFileBytes(errFile);
  return result;
}

inline CliResult RunCli(const std::vector<std::string>& args) {
  const TempDir dir;
  return RunCliIn(dir, args);
}

}  // namespace dyeloom::test
