#!/usr/bin/env bash
# Installs the Debian packages Dyeloom needs to build and test, and only those
# that are missing. Safe to run again: with everything present it only checks.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  clang-format clang-tidy time
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libpng-dev libgif-dev libjpeg62-turbo-dev zlib1g-dev liblzma-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  libjpeg-turbo-progs xvfb xauth
  dpkg-dev appstream groff-base
  fonts-dejavu-core
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm wine wine64 fonts-wine xdotool nsis
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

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
