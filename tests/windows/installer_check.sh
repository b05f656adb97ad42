#!/usr/bin/env bash
# What a Windows player gets from the installer, checked under Wine: a silent
# install (/S) puts the files, the Start-menu shortcut and the "Apps" entry in
# place and takes over no file type; the installed dyeloom.exe opens its
# window, with a portrait named on its command line, stays up and closes when
# asked; a silent uninstall leaves nothing of Dyeloom behind.
#
# Usage: installer_check.sh SETUP.exe STAGE HELPER.exe WORK VERSION
#   STAGE   the folder the installer was made from (the files it must install)
#   HELPER  window_titles.exe (tests/windows/window_titles.cpp)
#   WORK    a scratch folder for the check's own files
# Runs on an X display (scripts/windows-package.sh starts it under xvfb-run)
# in the Wine prefix WINEPREFIX, created when missing. Any step that fails
# or cannot run fails the check.
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: installer_check.sh SETUP STAGE HELPER WORK VERSION" >&2; exit 2; }
setup=$1 stage=$2 helper=$3 work=$4 version=$5
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
  echo "installer check: $*" >&2
  exit 1
}
step() { echo "installer check: $*"; }

[ -n "${DISPLAY:-}" ] || fail "no X display (run it under xvfb-run)"
[ -n "${WINEPREFIX:-}" ] || fail "WINEPREFIX is not set"
export WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko download prompt. Wine would also mirror every Start-menu
# shortcut as a desktop entry in the real home folder (winemenubuilder): the
# check looks at what Windows sees, and the host is left alone.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine turns command-line arguments into Windows' UTF-16 through the locale:
# a UTF-8 one, so that names beyond ASCII arrive whole.
export LC_ALL=C.UTF-8

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Dyeloom'
application_key='HKCU\Software\Classes\Applications\dyeloom.exe'
installed_files=(LICENSE.txt README.txt dyeloom-cli.exe dyeloom.exe uninstall.exe)

# Every Windows program of the check starts through wine-run.sh, which starts
# it once more when Wine failed to start it at all (it ended at once, nonzero,
# having written nothing). A `reg query` that fails so would otherwise read
# as a value that is missing.
wine_run="$source_dir/tests/windows/wine-run.sh"
# Runs a Windows console program; its output with CR LF turned into LF.
winrun() { "$wine_run" "$@" </dev/null | tr -d '\r'; }
# Whether a registry key exists. A query that fails for any other reason than
# a missing key fails the check: it must not read as "no such key".
key_exists() {
  local out status=0
  out=$("$wine_run" reg query "$1" 2>&1 </dev/null) || status=$?
  [ "$status" -eq 0 ] && return 0
  grep -q 'Unable to find the specified registry key' <<<"$out" && return 1
  fail "reg query $1 failed (exit $status): $out"
}
# The data of one registry value ("(Default)" for the key's own), as `reg
# query` prints it; empty when there is no such value (or the query failed),
# which every caller compares with a value that is not empty.
reg_value() {
  local which=(/v "$2")
  [ "$2" = "(Default)" ] && which=(/ve)
  { winrun reg query "$1" "${which[@]}" 2>/dev/null || true; } |
    sed -n "s/^[[:space:]]*$2[[:space:]]\+REG_[A-Z_]*[[:space:]]\+//p"
}
# Waits until the prefix's programs have all ended and its server has saved
# the registry.
settle() { timeout 180 wineserver -w || fail "Wine did not settle within 3 minutes"; }

# Everything of Dyeloom in the prefix: files and folders under drive_c, and
# registry keys or values that name it.
# A search that could not run fails the check: it would read as "nothing".
traces() {
  local status=0
  settle
  find "$WINEPREFIX/drive_c" -iname '*dyeloom*' -printf 'file: %P\n' | sort ||
    fail "cannot search $WINEPREFIX/drive_c"
  # grep exits 1 when nothing matches, 2 when it cannot read a file.
  grep -ih 'dyeloom' "$WINEPREFIX"/user.reg "$WINEPREFIX"/system.reg | sed 's/^/registry: /' ||
    status=$?
  [ "$status" -le 1 ] || fail "cannot read the registry of $WINEPREFIX"
}

# --- the prefix ----------------------------------------------------------------
mkdir -p "$work"
rm -rf "${work:?}"/*
if [ -f "$WINEPREFIX/system.reg" ] && [ -n "$(traces)" ]; then
  # An earlier run stopped half-way: start again from a new prefix.
  step "the prefix holds an earlier installation; making a new one"
  rm -rf "$WINEPREFIX"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  step "creating the Wine prefix"
  wineboot --init >/dev/null 2>&1 </dev/null || fail "wineboot could not create $WINEPREFIX"
  settle
fi
before=$(traces)
[ -z "$before" ] || fail "Dyeloom is in the prefix before the installation:"$'\n'"$before"
# Every file and folder of the prefix's drive and every registry key, to be
# compared with what is there after uninstalling.
snapshot() {
  settle
  find "$WINEPREFIX/drive_c" -mindepth 1 -printf 'file: %P\n' | sort
  sed -n 's/^\(\[[^]]*\]\).*/registry: \1/p' "$WINEPREFIX"/user.reg "$WINEPREFIX"/system.reg | sort
}
snapshot >"$work/before.txt"

localappdata=$(winrun cmd /c echo %LOCALAPPDATA%)
appdata=$(winrun cmd /c echo %APPDATA%)
[[ $localappdata == [A-Z]:\\* && $appdata == [A-Z]:\\* ]] ||
  fail "cannot read the user's folders from Wine ('$localappdata', '$appdata')"
instdir_win="$localappdata\\Programs\\Dyeloom"
instdir=$(winrun winepath -u "$instdir_win")
shortcut=$(winrun winepath -u "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Dyeloom.lnk")

# --- install ---------------------------------------------------------------------
step "installing silently"
"$wine_run" "$setup" /S </dev/null || fail "the installer failed (exit $?)"
settle

[ -d "$instdir" ] || fail "nothing was installed in $instdir_win"
listing=$(cd "$instdir" && find . -mindepth 1 -printf '%P\n' | sort)
expected=$(printf '%s\n' "${installed_files[@]}" | sort)
[ "$listing" = "$expected" ] || fail "$instdir_win holds"$'\n'"$listing"$'\n'"instead of"$'\n'"$expected"
for file in "${installed_files[@]}"; do
  [ "$file" = uninstall.exe ] && continue
  cmp -s "$stage/$file" "$instdir/$file" || fail "the installed $file differs from the packed one"
done

[ -f "$shortcut" ] || fail "no Start-menu shortcut"
# The shortcut's target, among the link's 8-bit and UTF-16 strings.
link_strings=$(strings -a "$shortcut"; strings -a -e l "$shortcut")
grep -qixF "$instdir_win\\dyeloom.exe" <<<"$link_strings" ||
  fail "the Start-menu shortcut does not start $instdir_win\\dyeloom.exe"

check_value() {  # KEY NAME EXPECTED
  local got
  got=$(reg_value "$1" "$2")
  [ "$got" = "$3" ] || fail "$1 $2 is '$got', not '$3'"
}
check_value "$uninstall_key" DisplayName Dyeloom
check_value "$uninstall_key" DisplayVersion "$version"
check_value "$uninstall_key" Publisher "The Dyeloom developers"
check_value "$uninstall_key" InstallLocation "$instdir_win"
check_value "$uninstall_key" DisplayIcon "$instdir_win\\dyeloom.exe"
check_value "$uninstall_key" UninstallString "\"$instdir_win\\uninstall.exe\""
check_value "$uninstall_key" QuietUninstallString "\"$instdir_win\\uninstall.exe\" /S"
check_value "$uninstall_key" NoModify 0x1
check_value "$uninstall_key" NoRepair 0x1
# The size Apps shows, in KiB: the installed files' (each rounded down).
size_kb=$(reg_value "$uninstall_key" EstimatedSize)
installed_kb=$(($(cat "$instdir"/* | wc -c) / 1024))
[[ $size_kb =~ ^0x[0-9a-f]+$ ]] && ((size_kb <= installed_kb && size_kb + 5 >= installed_kb)) ||
  fail "EstimatedSize is '$size_kb', the files take $installed_kb KiB"
check_value "$application_key\\shell\\open\\command" '(Default)' "\"$instdir_win\\dyeloom.exe\" \"%1\""
# Offered in "Open with" for the types it reads, each a value of
# SupportedTypes, and the default for none of them.
key_exists "$application_key\\SupportedTypes" || fail "no SupportedTypes under $application_key"
types=$(winrun reg query "$application_key\\SupportedTypes") ||
  fail "reg query $application_key\\SupportedTypes failed"
types=$(sed -n 's/^[[:space:]]*\(\.[^[:space:]]*\)[[:space:]]\+REG_SZ\([[:space:]].*\)\?$/\1/p' <<<"$types" |
        sort | paste -sd ' ')
[ "$types" = ".bmp .fox .fsh .gif .png" ] ||
  fail "SupportedTypes holds '$types', not '.bmp .fox .fsh .gif .png'"
for extension in .bmp .gif .png .fox .fsh; do
  ! key_exists "HKCU\\Software\\Classes\\$extension" || fail "the installer took over $extension"
done
step "installed: files, shortcut and Apps entry in place"

# --- the installed window ---------------------------------------------------------
# window_titles.exe lists the titles of dyeloom.exe's windows. A portrait on
# the command line that opens shows the window alone; one that is refused adds
# the message box ("Error"); a name that arrived broken would show the error
# report (a second "Dyeloom"). Names beyond ASCII check that the arguments
# reach the program in Unicode.
titles() { winrun "$helper" list dyeloom.exe | sort | paste -sd '|'; }
# until_menus N: until dyeloom.exe shows N open menus, for up to 60 s.
until_menus() {
  local tries
  for tries in $(seq 120); do
    [ "$(winrun "$helper" menus dyeloom.exe)" = "$1" ] && return 0
    sleep 0.5
  done
  return 1
}
# Ends a window that would not close: wine-run.sh, and the program it started.
stop_window() { kill "$1" 2>/dev/null; wineserver -k 2>/dev/null || true; }
start_window() {  # PORTRAIT EXPECTED-TITLES ("A|B", sorted)
  local portrait=$1 expected=$2 pid status=0 shown="" tries
  "$wine_run" "$instdir/dyeloom.exe" "$(winrun winepath -w "$portrait")" </dev/null >/dev/null 2>&1 &
  pid=$!
  for tries in $(seq 120); do
    kill -0 "$pid" 2>/dev/null || fail "dyeloom.exe ended by itself ($(basename "$portrait"))"
    shown=$(titles)
    [ "$shown" = "$expected" ] && break
    sleep 0.5
  done
  [ "$shown" = "$expected" ] ||
    { stop_window "$pid"; fail "dyeloom.exe shows '$shown', not '$expected' ($(basename "$portrait"))"; }
  # It stays up, and nothing else shows, once the portrait is dealt with. The
  # load is queued before the event loop runs, so the window takes no key
  # until it is over, and a refusal's message box shows before anything
  # else: a window that opens its File menu has loaded the portrait. (Where
  # the box shows, it is what was waited for.)
  if [[ "|$expected|" != *"|Error|"* ]]; then
    window=$(xdotool search --onlyvisible --name '^Dyeloom$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] || { stop_window "$pid"; fail "no X window is captioned Dyeloom"; }
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key alt+f
    until_menus 1 || { stop_window "$pid"; fail "dyeloom.exe's File menu did not open ($(basename "$portrait"))"; }
    xdotool key Escape
    until_menus 0 || { stop_window "$pid"; fail "dyeloom.exe's File menu did not close"; }
  fi
  kill -0 "$pid" 2>/dev/null || fail "dyeloom.exe ended by itself ($(basename "$portrait"))"
  shown=$(titles)
  [ "$shown" = "$expected" ] ||
    { stop_window "$pid"; fail "dyeloom.exe shows '$shown' once the portrait is loaded, not '$expected'"; }
  # Closed as by its close button: the message box first, then the window.
  for tries in $(seq 60); do
    kill -0 "$pid" 2>/dev/null || break
    winrun "$helper" close dyeloom.exe >/dev/null
    sleep 0.5
  done
  if kill -0 "$pid" 2>/dev/null; then
    stop_window "$pid"
    fail "dyeloom.exe did not close when asked"
  fi
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "dyeloom.exe ended with exit status $status"
}
good="$work/café 肖像.png"
wrong_size="$work/größe ✓.png"
cp "$source_dir/samples/portrait.png" "$good"
cp "$source_dir/packaging/icons/dyeloom-128.png" "$wrong_size"
step "starting the installed dyeloom.exe with a portrait"
start_window "$good" "Dyeloom"
step "starting it with a portrait it refuses"
start_window "$wrong_size" "Dyeloom|Error"
settle

# --- uninstall ---------------------------------------------------------------------
step "uninstalling silently"
# The uninstaller runs from a copy in the temporary folder and returns at
# once; settle waits for the copy too.
"$wine_run" "$instdir/uninstall.exe" /S </dev/null || fail "the uninstaller failed (exit $?)"
settle
# The copy has marked itself for deletion at the next start of Windows: the
# prefix is restarted as Windows would be.
"$wine_run" wineboot -r </dev/null >/dev/null 2>&1 || fail "wineboot -r failed"
left=$(traces)
# Nothing else new in the prefix either, but one thing: NSIS's uninstaller
# runs from a copy of itself in a folder of its own in the temporary folder
# (~nsuN.tmp); after the restart the copy is gone, the folder stays behind,
# empty, until the temporary folder is cleaned.
snapshot >"$work/after.txt"
# Nor are the containers every Windows has, which a new Wine prefix lacks
# until a program installs into them (Dyeloom's own entries in them are
# checked below): the per-user Programs folder, when empty, and the
# Applications and Uninstall keys.
containers=('registry: [Software\\Classes\\Applications]'
            'registry: [Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall]')
while IFS= read -r added; do
  if [ "$added" = "${containers[0]}" ] || [ "$added" = "${containers[1]}" ]; then
    continue
  fi
  if [[ $added =~ ^file:\ (users/[^/]+/AppData/Local/Programs)$ ]] &&
     [ -z "$(find "$WINEPREFIX/drive_c/${BASH_REMATCH[1]}" -mindepth 1 -print -quit)" ]; then
    continue
  fi
  if [[ $added =~ ^file:\ (users/[^/]+/Temp/~nsu[0-9A-Za-z]*\.tmp)$ ]] &&
     [ -z "$(find "$WINEPREFIX/drive_c/${BASH_REMATCH[1]}" -mindepth 1 -print -quit)" ]; then
    continue
  fi
  left+=$'\n'"$added"
done < <(comm -13 "$work/before.txt" "$work/after.txt")
[ ! -e "$instdir" ] || left+=$'\n'"folder: $instdir_win"
[ ! -e "$shortcut" ] || left+=$'\n'"shortcut: Dyeloom.lnk"
! key_exists "$uninstall_key" || left+=$'\n'"registry: $uninstall_key"
! key_exists "$application_key" || left+=$'\n'"registry: $application_key"
[ -z "$left" ] || fail "left behind after uninstalling:$left"
step "uninstalled: nothing of Dyeloom is left"
