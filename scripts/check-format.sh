#!/usr/bin/env bash
# Checks that every tracked C++ source and header follows .clang-format.
# Prints the offending places and fails when any file would change.
#   bash scripts/check-format.sh [--fix]   (--fix rewrites the files instead)
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || exit 0
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if clang-format --dry-run -Werror "${files[@]}"; then
  echo "check-format: ${#files[@]} files follow .clang-format"
else
  echo "check-format: the files above do not follow .clang-format" \
    "(bash scripts/check-format.sh --fix rewrites them)" >&2
  exit 1
fi
