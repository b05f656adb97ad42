#!/usr/bin/env bash
# Peak memory of loading hostile and sample pictures: every file under 1 MB
# must load (or be refused) within 64 MB of resident memory; every FOX5 file
# among them must also play (dyeloom-cli timeline) and be saved as an
# animation (dyeloom-cli animate, APNG and GIF) within that limit.
#
#   bash scripts/memcheck.sh [BUILD_DIR]
#
# The files are the hostile-input table of core_tests and its FOX5 portraits
# with hostile programs (written out through DYELOOM_HOSTILE_DIR, with a
# 6000 x 6000 RGBA watermark), the fuzz seed corpora, the kept fuzz crash
# inputs and the sample portraits. Each is loaded by `dyeloom-cli inspect` under
# /usr/bin/time -v, JOBS at a time (scripts/jobs.sh); a crash or a peak over
# the limit fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
limit_kb=$((64 * 1024))
max_file_bytes=$((1024 * 1024))
cli="$build/bin/dyeloom-cli"
for tool in "$cli" "$build/bin/core_tests" /usr/bin/time; do
  [ -x "$tool" ] || { echo "memcheck: $tool is missing (build first)" >&2; exit 2; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DYELOOM_HOSTILE_DIR="$scratch" "$build/bin/core_tests" \
  --gtest_filter='HostileInputs.PictureFilesLoadedThroughTheRegistry:HostileAnimations.EveryPassEndsWithinItsLimits' \
  >"$scratch/.gtest.log" 2>&1 ||
  { cat "$scratch/.gtest.log"; echo "memcheck: writing the hostile files failed" >&2; exit 1; }

# The test says how many files it wrote; fewer here means the test (or its
# filter) did not run as expected, and the check would measure too little.
written=$(cat "$scratch/written.count" 2>/dev/null || echo 0)
animations=$(cat "$scratch/animations.count" 2>/dev/null || echo 0)
if [ "$animations" -eq 0 ]; then
  echo "memcheck: the test of hostile animation programs wrote no file" >&2
  exit 1
fi
written=$((written + animations))
shopt -s nullglob
files=("$scratch"/*.bmp "$scratch"/*.png "$scratch"/*.gif "$scratch"/*.fox "$scratch"/*.fsh)
shopt -u nullglob
if [ "$written" -eq 0 ] || [ "${#files[@]}" -lt "$written" ]; then
  echo "memcheck: the test wrote ${#files[@]} hostile files, expected $written (at least one)" >&2
  exit 1
fi
while IFS= read -r -d '' f; do files+=("$f"); done < <(
  find fuzz/corpus tests/data samples -type f \
    \( -iname '*.bmp' -o -iname '*.png' -o -iname '*.gif' -o -iname '*.fox' -o -iname '*.fsh' \) \
    -size -"$max_file_bytes"c -print0 2>/dev/null | sort -z)

. scripts/jobs.sh
results="$scratch/.results"
mkdir -p "$results"
count=0
# measure LABEL COMMAND...: runs the command under /usr/bin/time in the
# background, JOBS at a time, and records its peak resident memory in a file
# of its own (the results are read in order at the end). Exit 0 (accepted)
# and 1 (refused with a message) are both fine; anything else is a crash.
# Each run writes its output into a folder of its own.
measure() {
  local label="$1" n
  shift
  count=$((count + 1))
  n=$(printf '%06d' "$count")
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  (
    status=0
    work="$results/$n.d"
    mkdir -p "$work"
    cd "$work"
    /usr/bin/time -v "$@" >/dev/null 2>"$work/time" || status=$?
    peak=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time")
    printf '%s\t%s\t%s\n' "$status" "${peak:-0}" "$label" >"$results/$n"
    rm -rf "$work"
  ) &
}

root=$PWD
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
absolute() { case "$1" in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$root" "$1" ;; esac; }

# The FOX5 files (they end in its signature, FOX5.1.1), played and animated:
# the program is read from the file, one pass played, every frame on screen
# decoded and one sheet per state encoded. These run first: an animation of
# a hostile program takes longest, and the short runs fill the jobs beside it.
fox5=0
for f in "${files[@]}"; do
  case "$f" in *.fox | *.FOX) ;; *) continue ;; esac
  cmp -s <(tail -c 8 "$f") <(printf FOX5.1.1) || continue
  fox5=$((fox5 + 1))
  measure "${f#"$scratch"/} (timeline)" "$cli" timeline "$(absolute "$f")"
  for kind in png gif; do
    measure "${f#"$scratch"/} (animate, $kind)" "$cli" animate "$(absolute "$f")" -o "animation.$kind"
  done
done

for f in "${files[@]}"; do
  measure "${f#"$scratch"/}" "$cli" inspect "$(absolute "$f")"
done
# The PNG files again as a custom watermark over the sample portrait: the
# picture and its surface are held together.
for f in "${files[@]}"; do
  case "$f" in *.png | *.PNG) ;; *) continue ;; esac
  measure "${f#"$scratch"/} (as watermark)" \
    "$cli" render "$root/samples/portrait.bmp" --watermark "$(absolute "$f")" -o sheet.jpg
done

wait

failed=0
worst=0
printf '%10s  %-6s  %s\n' "peak (kB)" result file
for n in $(seq -f '%06g' 1 "$count"); do
  if [ ! -f "$results/$n" ]; then
    echo "memcheck: measurement $n left no result" >&2
    failed=1
    continue
  fi
  IFS=$'\t' read -r status peak label <"$results/$n"
  result=ok
  if [ "$status" -gt 1 ]; then
    result="exit $status"
    failed=1
  elif [ "$peak" -gt "$limit_kb" ]; then
    result="OVER"
    failed=1
  fi
  [ "$peak" -gt "$worst" ] && worst=$peak
  printf '%10s  %-6s  %s\n' "$peak" "$result" "$label"
done
# Without any, the animation was not measured at all.
if [ "$fox5" -eq 0 ]; then
  echo "memcheck: no FOX5 file among the files: timeline and animate were not measured" >&2
  failed=1
fi

echo "memcheck: ${#files[@]} files ($fox5 of them FOX5, also played and animated)," \
  "highest peak ${worst} kB, limit ${limit_kb} kB"
if [ "$failed" -ne 0 ]; then
  echo "memcheck: FAILED" >&2
  exit 1
fi
