#!/usr/bin/env bash
# The window keeps nothing between runs, checked on the real program as a
# user meets it: dyeloom starts with an animated portrait on an X display,
# and by keys alone each of its dialogs is opened and cancelled (Load Port,
# Save Preview, Save Animation, the custom watermark, Load Colors, Color
# Sweep's choice, Usage Help and About), then File > Exit ends it. Nothing
# may be left behind:
#   on Linux  no file under the run's own HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
#             XDG_STATE_HOME and XDG_CACHE_HOME, and nothing in its TMPDIR
#             (the folder the program points Qt's settings at is removed);
#   --wine    dyeloom.exe under Wine (WINEPREFIX, DISPLAY set): every key
#             and value under HKCU\Software\QtProject (where Qt's file
#             dialog keeps its state) and HKCU\Software\Dyeloom as it was
#             before.
#   keeps_no_settings.sh [--wine] PROGRAM SOURCE_DIR WORK_DIR
# Any step that cannot be taken (a tool missing, no window, a dialog that
# does not show or does not go) fails the check.
set -euo pipefail
wine=0
if [ "${1:-}" = --wine ]; then
  wine=1
  shift
fi
[ $# -eq 3 ] || { echo "usage: keeps_no_settings.sh [--wine] PROGRAM SOURCE_DIR WORK_DIR" >&2; exit 2; }
program=$1 source_dir=$2 work=$3
fail() {
  echo "keeps_no_settings: $*" >&2
  exit 1
}
if [ -z "${DISPLAY:-}" ]; then
  # As the other end-to-end tests: skipped (77) without an X server, unless
  # the run requires them (scripts/test.sh does).
  [ -n "${DYELOOM_E2E_REQUIRED:-}" ] || [ $wine -eq 1 ] || { echo "keeps_no_settings: no X display: skipped"; exit 77; }
  fail "no X display (run it under xvfb-run)"
fi
tools=(xdotool find pkill)
[ $wine -eq 0 ] || tools+=(wine)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

rm -rf "$work"
mkdir -p "$work/pictures"
cp "$source_dir/samples/portrait5.fox" "$work/pictures/portrait5.fox"

if [ $wine -eq 1 ]; then
  [ -n "${WINEPREFIX:-}" ] || fail "WINEPREFIX is not set"
  unset QT_QPA_PLATFORM
  keys_under=('HKCU\Software\QtProject' 'HKCU\Software\Dyeloom')
  # Every key and value under those, one per line. A key that is not there
  # is told apart from a reg that could not run (Wine failing to start would
  # otherwise give two equal, empty dumps): its parent key must be read, and
  # a key the parent lists must be read too.
  registry() {
    local key parent subkeys
    for key in "${keys_under[@]}"; do
      parent=${key%\\*}
      subkeys=$(wine reg query "$parent" 2>/dev/null | tr -d '\r') || fail "wine reg could not read $parent"
      [ -n "$subkeys" ] || fail "wine reg read nothing under $parent"
      if grep -qi -- "\\\\${key##*\\}\$" <<<"$subkeys"; then
        wine reg query "$key" /s 2>/dev/null | tr -d '\r' || fail "wine reg could not read $key"
      else
        echo "(no key $key)"
      fi
    done
  }
  registry >"$work/registry-before.txt"
  portrait=$(wine winepath -w "$work/pictures/portrait5.fox" 2>/dev/null | tr -d '\r')
  "$source_dir/tests/windows/wine-run.sh" "$program" "$portrait" >"$work/program.log" 2>&1 </dev/null &
else
  home=$work/home
  mkdir -p "$home/.config" "$home/.local/share" "$home/.local/state" "$home/.cache" "$work/tmp" \
    "$work/runtime"
  chmod 700 "$work/runtime"  # as a session's runtime folder is; Qt would make one in TMPDIR
  XDG_RUNTIME_DIR=$work/runtime HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_STATE_HOME=$home/.local/state XDG_CACHE_HOME=$home/.cache TMPDIR=$work/tmp \
    QT_QPA_PLATFORM=xcb "$program" "$work/pictures/portrait5.fox" >"$work/program.log" 2>&1 </dev/null &
fi
pid=$!
# The program (under Wine, wine-run.sh's child), then wine-run.sh; either may
# have ended.
stop() { pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; }
trap stop EXIT

# The visible windows with a name, "ID NAME" each.
windows() {
  local id
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    echo "$id $(xdotool getwindowname "$id" 2>/dev/null)"
  done
}
running() { kill -0 "$pid" 2>/dev/null; }

main=
for _ in $(seq 1 240); do
  main=$(xdotool search --onlyvisible --name '^Dyeloom$' 2>/dev/null | head -n 1) || true
  [ -n "$main" ] && break
  running || { cat "$work/program.log" >&2; fail "the program ended at start"; }
  sleep 0.25
done
[ -n "$main" ] || fail "no window appeared"

# dialog NAME TITLE KEY...: on the main window, the keys open a dialog (a
# window other than the main one) of that title, which Escape closes.
dialog() {
  local name=$1 title=$2 shown= line
  shift 2
  running || fail "the program ended before $name"
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  xdotool key --delay 150 "$@"
  for _ in $(seq 1 120); do
    line=$(windows | grep -v "^$main " | head -n 1) || true
    shown=${line%% *}
    [ -n "$shown" ] && break
    sleep 0.25
  done
  [ -n "$shown" ] || fail "$name did not open a dialog (keys $*)"
  [ "${line#* }" = "$title" ] || fail "$name opened \"${line#* }\", not \"$title\" (keys $*)"
  echo "keeps_no_settings: $name opened \"$title\""
  xdotool windowfocus "$shown" 2>/dev/null || true
  xdotool key Escape
  for _ in $(seq 1 120); do
    windows | grep -q "^$shown " || return 0
    sleep 0.25
  done
  fail "$name's dialog \"${line#* }\" did not close on Escape"
}

# The portrait loads once the window shows; Process builds the sheet that
# Save Preview saves.
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
xdotool key --delay 150 alt+f p
dialog "Load Port" "Open" alt+f l
dialog "Save Preview" "Save As" alt+f s
dialog "Save Animation" "Save As" alt+f a
dialog "Watermark > Load Custom" "Open" alt+o Down Right Return
dialog "Load Colors > Port 1" "Open" alt+t Down Right Return
dialog "Color Sweep" "Color Sweep" alt+t Down Down Return
dialog "Usage Help" "Usage Help" alt+h Return
dialog "About" "About" alt+h a

xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
xdotool key --delay 150 alt+f x
for _ in $(seq 1 120); do
  running || break
  sleep 0.25
done
running && fail "File > Exit did not end the program"
status=0
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "the program ended with $status"; }

if [ $wine -eq 1 ]; then
  registry >"$work/registry-after.txt"
  if ! diff -u "$work/registry-before.txt" "$work/registry-after.txt" >"$work/registry.diff"; then
    cat "$work/registry.diff" >&2
    fail "the registry changed as above"
  fi
  echo "keeps_no_settings: nothing was written under ${keys_under[*]}"
else
  written=$(find "$home" -mindepth 1 ! -type d)
  left=$(find "$work/tmp" -mindepth 1)
  if [ -n "$written$left" ]; then
    printf '%s\n' $written $left | sort -u >&2
    fail "the program left the files above behind"
  fi
  echo "keeps_no_settings: nothing was written under the home, configuration and temporary folders"
fi
