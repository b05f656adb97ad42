#!/usr/bin/env bash
# Cross-builds the core, dyeloom-cli.exe, the window dyeloom.exe and their
# tests for 64-bit Windows and runs the tests under Wine. The static Qt the
# window needs is built once by scripts/windows-qt.sh and kept outside the
# checkout; everything else lives in build-windows/:
#   apt/       a private apt sources list and package lists (the system's apt
#              configuration is never changed)
#   sources/   Debian's source packages of libpng1.6, giflib, libjpeg-turbo
#              and xz-utils, fetched once and kept
#   deps/      those libraries built static for Windows, plus GoogleTest (from
#              libgtest-dev's sources) and a copy of CLI11's headers, in prefix/
#   bin/       dyeloom.exe, dyeloom-cli.exe and the test programs
#   wine/      the Wine prefix the tests run in
# Any failure fails the script, and so does a test run that ran no test.
# HOST_CLI names the Linux dyeloom-cli whose output the Windows one must
# match byte for byte (default build/bin/dyeloom-cli, built when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
. scripts/jobs.sh
jobs=$JOBS
triple=x86_64-w64-mingw32
mkdir -p "$out"

for tool in $triple-gcc-posix $triple-g++-posix $triple-windres wine wineserver nasm \
            cmake ninja dpkg-source; do
  command -v "$tool" >/dev/null || { echo "windows.sh: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done

# --- 1. Debian's source packages, through a private apt configuration --------
src_dir=$out/sources
source scripts/debian-sources.sh
fetch_debian_sources "$out/apt" "$src_dir" libpng1.6 giflib libjpeg-turbo xz-utils

# --- 2. Static libraries for Windows -----------------------------------------
prefix=$out/deps/prefix
deps_build=$out/deps/build
mkdir -p "$prefix" "$deps_build"
toolchain=$root/cmake/toolchain-mingw64.cmake
mingw_zlib=/usr/$triple/lib/libz.a
[ -f "$mingw_zlib" ] || { echo "windows.sh: $mingw_zlib is missing (libz-mingw-w64-dev)" >&2; exit 1; }

cmake_dep() {  # name source-dir [cmake options...]
  local name=$1 src=$2
  shift 2
  [ -f "$deps_build/$name.done" ] && return 0
  echo "windows.sh: building $name for Windows"
  rm -rf "${deps_build:?}/$name"
  cmake -S "$src" -B "$deps_build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DDYELOOM_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >"$deps_build/$name.log" 2>&1 \
    || { cat "$deps_build/$name.log" >&2; exit 1; }
  nice cmake --build "$deps_build/$name" --parallel "$jobs" >>"$deps_build/$name.log" 2>&1 \
    || { tail -n 40 "$deps_build/$name.log" >&2; exit 1; }
  cmake --install "$deps_build/$name" >>"$deps_build/$name.log" 2>&1 \
    || { tail -n 40 "$deps_build/$name.log" >&2; exit 1; }
  touch "$deps_build/$name.done"
}

cmake_dep libpng "$(src_of "$src_dir" libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$mingw_zlib" -DZLIB_INCLUDE_DIR=/usr/$triple/include
cmake_dep libjpeg-turbo "$(src_of "$src_dir" libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
cmake_dep xz-utils "$(src_of "$src_dir" xz-utils)" -DBUILD_SHARED_LIBS=OFF
cmake_dep googletest /usr/src/googletest -DBUILD_SHARED_LIBS=OFF -Dgtest_force_shared_crt=OFF

if [ ! -f "$deps_build/giflib.done" ]; then
  # giflib builds with its Makefile; only the static library is needed.
  echo "windows.sh: building giflib for Windows"
  rm -rf "$deps_build/giflib"
  cp -r "$(src_of "$src_dir" giflib)" "$deps_build/giflib"
  nice make -C "$deps_build/giflib" -j"$jobs" CC=$triple-gcc-posix AR=$triple-ar \
    CFLAGS="-O2 -std=gnu99 -Wall" libgif.a >"$deps_build/giflib.log" 2>&1 \
    || { tail -n 40 "$deps_build/giflib.log" >&2; exit 1; }
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$deps_build/giflib/gif_lib.h" "$prefix/include/"
  cp "$deps_build/giflib/libgif.a" "$prefix/lib/"
  touch "$deps_build/giflib.done"
fi

# CLI11 is header-only; a copy of its own keeps the host's /usr/include out
# of the cross build.
if [ ! -f "$prefix/share/cmake/CLI11/CLI11Config.cmake" ]; then
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/CLI "$prefix/include/"
  cp -r /usr/share/cmake/CLI11 "$prefix/share/cmake/"
fi

# --- 3. Dyeloom for Windows -----------------------------------------------------
host_cli=${HOST_CLI:-$root/build/bin/dyeloom-cli}
if [ ! -x "$host_cli" ]; then
  echo "windows.sh: building the Linux dyeloom-cli the Windows one is compared with"
  host_build=$out/host
  [ -f "$host_build/CMakeCache.txt" ] || cmake -S . -B "$host_build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DDYELOOM_BUILD_APP=OFF -DDYELOOM_BUILD_TESTS=OFF \
    -DDYELOOM_BUILD_BENCH=OFF >/dev/null
  nice cmake --build "$host_build" --parallel "$jobs" --target dyeloom-cli
  host_cli=$host_build/bin/dyeloom-cli
fi

qt_prefix=$(bash scripts/windows-qt.sh | tail -n 1)
[ -f "$qt_prefix/.complete" ] || { echo "windows.sh: no Qt for Windows in '$qt_prefix'" >&2; exit 1; }
host_qt_cmake=$(dirname "$(dirname "$(find /usr/lib -path '*/cmake/Qt6/Qt6Config.cmake' -print -quit)")")

# A build folder made against another Qt would go on finding that one (CMake
# keeps the Qt it found): it is configured anew.
if [ -f "$out/CMakeCache.txt" ] &&
    [ "$(sed -n 's/^DYELOOM_QT_PREFIX:[A-Z]*=//p' "$out/CMakeCache.txt")" != "$qt_prefix" ]; then
  echo "windows.sh: $out was configured against another Qt; configuring it anew"
  rm -rf "$out/CMakeCache.txt" "$out/CMakeFiles"
fi
if [ ! -f "$out/CMakeCache.txt" ]; then
  cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DDYELOOM_WINDOWS_PREFIX="$prefix" \
    -DDYELOOM_QT_PREFIX="$qt_prefix" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake" \
    -DZLIB_LIBRARY="$mingw_zlib" -DZLIB_INCLUDE_DIR=/usr/$triple/include \
    -DDYELOOM_BUILD_APP=ON -DDYELOOM_BUILD_BENCH=OFF -DDYELOOM_WERROR=ON -DDYELOOM_UNITY_BUILD=ON \
    -DDYELOOM_UNITY_TESTS=ON \
    -DDYELOOM_HOST_CLI="$host_cli" \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} \
    ${CMAKE_C_COMPILER_LAUNCHER:+-DCMAKE_C_COMPILER_LAUNCHER=$CMAKE_C_COMPILER_LAUNCHER} >/dev/null
else
  cmake "$out" -DDYELOOM_HOST_CLI="$host_cli" -DDYELOOM_QT_PREFIX="$qt_prefix" -DDYELOOM_BUILD_APP=ON \
    -DDYELOOM_UNITY_BUILD=ON -DDYELOOM_UNITY_TESTS=ON >/dev/null
fi
nice cmake --build "$out" --parallel "$jobs"

# No DLL may be needed beside the programs but Windows' own (the window's
# include the graphics, theme, input and dialog ones every Windows has). objdump must read
# every program: one it cannot read, or no program at all, fails the stage.
shopt -s nullglob
programs=("$out"/bin/*.exe)
shopt -u nullglob
[ ${#programs[@]} -gt 0 ] || { echo "windows.sh: no program was built in $out/bin" >&2; exit 1; }
for exe in "${programs[@]}"; do
  headers=$($triple-objdump -p "$exe")
  extra=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' |
          awk '!/^(kernel32|msvcrt|ucrtbase|api-ms-win-.*|user32|advapi32|shell32|ws2_32|bcrypt|ole32|oleaut32|gdi32|imm32|winmm|shcore|shlwapi|comdlg32|uxtheme|dwmapi|dwrite|d3d9|d3d11|dxgi|version|netapi32|userenv|wtsapi32|authz)\.dll$/')
  if [ -n "$extra" ]; then
    echo "windows.sh: $(basename "$exe") needs DLLs beside it: $extra" >&2
    exit 1
  fi
done

# --- 4. The tests under Wine --------------------------------------------------------
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# An X display of the stage's own for everything Wine runs: the window's
# end-to-end test draws through Wine's X11 driver, and Wine's desktop
# process, started with the first program, must know the same display.
command -v Xvfb >/dev/null || { echo "windows.sh: Xvfb is missing (run scripts/setup.sh)" >&2; exit 1; }
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out/xvfb.display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$out/xvfb.display" ] && break; sleep 0.1; done
[ -s "$out/xvfb.display" ] || { echo "windows.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$out/xvfb.display")
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT  # it may have ended already
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows.sh: creating the Wine prefix"
  wineboot --init >/dev/null 2>&1
  wineserver -w
fi
# A server that stays up between the tests: without it Wine now and then
# loses a test while one server shuts down and the next starts.
wineserver -k 2>/dev/null || true  # one left from an interrupted run of this prefix
wineserver -p
trap 'wineserver -k 2>/dev/null || true; kill $xvfb_pid 2>/dev/null || true' EXIT
# Wine's background services start with the first program and would hold
# on to that program's output pipe (ctest would wait for it): start them now,
# detached from any pipe.
wineboot >/dev/null 2>&1 </dev/null
ctest --test-dir "$out" --output-on-failure --no-tests=error --parallel "$jobs" | tee "$out/ctest.log"
grep -q "^100% tests passed" "$out/ctest.log"
if grep -qE 'tests did not run|\*\*\*Skipped|Not Run' "$out/ctest.log"; then
  echo "windows.sh: some tests did not run or were skipped" >&2
  exit 1
fi
# Every window test program and the end-to-end test must have been built and
# run: a test missing from the run has checked nothing.
for test in $(cd tests/app && ls *_test.cpp | sed 's/\.cpp$//') window_e2e_wine keeps_no_settings_wine; do
  grep -qE "Test +#[0-9]+: $test \.+ +Passed" "$out/ctest.log" ||
    { echo "windows.sh: $test did not run and pass under Wine" >&2; exit 1; }
done
echo "windows.sh: $(grep -cE 'Test +#[0-9]+: [a-z_]+_test \.+ +Passed' "$out/ctest.log") window test programs, the window end to end and its keeping no settings passed under Wine"
