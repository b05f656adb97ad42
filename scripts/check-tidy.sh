#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root) over the program's own sources,
# with the compile commands of a configured build, every warning an error.
#   bash scripts/check-tidy.sh [BUILD_DIR]      (default build)
# The tests, benchmarks, fuzz harnesses and generated files (moc, embedded
# resources) are not checked; headers of the checked directories are.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-tidy: $build/compile_commands.json is missing (configure the build first)" >&2
  exit 2
fi
root="$PWD"
dirs='(core|tables|recolor|graphics|formats|preview|cli|app)'
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14) ||
  { echo "check-tidy: run-clang-tidy is not installed" >&2; exit 2; }
status=0
"$runner" -p "$build" -j 2 -quiet \
  -header-filter="^$root/$dirs/" \
  -extra-arg=-Wno-unknown-warning-option \
  "^$root/$dirs/[^/]*\.cpp\$" >"$build/clang-tidy.log" 2>&1 || status=$?
# Keep the findings (and the compiler errors, which stop a file's check).
if grep -E '(warning|error): ' "$build/clang-tidy.log" >"$build/clang-tidy.findings"; then
  grep -E -A3 '(warning|error): ' "$build/clang-tidy.log" | head -n 400
  echo "check-tidy: $(sort -u "$build/clang-tidy.findings" | wc -l) findings; full log in $build/clang-tidy.log" >&2
  exit 1
fi
# No findings counts only when clang-tidy ran, cleanly, over every listed file:
# run-clang-tidy prints each clang-tidy command line, the file last.
grep -oE "\"file\": \"$root/$dirs/[^/\"]*\\.cpp\"" "$build/compile_commands.json" |
  sed -E 's/^"file": "(.*)"$/\1/' | sort -u >"$build/clang-tidy.expected"
grep -E '^clang-tidy' "$build/clang-tidy.log" | awk '{print $NF}' | sort -u >"$build/clang-tidy.checked"
expected=$(wc -l <"$build/clang-tidy.expected")
missing=$(comm -23 "$build/clang-tidy.expected" "$build/clang-tidy.checked")
if [ "$expected" -eq 0 ] || [ -n "$missing" ] || [ "$status" -ne 0 ]; then
  tail -n 40 "$build/clang-tidy.log" >&2
  [ "$expected" -eq 0 ] && echo "check-tidy: no source files listed in $build/compile_commands.json" >&2
  [ -n "$missing" ] && printf 'check-tidy: not checked: %s\n' $missing >&2
  [ "$status" -ne 0 ] && echo "check-tidy: run-clang-tidy failed (exit $status)" >&2
  echo "check-tidy: FAILED; full log in $build/clang-tidy.log" >&2
  exit 1
fi
echo "check-tidy: no findings in $expected files"
