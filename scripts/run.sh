#!/usr/bin/env bash
# Sets up, builds and starts Dyeloom: only the packages building and running
# need, and only the two programs (into build/). Without a display (neither
# DISPLAY nor WAYLAND_DISPLAY set) it renders a sample preview with
# dyeloom-cli instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display available (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open."
  sample=samples/portrait.png
  if [ ! -f "$sample" ]; then
    echo "The sample portrait $sample is missing; nothing to render."
    echo "Run Dyeloom on a desktop, or try: ./build/bin/dyeloom-cli render PORTRAIT -o preview.jpg"
    exit 0
  fi
  echo "Rendering $sample with the window's default colour codes instead."
  # The window's start-up state: field 1 holds the default code, the others are
  # empty, the large preview is not recoloured and the mini-images carry no watermark.
  ./build/bin/dyeloom-cli render "$sample" -o preview.jpg --code '1=t58K#J;;;;;$%#' --large none
  echo "Preview saved to $(pwd)/preview.jpg"
  exit 0
fi

exec ./build/bin/dyeloom "$@"
