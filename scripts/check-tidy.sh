#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root) over the program's own sources,
# with the compile commands of a configured build, every warning an error.
#   bash scripts/check-tidy.sh [BUILD_DIR]      (default build)
# Every .cpp file under the program's folders is checked, at any depth, and
# a source the build does not list fails the check; headers of those folders
# are checked through the sources that include them. The tests, benchmarks,
# fuzz harnesses and generated files (moc, embedded resources) are not
# checked. Files found clean are remembered outside the checkout
# (scripts/tidy_files.py), so only what changed is checked again.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh

build="${1:-build}"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-tidy: $build/compile_commands.json is missing (configure the build first)" >&2
  exit 2
fi
root="$PWD"
folders=(core tables recolor formats graphics preview cli app web/binding)
command -v clang-tidy >/dev/null || { echo "check-tidy: clang-tidy is not installed" >&2; exit 2; }
# JOBS files at a time (scripts/jobs.sh); a file found clean before with exactly the same input
# (tool, settings, compile command, preprocessed source, the project's files it reads byte for
# byte) is not checked again.
python3 scripts/tidy_files.py "$build" "$root" "$JOBS" "${folders[@]}"
