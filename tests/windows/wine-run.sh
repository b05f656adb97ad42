#!/bin/sh
# Runs one Windows program of the tests under Wine. Now and then, when the
# machine is busy, Wine fails to start a program at all: the run ends within
# moments, nonzero, with not one byte written. Such a run, and only such a run,
# is started once more, and a line on standard error says so; a program that
# printed anything, or ran longer, is never run again, so a test that fails
# fails here too. A QtTest program writes its log to a file rather than to
# standard output: name that file with --log, and a run that left it behind
# has run, so it is never started again either.
#   wine-run.sh [--log FILE] PROGRAM.exe [ARGUMENTS...]
set -u
log=
if [ "${1:-}" = --log ]; then
  [ $# -ge 3 ] || { echo "usage: wine-run.sh [--log FILE] PROGRAM.exe [ARGUMENTS...]" >&2; exit 2; }
  log=$2
  shift 2
fi
wine=${DYELOOM_WINE:-wine}
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
for attempt in 1 2; do
  start=$(date +%s)
  "$wine" "$@" >"$dir/out" 2>"$dir/err"
  status=$?
  cat "$dir/out"
  cat "$dir/err" >&2
  elapsed=$(($(date +%s) - start))
  if [ "$status" -eq 0 ] || [ -s "$dir/out" ] || [ -s "$dir/err" ] || [ "$elapsed" -gt 3 ] ||
     { [ -n "$log" ] && [ -e "$log" ]; } || [ "$attempt" -eq 2 ]; then
    exit "$status"
  fi
  echo "wine-run.sh: Wine ended $1 at once with $status and no output; starting it once more" >&2
done
