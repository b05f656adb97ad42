#!/usr/bin/env bash
# Sets up, builds and starts Dyeloom: only the packages building and running
# need, and only the two programs (into build/). Started without a portrait
# it opens the blinking sample, so a newcomer sees at once what Dyeloom does;
# a name given is opened instead. Without a display (neither DISPLAY nor
# WAYLAND_DISPLAY set) it saves the sample's animated sheet with dyeloom-cli
# instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display available (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open."
  sample=samples/portrait5.fox
  if [ ! -f "$sample" ]; then
    echo "The sample portrait $sample is missing; nothing to render."
    echo "Run Dyeloom on a desktop, or try: ./build/bin/dyeloom-cli render PORTRAIT -o preview.jpg"
    exit 0
  fi
  echo "Saving the animated sheet of $sample with the window's default colour code instead."
  # The window's start-up state: field 1 holds the default code, the others are
  # empty, the large preview is not recoloured and the mini-images carry no watermark.
  ./build/bin/dyeloom-cli animate "$sample" -o preview.png --code '1=t58K#J;;;;;$%#' --large none
  echo "Animated preview saved to $(pwd)/preview.png: open it in a web browser to see it play."
  exit 0
fi

[ $# -gt 0 ] || set -- samples/portrait5.fox
exec ./build/bin/dyeloom "$@"
