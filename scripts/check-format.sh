#!/usr/bin/env bash
# Checks that every C++ source and header of the checkout follows
# .clang-format: the tracked files and those not added yet (untracked files
# that .gitignore does not leave out). Prints the offending places and fails
# when any file would change, and when git lists no file at all (no .git, or
# git missing), which would otherwise pass having checked nothing.
#   bash scripts/check-format.sh [--fix]   (--fix rewrites the files instead)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! listed=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h'); then
  echo "check-format: git cannot list the files of $PWD (is it a git checkout?)" >&2
  exit 1
fi
files=()
while IFS= read -r file; do
  # A file deleted but not yet committed is still listed.
  [ -z "$file" ] || [ ! -f "$file" ] || files+=("$file")
done <<<"$listed"
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: git lists no C++ file in $PWD" >&2
  exit 1
fi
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
