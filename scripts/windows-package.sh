#!/usr/bin/env bash
# Makes what a Windows player downloads from the programs scripts/windows.sh
# built in build-windows/bin, then checks the installer under Wine:
#   build-windows/dyeloom-VERSION-windows-x64.zip
#       a folder dyeloom-VERSION-windows-x64 with dyeloom.exe, dyeloom-cli.exe,
#       README.txt and LICENSE.txt (text with CR LF line ends)
#   build-windows/dyeloom-VERSION-setup.exe
#       the installer, made with NSIS from packaging/windows/dyeloom.nsi: per
#       user, no administrator rights, Start-menu entry, uninstaller in Apps
# VERSION is the project's version (CMakeLists.txt, which must agree with the
# version record in resources/VersionInfo.h). The work folder is
# build-windows/package/; the check (tests/windows/installer_check.sh) runs in
# a Wine prefix of its own, build-windows/wine-package, on an Xvfb display.
# Any step that fails or cannot run fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
bin=$out/bin
work=$out/package
triple=x86_64-w64-mingw32
started=$SECONDS

fail() {
  echo "windows-package.sh: $*" >&2
  exit 1
}
say() { printf 'windows-package.sh: [%3ds] %s\n' $((SECONDS - started)) "$*"; }

for tool in makensis wine wineserver winepath wineboot xvfb-run xdotool cmake strings \
            $triple-g++-posix $triple-strip $triple-objdump; do
  command -v "$tool" >/dev/null || fail "$tool is missing (run scripts/setup.sh)"
done

version=$(sed -n 's/^project(Dyeloom VERSION \([0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] ||
  fail "no four-part version in CMakeLists.txt's project() ('$version')"
resource_version=$(sed -n 's/^#define DYELOOM_FILE_VERSION_STR "\(.*\)"$/\1/p' resources/VersionInfo.h)
[ "$version" = "$resource_version" ] ||
  fail "CMakeLists.txt says $version, resources/VersionInfo.h $resource_version"

for program in dyeloom.exe dyeloom-cli.exe; do
  [ -f "$bin/$program" ] || fail "$bin/$program is missing (scripts/windows.sh builds it)"
  header=$($triple-objdump -f "$bin/$program")
  grep -q 'file format pei-x86-64' <<<"$header" || fail "$bin/$program is not a 64-bit Windows program"
done

# --- 1. The files, as a player gets them ------------------------------------------
name=dyeloom-$version-windows-x64
stage=$work/$name
rm -rf "$stage"
mkdir -p "$stage"
for program in dyeloom.exe dyeloom-cli.exe; do
  $triple-strip --strip-all -o "$stage/$program" "$bin/$program"
done
# Text for Notepad and every other Windows program: CR LF line ends.
to_windows_text() {  # SOURCE TARGET
  sed -e 's/\r$//' -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$1" >"$2"
  if grep -q '@VERSION@' "$2" || grep -qv $'\r$' "$2" || [ -n "$(tail -c 1 "$2")" ]; then
    fail "$(basename "$2") did not become Windows text"
  fi
}
to_windows_text packaging/windows/README.txt "$stage/README.txt"
to_windows_text LICENSE "$stage/LICENSE.txt"
packed=(LICENSE.txt README.txt dyeloom-cli.exe dyeloom.exe)

# --- 2. The zip ---------------------------------------------------------------------
zip=$out/$name.zip
rm -f "$zip"
# Every entry dated by the last commit, in UTC, so the same sources give the
# same zip wherever it is made. Sources without their git history (an
# unpacked archive) date them now.
if ! stamp=$(TZ=UTC git log -1 --format=%cd --date=format-local:'%Y-%m-%d %H:%M:%S' 2>/dev/null) ||
   [ -z "$stamp" ]; then
  stamp=
  say "no git history: the zip's entries are dated now, so it will differ from run to run"
fi
(cd "$work" && TZ=UTC cmake -E tar cf "$zip" --format=zip ${stamp:+"--mtime=$stamp UTC"} \
  "$name/${packed[0]}" "$name/${packed[1]}" "$name/${packed[2]}" "$name/${packed[3]}")
# The first entry's time, as the zip holds it (DOS date and time, to 2
# seconds), is the commit's in UTC, worked out from the commit's own count of
# seconds.
if [ -n "$stamp" ]; then
  read -r y mo d h mi sec < <(date -u -d "@$(git log -1 --format=%ct)" '+%Y %-m %-d %-H %-M %-S')
  want="$((((y - 1980) << 9) | (mo << 5) | d)) $(((h << 11) | (mi << 5) | (sec / 2)))"
  read -r dos_time dos_date < <(od -An -tu2 -j10 -N4 "$zip")
  [ "$dos_date $dos_time" = "$want" ] ||
    fail "the zip's entries are dated $dos_date $dos_time (DOS), not $want: the last commit's time in UTC"
fi
listing=$(cmake -E tar tf "$zip" | sort)
expected=$(printf "$name/%s\n" "${packed[@]}" | sort)
[ "$listing" = "$expected" ] || fail "the zip holds"$'\n'"$listing"$'\n'"instead of"$'\n'"$expected"
rm -rf "$work/unzipped"
mkdir -p "$work/unzipped"
(cd "$work/unzipped" && cmake -E tar xf "$zip")
for file in "${packed[@]}"; do
  cmp -s "$stage/$file" "$work/unzipped/$name/$file" || fail "$file comes out of the zip changed"
done
rm -rf "$work/unzipped"
say "$(basename "$zip"): $(stat -c %s "$zip") bytes"

# --- 3. The installer ------------------------------------------------------------------
setup=$out/dyeloom-$version-setup.exe
rm -f "$setup"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
  -DICON="$root/resources/windows/dyeloom.ico" -DOUTFILE="$setup" \
  packaging/windows/dyeloom.nsi >"$work/makensis.log" 2>&1 ||
  { cat "$work/makensis.log" >&2; fail "makensis failed"; }
[ -f "$setup" ] || fail "makensis made no $(basename "$setup")"
say "$(basename "$setup"): $(stat -c %s "$setup") bytes"

# --- 4. Install, start, uninstall under Wine ---------------------------------------------
# The helper that lists and closes the installed program's windows.
helper=$work/window_titles.exe
if [ ! "$helper" -nt tests/windows/window_titles.cpp ]; then
  $triple-g++-posix -std=c++20 -O2 -Wall -Wextra -Werror -static -s \
    -o "$helper" tests/windows/window_titles.cpp || fail "window_titles.exe did not build"
fi
WINEPREFIX=$out/wine-package xvfb-run -a -s "-screen 0 1280x1024x24" \
  bash tests/windows/installer_check.sh "$setup" "$stage" "$helper" "$work/check" "$version"
say "the installer installs, starts and uninstalls Dyeloom under Wine"
