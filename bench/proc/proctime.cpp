// Times whole processes, as the user meets them: how long a command takes
// from start to exit, or, with --window, from start until its window is
// mapped and drawn on the X display. Runs the command several times and
// prints the median and the fastest run, the median CPU time and the largest
// peak resident size, one "name=value" per line for scripts to read.
//
//   proctime [--runs N] [--window TITLE [--busy MS]] -- COMMAND [ARGS...]
//
// --window needs a display without a window manager (run it under xvfb-run):
// the window must be a direct child of the root window. The command is ended
// with SIGTERM once its window is drawn; with --busy, only after it has been
// left alone a second and then MS milliseconds more, over which its CPU time
// is measured (what a window costs while it shows something that moves).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/proc/WindowWatch.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using dyeloom::bench::WindowWatch;

struct Options {
  int runs = 20;
  std::optional<std::string> windowTitle;
  int busyMs = 0;
  std::vector<char*> command;  // null-terminated
};

struct Run {
  double wallUs = 0;    // to exit, or to the window being drawn
  double mappedUs = 0;  // --window: to the window being mapped
  double cpuUs = 0;     // user + system time of the process
  long peakRssKb = 0;
  double busyCpuUs = 0;  // --busy: CPU time over those milliseconds
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: proctime [--runs N] [--window TITLE [--busy MS]] -- COMMAND [ARGS...]\n");
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) Usage();
    if (arg == "--runs") {
      options.runs = std::atoi(argv[++i]);
    } else if (arg == "--window") {
      options.windowTitle = argv[++i];
    } else if (arg == "--busy") {
      options.busyMs = std::atoi(argv[++i]);
      if (options.busyMs < 1) Usage();
    } else {
      Usage();
    }
  }
  if (i >= argc || options.runs < 1 || (options.busyMs > 0 && !options.windowTitle)) Usage();
  options.command.assign(argv + i, argv + argc);
  options.command.push_back(nullptr);
  return options;
}

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Starts the command with its output thrown away.
pid_t Spawn(const Options& options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int err =
      posix_spawnp(&pid, options.command[0], &actions, nullptr, options.command.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) throw std::runtime_error(std::string("cannot start ") + options.command[0]);
  return pid;
}

// Waits for the process and takes its resource use; throws when it failed.
void Reap(pid_t pid, Run& run, bool terminatedByUs) {
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
  // A process we ended may go by the signal or by its own exit code.
  if (!terminatedByUs && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    throw std::runtime_error("the command failed (status " + std::to_string(status) + ")");
  }
  run.cpuUs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  run.peakRssKb = usage.ru_maxrss;
}

Run TimeToExit(const Options& options) {
  Run run;
  const Clock::time_point start = Clock::now();
  const pid_t pid = Spawn(options);
  Reap(pid, run, false);
  run.wallUs = Micros(Clock::now() - start);
  return run;
}

// User + system CPU time of a running process so far, from /proc.
double ProcessCpuUs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name, in parentheses, may hold spaces: fields count from after it.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) throw std::runtime_error("cannot read the process's CPU time");
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::stoull(field);
    if (n == 15) stime = std::stoull(field);
  }
  if (!fields) throw std::runtime_error("cannot read the process's CPU time");
  return static_cast<double>(utime + stime) * 1e6 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

Run TimeToWindow(const Options& options, WindowWatch& watch) {
  Run run;
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::seconds(20);
  const pid_t pid = Spawn(options);
  auto stillRunning = [pid] {
    siginfo_t info{};  // left for Reap: WNOWAIT only looks
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  };
  Clock::time_point mapped, painted;
  const bool shown =
      watch.WaitMapped(deadline, stillRunning, mapped) && watch.WaitPainted(deadline, painted);
  bool busyMeasured = false;
  if (shown && options.busyMs > 0 && stillRunning()) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double before = ProcessCpuUs(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(options.busyMs));
    if (stillRunning()) {
      run.busyCpuUs = ProcessCpuUs(pid) - before;
      busyMeasured = true;
    }
  }
  ::kill(pid, SIGTERM);
  Reap(pid, run, true);
  if (!shown) throw std::runtime_error("the window was not shown");
  if (options.busyMs > 0 && !busyMeasured)
    throw std::runtime_error("the window ended while watched");
  run.mappedUs = Micros(mapped - start);
  run.wallUs = Micros(painted - start);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  try {
    // One connection for all runs: an X server with no client left resets
    // itself, and refuses connections meanwhile.
    std::unique_ptr<WindowWatch> watch;
    if (options.windowTitle) watch = std::make_unique<WindowWatch>(*options.windowTitle);
    std::vector<Run> runs;
    for (int i = 0; i < options.runs; ++i) {
      runs.push_back(watch ? TimeToWindow(options, *watch) : TimeToExit(options));
    }
    auto column = [&runs](double Run::*field) {
      std::vector<double> values;
      for (const Run& run : runs) values.push_back(run.*field);
      return values;
    };
    const std::vector<double> wall = column(&Run::wallUs);
    long peakRssKb = 0;
    for (const Run& run : runs) peakRssKb = std::max(peakRssKb, run.peakRssKb);
    std::printf("runs=%zu\n", runs.size());
    std::printf("wall_median_us=%.0f\n", Median(wall));
    std::printf("wall_min_us=%.0f\n", *std::min_element(wall.begin(), wall.end()));
    if (options.windowTitle) std::printf("mapped_median_us=%.0f\n", Median(column(&Run::mappedUs)));
    std::printf("cpu_median_us=%.0f\n", Median(column(&Run::cpuUs)));
    if (options.busyMs > 0) {
      std::printf("busy_ms=%d\n", options.busyMs);
      std::printf("busy_cpu_median_us=%.0f\n", Median(column(&Run::busyCpuUs)));
    }
    std::printf("peak_rss_kb=%ld\n", peakRssKb);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "proctime: %s\n", error.what());
    return 1;
  }
}
