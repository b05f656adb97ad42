#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, AddressSanitizer + UndefinedBehavior-
# Sanitizer) into build-fuzz/ and runs each one for a bounded time over a
# scratch copy of its seed corpus.
#
#   bash scripts/fuzz.sh [SECONDS] [HARNESS...]
#
# SECONDS defaults to 600 per harness; HARNESS names (bmp, fox, ini, ...)
# choose a subset, all of fuzz/fuzz_*.cpp otherwise. Before fuzzing, every
# kept crash input of the harness is replayed: tests/data/regressions/<harness>_*.
# A new crash, leak, timeout or memory blow-up fails the run; its input is
# copied to build-fuzz/findings/<harness>/ and the end of the log printed.
# Harnesses run FUZZ_JOBS at a time (default JOBS, scripts/jobs.sh: one per core).
# Environment: FUZZ_BUILD_DIR (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh

seconds="${1:-600}"
shift || true
build="${FUZZ_BUILD_DIR:-build-fuzz}"

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for src in fuzz/fuzz_*.cpp; do
    name="${src#fuzz/fuzz_}"
    harnesses+=("${name%.cpp}")
  done
fi

echo "== fuzz: building the harnesses into $build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDYELOOM_WERROR=ON -DDYELOOM_SANITIZE=address,undefined -DDYELOOM_BUILD_FUZZ=ON \
    -DDYELOOM_BUILD_APP=OFF -DDYELOOM_BUILD_TESTS=OFF -DDYELOOM_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target fuzzers --parallel "$JOBS"

# Leaks count as findings. A smaller quarantine keeps the 256 MB limit about
# the reader's own memory rather than ASan's store of freed blocks.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:quarantine_size_mb=32"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
limits=(-rss_limit_mb=256 -malloc_limit_mb=128 -timeout=10)

runs="$build/runs"
findings="$build/findings"
jobs="${FUZZ_JOBS:-$JOBS}"

for name in "${harnesses[@]}"; do
  if [ ! -x "$build/bin/fuzz_$name" ]; then
    echo "fuzz: no harness named '$name'" >&2
    exit 2
  fi
done

# fuzz_one NAME: replays the harness's kept crash inputs, then fuzzes it;
# writes its summary line to $runs/NAME/summary and exits 1 on a finding.
fuzz_one() {
  local name="$1" binary="$build/bin/fuzz_$1" work="$runs/$1" status=0 seeds executions rate units result
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"

  local regressions=() kept
  for kept in tests/data/regressions/"$name"_*; do
    [ -f "$kept" ] && regressions+=("$kept")
  done
  if [ ${#regressions[@]} -gt 0 ]; then
    echo "== fuzz: $name: replaying ${#regressions[@]} kept crash input(s)"
    if ! "$binary" "${limits[@]}" "${regressions[@]}" >"$work/replay.log" 2>&1; then
      tail -n 40 "$work/replay.log"
      printf '%-17s %6s %12s %8s %7s  %s\n' "$name" - - - - \
        "FAILED replaying tests/data/regressions/${name}_*; log in $work/replay.log" >"$work/summary"
      return 1
    fi
  fi

  if [ -d "fuzz/corpus/$name" ]; then cp -R "fuzz/corpus/$name/." "$work/corpus/"; fi
  seeds=$(find "$work/corpus" -type f | wc -l)
  echo "== fuzz: $name for ${seconds}s over $seeds seed(s)"
  "$binary" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/fuzz.log" 2>&1 || status=$?

  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log" | tail -n 1)
  if [ -z "$executions" ]; then
    executions=$(grep -o '^#[0-9]*' "$work/fuzz.log" | tail -n 1 | tr -d '#' || true)
  fi
  executions="${executions:-0}"
  rate=$((executions / (seconds > 0 ? seconds : 1)))
  units=$(find "$work/corpus" -type f | wc -l)
  local artifacts=("$work"/artifacts/*) artifact
  if [ "$status" -eq 0 ] && [ ! -e "${artifacts[0]}" ]; then
    result="ok"
  else
    mkdir -p "$findings/$name"
    for artifact in "${artifacts[@]}"; do
      [ -e "$artifact" ] && cp "$artifact" "$findings/$name/"
    done
    result="FAILED (exit $status); inputs in $findings/$name/"
    echo "---- end of the $name log ($work/fuzz.log)"
    tail -n 60 "$work/fuzz.log"
  fi
  printf '%-17s %6s %12s %8s %7s  %s\n' "$name" "${seconds}s" "$executions" "$rate/s" \
    "$units" "$result" | tee "$work/summary"
  [ "$result" = ok ]
}

# Each harness is one process on one core: run as many at once as there are
# cores to give them. Every harness's own exit status is collected.
failed=0
running=0
for name in "${harnesses[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$name" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done

summary=()
for name in "${harnesses[@]}"; do
  if [ -s "$runs/$name/summary" ]; then
    summary+=("$(cat "$runs/$name/summary")")
  else
    summary+=("$(printf '%-17s %6s %12s %8s %7s  %s' "$name" - - - - "FAILED: no result")")
    failed=1
  fi
done

echo
echo "== fuzz: results"
printf '%-17s %6s %12s %8s %7s  %s\n' harness time executions rate corpus result
printf '%s\n' "${summary[@]}"
exit "$failed"
