// A stand-in for a program under test, for the tests of how the tests start
// programs (tests/support/CliRunner.h): each start adds a line to a file, and
// start N does what the Nth word after that file's name says:
//   silent  end with 1, nothing written (as a program Wine failed to start)
//   print   print a line, end with 1
//   error   write a line to standard error, end with 1
//   slow    wait 4 s, then end with 1, nothing written
//   pass    print a line, end with 0
//   counted_start STARTS_FILE WORD...
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fputs("usage: counted_start STARTS_FILE WORD...\n", stderr);
    return 2;
  }
  int starts = 0;
  {
    std::ifstream in(argv[1]);
    for (std::string line; std::getline(in, line);) ++starts;
  }
  std::ofstream(argv[1], std::ios::app) << "started\n";
  const int word = 2 + starts;
  if (word >= argc) {
    std::fputs("counted_start: started more often than the words say\n", stderr);
    return 3;
  }
  const std::string what = argv[word];
  if (what == "silent") return 1;
  if (what == "print") {
    std::puts("something went wrong");
    return 1;
  }
  if (what == "error") {
    std::fputs("counted_start: something went wrong\n", stderr);
    return 1;
  }
  if (what == "slow") {
    std::this_thread::sleep_for(std::chrono::seconds(4));
    return 1;
  }
  if (what == "pass") {
    std::puts("all passed");
    return 0;
  }
  std::fprintf(stderr, "counted_start: no such behaviour: %s\n", what.c_str());
  return 3;
}
