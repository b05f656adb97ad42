#!/usr/bin/env bash
# Builds the picture libraries the core reads and writes with (zlib, libpng,
# giflib, libjpeg-turbo, liblzma) and GoogleTest for WebAssembly, static,
# with Debian's emscripten, from Debian's source packages (GoogleTest from
# libgtest-dev's sources). The build is kept outside the checkout, in
#   ${XDG_CACHE_HOME:-$HOME/.cache}/dyeloom/wasm-libs-KEY/
# where KEY is a hash of the source versions, the build options and
# emscripten's version, so every later run on this machine reuses it. A
# build counts only once it carries its .complete mark, written last; a folder
# without it is removed and built again. A lock keeps two runs from building
# at once. The last line printed is the prefix.
#
# Emscripten never downloads anything here: its system libraries come
# prebuilt with Debian's package, and its cache stays frozen (a library it
# would have to build is an error, not a download).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/jobs.sh
jobs=$JOBS
cache=${XDG_CACHE_HOME:-$HOME/.cache}/dyeloom
mkdir -p "$cache"

for tool in emcc em++ emar emranlib emconfigure emmake emcmake node cmake ninja make dpkg-source flock sha256sum; do
  command -v "$tool" >/dev/null || { echo "web-libs.sh: $tool is missing (run scripts/setup.sh --test)" >&2; exit 1; }
done
[ -d /usr/src/googletest/googletest ] || { echo "web-libs.sh: /usr/src/googletest is missing (libgtest-dev)" >&2; exit 1; }
# shellcheck source=scripts/web-env.sh
source scripts/web-env.sh

# Size first: the page downloads every byte. C++ code must be built with
# the core's exceptions (WebAssembly's own) to catch what the core throws.
c_flags="-Os"
cxx_flags="-Os -fwasm-exceptions"
zlib_configure=(--static)
xz_configure=(--disable-shared --enable-static --disable-threads --disable-xz --disable-xzdec
              --disable-lzmadec --disable-lzmainfo --disable-lzma-links --disable-scripts
              --disable-doc --disable-nls --disable-symbol-versions)
png_cmake=(-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
           -DPNG_HARDWARE_OPTIMIZATIONS=OFF)
jpeg_cmake=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF)
gtest_cmake=(-DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=ON -DINSTALL_GTEST=ON)
packages=(zlib libpng1.6 giflib libjpeg-turbo xz-utils)

exec 9>"$cache/wasm-libs.lock"
flock 9

source scripts/debian-sources.sh
fetch_debian_sources "$cache/wasm-apt" "$cache/wasm-sources" "${packages[@]}" >&2
gtest_version=$(dpkg-query -W -f='${Version}' libgtest-dev)
key=$( { for p in "${packages[@]}"; do basename "$(src_of "$cache/wasm-sources" "$p")"; done
         echo "googletest $gtest_version"; echo "$c_flags"; echo "$cxx_flags"
         printf '%s\n' "${zlib_configure[@]}" "${xz_configure[@]}" "${png_cmake[@]}" "${jpeg_cmake[@]}" \
                       "${gtest_cmake[@]}"
         # sed reads to the end: emcc, cut short by head, would fail the pipeline now and then.
         emcc --version | sed -n 1p; } | sha256sum | cut -c1-12)
prefix=$cache/wasm-libs-$key

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

build=$cache/wasm-libs-build-$key
log=$cache/wasm-libs-build-$key.log
echo "web-libs.sh: building the libraries for WebAssembly into $prefix (log: $log)" >&2
started=$SECONDS
rm -rf "$prefix" "$build"
mkdir -p "$build" "$prefix/include" "$prefix/lib"
: >"$log"

step() {  # name command...: runs a step into the log, shows its end on failure
  local name=$1 step_started=$SECONDS
  shift
  echo "== $name: $*" >>"$log"
  "$@" >>"$log" 2>&1 || { tail -n 60 "$log" >&2; echo "web-libs.sh: $name failed (log: $log)" >&2; exit 1; }
  echo "== $name: $(( SECONDS - step_started )) s" >>"$log"
}

copy_source() {  # package -> a fresh copy to build in (configure builds in place)
  rm -rf "${build:?}/$1"
  cp -a "$(src_of "$cache/wasm-sources" "$1")" "$build/$1"
  echo "$build/$1"
}

cmake_configure() {  # name source-dir [cmake options...]
  local name=$1 src=$2
  shift 2
  echo "web-libs.sh: building $name" >&2
  step "$name configure" emcmake cmake -S "$src" -B "$build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$c_flags" -DCMAKE_CXX_FLAGS="$cxx_flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$DYELOOM_WASM_NODE" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@"
}

cmake_lib() {  # name source-dir [cmake options...]
  cmake_configure "$@"
  step "$1 build" nice cmake --build "$build/$1" --parallel "$jobs"
  step "$1 install" cmake --install "$build/$1"
}

# zlib and liblzma with their own configure scripts.
echo "web-libs.sh: building zlib" >&2
src=$(copy_source zlib)
step "zlib configure" env -C "$src" CFLAGS="$c_flags" emconfigure ./configure --prefix="$prefix" "${zlib_configure[@]}"
step "zlib build" nice emmake make -C "$src" -j"$jobs" libz.a
step "zlib install" emmake make -C "$src" install

echo "web-libs.sh: building liblzma" >&2
src=$(copy_source xz-utils)
step "xz configure" env -C "$src" CFLAGS="$c_flags" emconfigure ./configure --prefix="$prefix" \
  --host=wasm32-unknown-emscripten "${xz_configure[@]}"
step "xz build" nice emmake make -C "$src/src/liblzma" -j"$jobs"
step "xz install" emmake make -C "$src/src/liblzma" install

cmake_lib libpng "$(src_of "$cache/wasm-sources" libpng1.6)" "${png_cmake[@]}" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
# Only the static library of libjpeg-turbo: its programs and test tools,
# each linked by emscripten, would take longer than the library itself.
src=$(src_of "$cache/wasm-sources" libjpeg-turbo)
cmake_configure libjpeg-turbo "$src" "${jpeg_cmake[@]}"
step "libjpeg-turbo build" nice cmake --build "$build/libjpeg-turbo" --parallel "$jobs" --target jpeg-static
cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$build/libjpeg-turbo/jconfig.h" "$prefix/include/"
cp "$build/libjpeg-turbo/libjpeg.a" "$prefix/lib/"

# giflib with its Makefile; only the static library is needed.
echo "web-libs.sh: building giflib" >&2
src=$(copy_source giflib)
step "giflib build" nice emmake make -C "$src" -j"$jobs" CC=emcc AR=emar \
  CFLAGS="$c_flags -std=gnu99 -Wall" libgif.a
cp "$src/gif_lib.h" "$prefix/include/"
cp "$src/libgif.a" "$prefix/lib/"

cmake_lib googletest /usr/src/googletest "${gtest_cmake[@]}"

# Every library the core links must be there.
for lib in libz.a libpng16.a libgif.a libjpeg.a liblzma.a libgtest.a libgtest_main.a libgmock.a; do
  [ -f "$prefix/lib/$lib" ] || { echo "web-libs.sh: $lib was not installed into $prefix/lib" >&2; exit 1; }
done
rm -rf "$build"
echo "web-libs.sh: libraries built in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s" >&2
touch "$prefix/.complete"
echo "$prefix"
