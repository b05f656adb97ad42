#!/usr/bin/env bash
# Builds the web page into build-web/: the libraries for WebAssembly (once,
# by scripts/web-libs.sh, cached outside the checkout), the core, the page's
# module and the core's tests with Debian's emscripten, then the site in
# build-web/site/: the page's files from web/site/, the module and its
# loader, and the sample portrait, nothing else. Any failure, or a file
# missing from the site, fails the script. Serve the site with e.g.
#   python3 -m http.server -d build-web/site
# The compiler goes through ccache when it is installed (CCACHE=0 turns it
# off).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
. scripts/jobs.sh
jobs=$JOBS
started=$SECONDS

source scripts/web-env.sh
prefix=$(bash scripts/web-libs.sh | tail -n 1)
[ -f "$prefix/.complete" ] || { echo "web.sh: no WebAssembly libraries in '$prefix'" >&2; exit 1; }

launcher=()
if [ "${CCACHE:-1}" != 0 ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$out/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$DYELOOM_WASM_NODE" "${launcher[@]}" \
    -DDYELOOM_BUILD_TESTS=ON -DDYELOOM_BUILD_APP=OFF -DDYELOOM_BUILD_BENCH=OFF -DDYELOOM_WERROR=ON \
    -DDYELOOM_UNITY_TESTS=ON >/dev/null
else
  # The libraries' folder changes with their versions and options.
  cmake "$out" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DDYELOOM_UNITY_TESTS=ON >/dev/null
fi
nice cmake --build "$out" --parallel "$jobs"

# --- The site -------------------------------------------------------------------
site=$out/site
rm -rf "$site"
mkdir -p "$site"
shopt -s nullglob
page_files=(web/site/*)
shopt -u nullglob
[ ${#page_files[@]} -gt 0 ] || { echo "web.sh: web/site/ holds no file" >&2; exit 1; }
cp -r "${page_files[@]}" "$site/"
cp "$out/bin/dyeloom-wasm.mjs" "$out/bin/dyeloom-wasm.wasm" samples/portrait.png \
  packaging/icons/dyeloom.svg packaging/icons/dyeloom-256.png "$site/"
# The service worker keeps the files it lists: the list must be the site's.
listed=$(sed -n '/^const FILES = \[/,/^\];/p' "$site/sw.js" | grep -o "'[^']*'" | tr -d "'" | grep -v '^\./$' | sort)
present=$(cd "$site" && find . -maxdepth 1 -type f -printf '%P\n' | sort)
if [ -z "$listed" ] || [ "$listed" != "$present" ]; then
  echo "web.sh: sw.js lists other files than the site holds:" >&2
  diff <(echo "$listed") <(echo "$present") >&2 || true
  exit 1
fi
missing=()
for file in $listed; do
  [ -s "$site/$file" ] || missing+=("$file")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web.sh: the site in $site misses: ${missing[*]}" >&2
  exit 1
fi
echo "web.sh: site built in $site ($(du -sb "$site" | cut -f1) bytes) in $(( SECONDS - started )) s"
