# Sourced by the build and test scripts: sets JOBS, how many compilers, tests
# or fuzzers run at once, to the machine's cores, but no more than one per
# 2 GiB of memory (a C++ compile of the window or of Qt takes up to about
# 1 GiB, and the background builds run beside the stages). An explicit JOBS
# in the environment wins. A 2-core machine of 24 GiB gets 2, as before.
if [ -z "${JOBS:-}" ]; then
  JOBS=$(nproc 2>/dev/null || echo 2)
  mem_kib=$(sed -n 's/^MemTotal: *\([0-9]*\) kB$/\1/p' /proc/meminfo 2>/dev/null || true)
  if [ -n "$mem_kib" ]; then
    by_memory=$((mem_kib / (2 * 1024 * 1024)))
    [ "$by_memory" -ge "$JOBS" ] || JOBS=$by_memory
  fi
  [ "$JOBS" -ge 1 ] || JOBS=1
fi
export JOBS
