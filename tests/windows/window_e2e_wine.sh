#!/usr/bin/env bash
# The Windows window end to end under Wine, on the X display of the run
# (Wine draws through its X11 driver; the program uses Qt's windows
# platform). dyeloom.exe starts with a portrait named on its command line;
# then, by keys alone, Process (Alt+F, P) and Save Preview (Alt+F, S, the
# path typed, Enter) save the sheet, once as JPEG and once as BMP. Each file
# must equal, byte for byte, what the Linux build writes for the same state:
# the start-up state has the default code in field 1, the large view not
# recoloured and no watermark on the mini-images.
#   window_e2e_wine.sh WINDOW_EXE HOST_CLI SOURCE_DIR WORK_DIR
set -euo pipefail
exe=$1 host_cli=$2 source_dir=$3 work=$4
: "${DISPLAY:?window_e2e_wine.sh needs an X display}"
for tool in wine xdotool cmp pkill; do
  command -v "$tool" >/dev/null || { echo "window_e2e_wine.sh: $tool is missing" >&2; exit 1; }
done
unset QT_QPA_PLATFORM

rm -rf "$work"
mkdir -p "$work"
cp "$source_dir/samples/portrait.png" "$work/portrait.png"
cd "$work"
"$host_cli" render portrait.png -o linux.jpg --code '1=t58K#J;;;;;$%#' --large none
"$host_cli" render portrait.png -o linux.bmp --code '1=t58K#J;;;;;$%#' --large none

# Through wine-run.sh, which starts it once more if Wine could not start it.
"$source_dir/tests/windows/wine-run.sh" "$exe" portrait.png >wine.log 2>&1 </dev/null &
pid=$!
# The window (wine-run.sh's child), then wine-run.sh; either may have ended.
stop() { pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; }
trap stop EXIT

# The main window, and only it, has the caption "Dyeloom".
window=
for _ in $(seq 1 120); do
  window=$(xdotool search --onlyvisible --name '^Dyeloom$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "window_e2e_wine.sh: dyeloom.exe ended at start" >&2; cat wine.log >&2; exit 1; }
  sleep 0.5
done
[ -n "$window" ] || { echo "window_e2e_wine.sh: no window appeared" >&2; exit 1; }

keys() { xdotool key --delay 150 "$@"; }
# wait_for NAME [SECONDS]: until the file exists and its size stays put.
wait_for() {
  local last=-1 size
  for _ in $(seq 1 $((${2:-30} * 4))); do
    if [ -f "$1" ]; then
      size=$(stat -c %s "$1")
      [ "$size" -eq "$last" ] && [ "$size" -gt 0 ] && return 0
      last=$size
    fi
    sleep 0.25
  done
  echo "window_e2e_wine.sh: $1 was not written" >&2
  return 1
}

# shown NAME: how many visible windows have that caption (Wine shows an open
# menu as a window of the program's caption).
shown() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
# until COMMAND...: polls the command for up to 30 s; false if it never held.
until_true() {
  for _ in $(seq 1 120); do
    "$@" && return 0
    sleep 0.25
  done
  return 1
}

xdotool windowfocus --sync "$window"
# The portrait named on the command line loads after the window shows, in a
# call queued before the event loop runs: the window takes no key until it
# has been made. That the File menu opens shows the load is over.
keys alt+f
until_true test "$(shown '^Dyeloom$')" -ge 2 ||
  { echo "window_e2e_wine.sh: the File menu did not open" >&2; exit 1; }
keys Escape
until_true test "$(shown '^Dyeloom$')" -eq 1 ||
  { echo "window_e2e_wine.sh: the File menu did not close" >&2; exit 1; }
keys alt+f p
save_as() {  # the name typed into the real Save Preview dialog
  local dialog=
  keys alt+f s
  for _ in $(seq 1 60); do
    dialog=$(xdotool search --onlyvisible --name '^Save As$' 2>/dev/null | head -n 1) || true
    [ -n "$dialog" ] && break
    sleep 0.5
  done
  [ -n "$dialog" ] || { echo "window_e2e_wine.sh: the Save Preview dialog did not open" >&2; exit 1; }
  # Wine keeps the X focus on the main window and hands the keys to the
  # dialog, whose file name field has the focus.
  xdotool type --delay 40 "$1"
  xdotool key Return
}
save_as "Z:$work/window.jpg"
wait_for "$work/window.jpg"
until_true test "$(shown '^Save As$')" -eq 0 ||
  { echo "window_e2e_wine.sh: the Save Preview dialog did not close" >&2; exit 1; }
save_as "Z:$work/window.bmp"
wait_for "$work/window.bmp"

status=0
for kind in jpg bmp; do
  if cmp "linux.$kind" "window.$kind"; then
    echo "window_e2e_wine.sh: the $kind sheet equals the Linux build's"
  else
    echo "window_e2e_wine.sh: the $kind sheet differs from the Linux build's" >&2
    status=1
  fi
done
exit $status
