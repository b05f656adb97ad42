#!/usr/bin/env bash
# Builds Qt's qtbase for 64-bit Windows, static, from Debian's qt6-base source
# package (the version of the host's Qt tools), with only what the window and
# its tests need. The build is kept outside the checkout, in
#   ${XDG_CACHE_HOME:-$HOME/.cache}/dyeloom/qt-VERSION-windows-KEY/
# where KEY is a hash of the configure options, the tool chain file and the
# compiler's version, so every later run on this machine reuses it. A build
# counts only once it carries its .complete mark, written last; a folder
# without it is removed and built again. A lock keeps two runs from building
# at once. The last line printed is the Qt prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/jobs.sh
jobs=$JOBS
triple=x86_64-w64-mingw32
cache=${XDG_CACHE_HOME:-$HOME/.cache}/dyeloom
mkdir -p "$cache"

for tool in $triple-gcc-posix $triple-g++-posix $triple-windres cmake ninja dpkg-source flock sha256sum; do
  command -v "$tool" >/dev/null || { echo "windows-qt.sh: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done
host_cmake_dir=$(dirname "$(dirname "$(find /usr/lib -path '*/cmake/Qt6/Qt6Config.cmake' -print -quit)")")
[ -d "$host_cmake_dir/Qt6" ] || { echo "windows-qt.sh: the host's Qt 6 CMake files are missing (qt6-base-dev)" >&2; exit 1; }

# Only the modules and features the window and its tests use; every third
# party library Qt's own copy, so nothing of the host's leaks in. Tablet input
# needs Wintab's headers, which Debian's source leaves out. The programs take
# none of Qt's image format plugins (CMakeLists.txt), so Qt's own libjpeg is
# not built, nor the ODF writer nobody calls.
options=(
  -static -release -xplatform win32-g++ -qt-host-path /usr
  -nomake tests -nomake examples
  -qt-zlib -qt-libpng -no-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype -qt-doubleconversion
  -no-icu -no-pkg-config -no-glib -no-fontconfig -no-dbus -no-opengl -no-feature-vulkan -no-zstd
  -no-feature-network -no-feature-sql -no-feature-xml -no-feature-printsupport
  -no-feature-concurrent -no-feature-tabletevent -no-feature-textodfwriter
)

exec 9>"$cache/qt-windows.lock"
flock 9

source scripts/debian-sources.sh
fetch_debian_sources "$cache/apt" "$cache/sources" qt6-base >&2
src=$(src_of "$cache/sources" qt6-base)
version=$(basename "$src" | sed 's/^qt6-base-//')
key=$( { printf '%s\n' "${options[@]}"; cat cmake/toolchain-mingw64-qt.cmake; $triple-g++-posix --version | head -n 1; } |
       sha256sum | cut -c1-12)
prefix=$cache/qt-$version-windows-$key

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

build=$cache/qt-build-$key
log=$cache/qt-build-$key.log
echo "windows-qt.sh: building Qt $version for Windows into $prefix (log: $log)" >&2
started=$SECONDS
rm -rf "$prefix" "$build"
mkdir -p "$build"
(
  cd "$build"
  "$src/configure" -prefix "$prefix" "${options[@]}" -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64-qt.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir"
) >"$log" 2>&1 || { tail -n 60 "$log" >&2; exit 1; }
# Nothing of the host may be used: every "system" library must be off.
if grep -iE 'system.*\.\.\. *yes *$' "$build/config.summary" >&2; then
  echo "windows-qt.sh: Qt would use a host library (see above)" >&2
  exit 1
fi
nice cmake --build "$build" --parallel "$jobs" >>"$log" 2>&1 || { tail -n 60 "$log" >&2; exit 1; }
cmake --install "$build" >>"$log" 2>&1 || { tail -n 60 "$log" >&2; exit 1; }
[ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ] || { echo "windows-qt.sh: Qt's install is incomplete" >&2; exit 1; }
cp "$build/config.summary" "$prefix/config.summary"
rm -rf "$build"
echo "windows-qt.sh: Qt built in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s" >&2
touch "$prefix/.complete"
echo "$prefix"
