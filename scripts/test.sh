#!/usr/bin/env bash
# Sets up, builds and runs every test; CI runs exactly this. The stages:
#   1. Release build (warnings are errors) into build-test, and the whole
#      ctest suite there; dyeloom-cli and the window built from combined files,
#      as scripts/build.sh builds them, each test file compiled on its own;
#      then on Xvfb the window end to end and the real program keeping no
#      settings, and the Debian package
#   2. clang build under AddressSanitizer + UndefinedBehaviorSanitizer
#      (leak checking on) into build-asan, and the whole ctest suite there;
#      the core's tests built from combined files too
#   3. every libFuzzer harness for a short bounded time (scripts/fuzz.sh)
#   4. peak memory of loading hostile pictures, and of playing and animating
#      the FOX5 ones (scripts/memcheck.sh)
#   5. formatting of every C++ file git lists, untracked ones too
#      (scripts/check-format.sh)
#   6. clang-tidy over every program source, with the Release build's compile
#      commands (scripts/check-tidy.sh)
#   7. the web page: the core compiled to WebAssembly, its tests under node,
#      the page's module against dyeloom-cli byte for byte, and the page in
#      headless Chromium (scripts/web-test.sh)
#   8. the core, dyeloom-cli, the window and their tests cross-built for
#      Windows from Debian's sources, the tests run under Wine, the window
#      driven end to end and checked to keep no settings (scripts/windows.sh),
#      and the zip and installer made and checked (scripts/windows-package.sh)
# Qt for Windows and the WebAssembly libraries, built once per machine and
# kept outside the checkout, are built in the background at the lowest
# priority from the start, using what stages 1 to 6 leave of the cores;
# stages 7 and 8 wait for them (build-logs/ holds their output).
# Any failure, sanitizer report or finding stops the run with a non-zero exit.
# FUZZ_SECONDS (default 20) sets the time per fuzz harness.
#
# scripts/run.sh's build/ (the two programs, no tests) is neither used nor
# rebuilt here: the tested build has flags of its own, in build-test/, and
# every stage below that needs a Release build uses that one.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/jobs.sh
jobs=$JOBS
build=build-test
started=$SECONDS
stage() {
  local elapsed=$((SECONDS - started))
  printf '\n==== [%02d:%02d] %s\n' $((elapsed / 60)) $((elapsed % 60)) "$*"
}
# The builds started in the background (below), each the leader of a process
# group of its own: "name:pid" each.
background=()
finish() {
  local status=$? entry
  # Clean-up only, after the run's status is taken: a build still running
  # here belongs to a run that already failed (a passing run has waited for
  # and checked each one), and a kill that finds its group gone is no fault.
  for entry in "${background[@]}"; do
    [ -z "${entry#*:}" ] || kill -TERM -- "-${entry#*:}" 2>/dev/null || true
  done
  [ $status -ne 0 ] && printf "\n==== FAILED (exit %d) after %ds\n" $status $((SECONDS - started))
  exit $status
}
trap finish EXIT

# ctest_required [--allow-skip TEST]... ARGS...: runs ctest and fails unless
# at least one test ran and none was skipped or not run, the tests named by
# --allow-skip excepted (a test that was not built, or that skipped itself for
# want of an X server or a tool, has checked nothing).
ctest_required() {
  local -A allowed=()
  local log status=0 found name skipped=()
  while [ "${1:-}" = --allow-skip ]; do
    allowed[$2]=1
    shift 2
  done
  log=$(mktemp)
  ctest --no-tests=error --output-on-failure --output-log "$log" "$@" || status=$?
  [ -s "$log" ] || { echo "test.sh: ctest wrote no log" >&2; return 1; }
  found=$(sed -nE 's/^.*Test +#[0-9]+: ([^ ]+) .*\*\*\*(Skipped|Not Run).*$/\1/p' "$log")
  while IFS= read -r name; do
    [ -z "$name" ] || [ -n "${allowed[$name]:-}" ] || skipped+=("$name")
  done <<<"$found"
  if [ "$status" -eq 0 ] && [ ${#skipped[@]} -gt 0 ]; then
    printf 'test.sh: skipped or not run: %s\n' "${skipped[@]}" >&2
    status=1
  fi
  rm -f "$log"
  return "$status"
}

echo "test.sh: $JOBS jobs at a time ($(nproc) cores)"
stage "setup: installing missing packages (the test set)"
bash scripts/setup.sh --test

# The two builds a machine makes once and then keeps outside the checkout,
# Qt for Windows (about 45 minutes on two idle cores) and the WebAssembly
# libraries, start now at the lowest priority: they take only what the stages
# before theirs leave of the cores (installs, links, tests that wait on
# timers, Wine and the browser). Stages 7 and 8 wait for them. Where they are
# built already each returns at once. Qt's own build is not worth caching
# object by object (the whole of it is kept), so it skips ccache.
mkdir -p build-logs
in_background() {  # name command...
  local name=$1
  shift
  # A session of its own, so that it can be ended whole; Linux then gives it
  # a scheduling group of its own too, which gets as much of the cores as the
  # stages' group unless the group itself is made the lowest priority.
  setsid bash -c 'echo 19 2>/dev/null >/proc/self/autogroup; exec nice -n 19 "$@"' in_background "$@" \
    </dev/null >"build-logs/$name.log" 2>&1 &
  background+=("$name:$!")
}
# wait_for NAME: waits for that background build; its log's end on failure.
wait_for() {
  local i entry status=0
  for i in "${!background[@]}"; do
    entry=${background[$i]}
    [ "${entry%%:*}" = "$1" ] && [ -n "${entry#*:}" ] || continue
    wait "${entry#*:}" || status=$?
    background[$i]="$1:"  # waited for: nothing left to end
    if [ "$status" -ne 0 ]; then
      tail -n 40 "build-logs/$1.log" >&2
      echo "test.sh: the background build '$1' failed (exit $status; build-logs/$1.log)" >&2
      return "$status"
    fi
    echo "test.sh: the background build '$1' is done ($(tail -n 1 "build-logs/$1.log"))"
    return 0
  done
  echo "test.sh: no background build named '$1'" >&2
  return 1
}
in_background windows-qt bash scripts/windows-qt.sh
in_background web-libs bash scripts/web-libs.sh

# Every build goes through ccache, kept outside the checkout: a later run, or
# a fresh clone anywhere on this machine, compiles only what changed. A hit
# gives the very object (and warnings) the compiler gave, so nothing goes
# unchecked. Paths are taken relative to the checkout, wherever it is.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/dyeloom/ccache}
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-6G}
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
ccache --zero-stats >/dev/null

stage "1/8 Release build (warnings are errors, $build)"
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DDYELOOM_WERROR=ON \
  -DDYELOOM_BUILD_TESTS=ON -DDYELOOM_BUILD_BENCH=ON -DDYELOOM_UNITY_BUILD=ON \
  -DDYELOOM_UNITY_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"
stage "1/8 Release tests"
ctest_required --test-dir "$build" --parallel "$jobs" -LE 'e2e|package'
stage "1/8 the window end to end and keeping no settings on a real X server (Xvfb)"
DYELOOM_E2E_REQUIRED=1 xvfb-run -a -s "-screen 0 1024x768x24" bash -c "set -euo pipefail; $(declare -f ctest_required); ctest_required --test-dir $build -L e2e"
stage "1/8 the Debian package"
ctest_required --test-dir "$build" -L package

stage "2/8 AddressSanitizer + UndefinedBehaviorSanitizer build (clang, build-asan)"
if [ ! -f build-asan/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DDYELOOM_WERROR=ON -DDYELOOM_SANITIZE=address,undefined -DDYELOOM_BUILD_BENCH=OFF \
    -DDYELOOM_UNITY_BUILD=ON -DDYELOOM_UNITY_TESTS=ON >/dev/null
fi
cmake --build build-asan --parallel "$jobs"
stage "2/8 tests under the sanitizers"
# Every report is fatal; leaks are reported at exit and fail the test too.
# scripts/lsan.supp names the few leaks that are not ours, and why.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# One test skips itself here, and only here: it caps the address space of a
# child process, which the sanitizer's own reservations already exceed.
ctest_required --allow-skip FoxReaderDeathTest.HugeDataLengthAllocatesNothingLarge \
  --test-dir build-asan --parallel "$jobs" -LE 'e2e|package'
stage "2/8 the window end to end under the sanitizers (Xvfb)"
DYELOOM_E2E_REQUIRED=1 xvfb-run -a -s "-screen 0 1024x768x24" bash -c "set -euo pipefail; $(declare -f ctest_required); ctest_required --test-dir build-asan -L e2e"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

stage "3/8 fuzzing every harness for ${FUZZ_SECONDS:-20}s"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"

stage "4/8 peak memory of loading hostile pictures, and of playing and animating FOX5 ones"
bash scripts/memcheck.sh "$build"

stage "5/8 formatting"
bash scripts/check-format.sh

stage "6/8 clang-tidy"
bash scripts/check-tidy.sh "$build"

stage "7/8 the web page (WebAssembly, node, headless Chromium)"
wait_for web-libs
DYELOOM_CLI="$PWD/$build/bin/dyeloom-cli" bash scripts/web-test.sh

stage "8/8 Windows build (MinGW-w64) and its tests under Wine"
wait_for windows-qt
HOST_CLI="$PWD/$build/bin/dyeloom-cli" bash scripts/windows.sh
bash scripts/windows-package.sh

stage "all stages passed"
ccache --show-stats
