#!/usr/bin/env bash
# Builds the Debian package from a build tree with cpack, unpacks it into a
# scratch root (nothing is installed on this machine) and checks what a user
# would get: the files in their places, a valid AppStream metainfo and desktop
# entry, a manual page that renders and that man shows, and a dyeloom-cli that
# runs from the package. A tool the checks need that is missing is a failure
# (bash scripts/setup.sh --test installs them all).
#
# Usage: deb_test.sh BUILD_DIR VERSION WITH_APP(0|1)
set -euo pipefail

build_dir=$1
version=$2
with_app=$3
app_id=io.github.dyeloom.Dyeloom

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# 1. Build the package into the scratch directory.
if ! cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
debs=("$scratch"/out/dyeloom_"$version"_*.deb)
if [ ! -f "${debs[0]}" ]; then
  ls -l "$scratch/out" >&2
  echo "FAIL: no dyeloom_${version}_*.deb was made" >&2
  exit 1
fi
deb=${debs[0]}

# 2. The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = dyeloom ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Maintainer)" = "The Dyeloom developers" ] || fail "Maintainer is '$(field Maintainer)'"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
depends=$(field Depends)
has_dep() { [[ ", $depends," == *", $1 "* || ", $depends," == *", $1,"* ]]; }
# dpkg-shlibdeps names the packages of the libraries the programs link.
for lib in libc6 libstdc++6 libpng16-16 libgif7 libjpeg62-turbo liblzma5; do
  has_dep "$lib" || fail "Depends lacks $lib: $depends"
done

# 3. Unpack into a scratch root and look at the files.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
expected=(
  usr/bin/dyeloom-cli
  usr/share/man/man1/dyeloom-cli.1
  usr/share/doc/dyeloom/LICENSE
  usr/share/doc/dyeloom/README.md
)
if [ "$with_app" = 1 ]; then
  expected+=(
    usr/bin/dyeloom
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  )
  for size in 16 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  done
fi
for file in "${expected[@]}"; do
  [ -s "$root/$file" ] || fail "missing or empty: /$file"
done
for program in dyeloom dyeloom-cli; do
  [ -e "$root/usr/bin/$program" ] || continue
  [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done

# Each PNG icon is as large as the directory it sits in says.
png_size() { # WIDTHxHEIGHT from the IHDR chunk
  local -a b
  read -r -a b < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
for icon in "$root"/usr/share/icons/hicolor/*x*/apps/"$app_id".png; do
  [ -f "$icon" ] || continue
  dir_size=$(basename "$(dirname "$(dirname "$icon")")")
  [ "$(png_size "$icon")" = "$dir_size" ] || fail "$icon is $(png_size "$icon"), not $dir_size"
done

# 4. The metainfo and the desktop entry.
if [ "$with_app" = 1 ]; then
  if ! appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$scratch/as.log" 2>&1; then
    cat "$scratch/as.log" >&2
    fail "appstreamcli rejects the metainfo"
  fi
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo does not launch $app_id.desktop"
  grep -qx "Icon=$app_id" "$root/usr/share/applications/$app_id.desktop" || fail "the desktop entry names another icon"
  grep -qx "Exec=dyeloom %f" "$root/usr/share/applications/$app_id.desktop" || fail "the desktop entry runs another program"
  if ! command -v desktop-file-validate >/dev/null 2>&1; then
    fail "desktop-file-validate is missing (desktop-file-utils; bash scripts/setup.sh --test)"
  elif ! desktop-file-validate "$root/usr/share/applications/$app_id.desktop"; then
    fail "desktop-file-validate rejects the entry"
  fi
fi

# 5. The manual page renders without a warning.
if ! groff -man -Tutf8 -ww -z "$root/usr/share/man/man1/dyeloom-cli.1" 2>"$scratch/groff.log" || [ -s "$scratch/groff.log" ]; then
  cat "$scratch/groff.log" >&2
  fail "the manual page does not render cleanly"
fi
if ! command -v man >/dev/null 2>&1; then
  fail "man is missing (man-db; bash scripts/setup.sh --test)"
elif ! MANWIDTH=80 man -l "$root/usr/share/man/man1/dyeloom-cli.1" >"$scratch/man.txt" 2>"$scratch/man.log"; then
  cat "$scratch/man.log" >&2
  fail "man -l cannot show the manual page"
elif ! grep -q "EXIT STATUS" "$scratch/man.txt"; then
  fail "man -l does not show the manual page's EXIT STATUS"
fi

# 6. The packaged programs run with the system's libraries alone.
for program in dyeloom dyeloom-cli; do
  [ -e "$root/usr/bin/$program" ] || continue
  if ldd "$root/usr/bin/$program" | grep -q "not found"; then
    ldd "$root/usr/bin/$program" >&2
    fail "/usr/bin/$program needs a library the system lacks"
  fi
done
if [ -e "$root/usr/bin/dyeloom" ] && readelf -d "$root/usr/bin/dyeloom" | grep -q 'libQt6Widgets'; then
  has_dep libqt6widgets6 || fail "dyeloom links Qt Widgets but Depends lacks libqt6widgets6"
fi
cli=$root/usr/bin/dyeloom-cli
out=$(env -u LD_LIBRARY_PATH "$cli" --version) || fail "dyeloom-cli --version failed"
[ "$out" = "dyeloom-cli $version" ] || fail "dyeloom-cli --version printed '$out'"
first=$("$cli" decode 't58K#J;;;;;$%#' | head -n 1)
[ "$first" = "$(printf 'Fur\t18\tFUR SEA BLUE')" ] || fail "the packaged dyeloom-cli decodes wrongly: '$first'"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed for $(basename "$deb")" >&2
  exit 1
fi
echo "ok: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"
