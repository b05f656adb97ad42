#pragma once
// The program's arguments as UTF-8 text, the encoding of every file name and
// colour code inside the program.
#include <string>
#include <vector>

namespace dyeloom::cli {

class CommandLine {
 public:
  // On Windows the arguments are read again from the wide-character command
  // line: the narrow argv holds only what the local code page can hold, so
  // "портрет.fox" would arrive as "???????.fox". Elsewhere argv is taken as it is.
  CommandLine(int argc, char** argv);
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  int Count() const { return static_cast<int>(pointers_.size()) - 1; }
  char** Values() { return pointers_.data(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> pointers_;  // into arguments_, ended by nullptr like argv
};

}  // namespace dyeloom::cli
