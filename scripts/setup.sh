#!/usr/bin/env bash
# Installs the Debian packages Dyeloom needs, and only those that are missing.
# Safe to run again: with everything present it only checks.
#
#   bash scripts/setup.sh          what building and running Dyeloom needs
#                                  (scripts/run.sh)
#   bash scripts/setup.sh --test   that, and what the tests need: GoogleTest
#                                  and Google Benchmark, clang and its
#                                  sanitizers, clang-format and clang-tidy,
#                                  Xvfb, Python's PIL (reads animations
#                                  back), the package check (its validators
#                                  and man), and the Windows
#                                  cross build with Wine, and emscripten and
#                                  Chromium for the web page (scripts/test.sh)
set -euo pipefail

# Building and running: the compiler and build tools, Qt 6 Widgets (its
# platform plugins come with it), the picture libraries and CLI11, and a font
# for the window.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libpng-dev libgif-dev libjpeg62-turbo-dev zlib1g-dev liblzma-dev libcli11-dev
  fonts-dejavu-core
)
test_packages=(
  clang libclang-rt-14-dev clang-format clang-tidy time ccache
  libxcb1-dev libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg-turbo-progs python3-pil xvfb xauth
  dpkg-dev appstream groff-base desktop-file-utils man-db
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm wine wine64 fonts-wine xdotool nsis
  emscripten chromium
)

packages=("${run_packages[@]}")
case "${1:-}" in
  "") ;;
  --test) packages+=("${test_packages[@]}") ;;
  *)
    echo "usage: bash scripts/setup.sh [--test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The web page's tests install their browser driver with npm. A node from
# elsewhere (NodeSource's) brings its own npm; Debian's node needs Debian's.
if [ "${1:-}" = --test ] && ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Cannot install packages (not root and no sudo). Please install:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
