// How the tests start a program (tests/support/CliRunner.h): a run that
// never started is started once more, and only such a run, so that a test
// that fails now and then cannot pass on a second chance. A stand-in program
// counts its starts and behaves as each case asks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

std::string CountedStart() {
#ifdef _WIN32
  return test::ProgramBesideTests(L"counted_start.exe");
#else
  return DYELOOM_COUNTED_START_PATH;
#endif
}

struct RetryCase {
  const char* name;
  std::vector<std::string> behaviour;  // one word per start (see counted_start.cpp)
  bool startAgain;
  int starts;
  int exitCode;
  std::string out;
};

TEST(CliRunnerTest, StartsAgainOnlyWhatNeverRan) {
  const RetryCase cases[] = {
      {"never started, then passed", {"silent", "pass"}, true, 2, 0, "all passed\n"},
      {"never started twice", {"silent", "silent", "pass"}, true, 2, 1, ""},
      {"printed and failed", {"print", "pass"}, true, 1, 1, "something went wrong\n"},
      {"wrote an error and failed", {"error", "pass"}, true, 1, 1, ""},
      {"ran longer than 3 s and failed silently", {"slow", "pass"}, true, 1, 1, ""},
      {"passed", {"pass", "pass"}, true, 1, 0, "all passed\n"},
      {"never started, without starting again", {"silent", "pass"}, false, 1, 1, ""},
  };
  for (const RetryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempDir dir;
    const std::string starts = dir.File("starts.txt");
    std::vector<std::string> args = {starts};
    args.insert(args.end(), c.behaviour.begin(), c.behaviour.end());
    const test::CliResult r = test::RunProgramIn(dir, CountedStart(), args, "", c.startAgain);
    EXPECT_EQ(test::Lines(test::ReadFileBytes(starts)).size(), static_cast<std::size_t>(c.starts));
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, c.out);
  }
}

// The second start's output is what the run gives, not the first's.
TEST(CliRunnerTest, ErrorsOfTheRunThatCountsAreKept) {
  const test::TempDir dir;
  const test::CliResult r = test::RunProgramIn(
      dir, CountedStart(), {dir.File("starts.txt"), "silent", "error"}, "", true);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "counted_start: something went wrong\n");
}

}  // namespace
}  // namespace dyeloom
