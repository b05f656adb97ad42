#!/usr/bin/env bash
# Builds Dyeloom in Release and measures it against its speed and memory
# targets: the Google Benchmark binary (median of five repetitions), then whole
# processes of dyeloom-cli (median wall time of many runs, peak resident size)
# and the window's start under Xvfb. Ends with one table: measure, target,
# result, pass/fail.
#
#   bash scripts/bench.sh              build into build-bench/ and measure
#   BUILD_DIR=build bash scripts/bench.sh   reuse another Release build
#
# Figures move with the machine's load: on a shared machine run it when the
# machine is otherwise idle. In-process figures are CPU time, which a busy
# machine disturbs least; saving a file and whole processes are wall time.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build-bench}
runs=${RUNS:-50}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- build -----------------------------------------------------------------
if [ ! -f "$dir/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$dir" --target bench proctime dyeloom-cli --parallel "$(nproc)" >/dev/null
window_built=yes
cmake --build "$dir" --target dyeloom bench_window --parallel "$(nproc)" >/dev/null 2>&1 ||
  window_built=no
bin=$dir/bin

# --- in-process benchmarks ---------------------------------------------------
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -1)
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)
# Other work on the machine steals the benchmark's core and cache between its
# timings, which shows as CPU time (a Process of 142 us measured 155 to 210 us
# beside a build). Where the kernel lets us, the in-process benchmarks run
# pinned to the last core at real-time priority, so nothing else runs there.
quiet=()
last_core=$(($(nproc) - 1))
if command -v chrt >/dev/null 2>&1 && command -v taskset >/dev/null 2>&1 &&
    chrt -f 10 taskset -c "$last_core" true 2>/dev/null; then
  quiet=(chrt -f 10 taskset -c "$last_core")
  benchmarks_ran="pinned to core $last_core at real-time priority"
else
  benchmarks_ran="at normal priority (chrt -f not allowed here)"
fi
"${quiet[@]}" "$bin/bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/bench.txt" --benchmark_out_format=console
if [ "$window_built" = yes ]; then
  QT_QPA_PLATFORM=offscreen "${quiet[@]}" "$bin/bench_window" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/bench_window.txt" --benchmark_out_format=console
  cat "$work/bench_window.txt" >>"$work/bench.txt"
fi

# The median of one benchmark in microseconds, from its console line
# "NAME_median  REAL UNIT  CPU UNIT  ITERATIONS"; column cpu or real.
bench_us() {
  awk -v want="$1_median" -v column="$2" '
    function micros(value, unit) {
      return value * (unit == "ns" ? 0.001 : unit == "ms" ? 1000 : unit == "s" ? 1000000 : 1)
    }
    $1 == want {
      printf "%.3f\n", column == "cpu" ? micros($4, $5) : micros($2, $3)
      found = 1
    }
    END { if (!found) print "-" }' "$work/bench.txt"
}

# --- whole processes ---------------------------------------------------------
# One value ("wall_median_us", "peak_rss_kb", ...) of a proctime report.
field() { sed -n "s/^$1=//p" "$2"; }

echo
echo "Timing whole processes ($runs runs each)..."
cli=$bin/dyeloom-cli
render_args=(render samples/portrait.png -o "$work/sheet.jpg" --large 1 --watermark-minis
  --code '1=t58K#J;;;;;$%#' --code '2=t################' --code "3=t\$%&'()*+,-"
  --code '4=tO.N/M0L1K2' --code '5=t#$#$#$#$#$' --code '6=t98765432100')
"$bin/proctime" --runs "$runs" -- /bin/true >"$work/true.txt"
"$bin/proctime" --runs "$runs" -- "$cli" inspect samples/portrait.png >"$work/inspect.txt"
"$bin/proctime" --runs "$runs" -- "$cli" areas samples/portrait.png >"$work/areas.txt"
"$bin/proctime" --runs "$runs" -- "$cli" areas samples/portrait5.fox >"$work/areas5.txt"
# One pass of the blinking sample's program, frames checked, as text.
"$bin/proctime" --runs "$runs" -- "$cli" timeline samples/portrait5.fox >"$work/timeline.txt"
"$bin/proctime" --runs "$((runs / 5 > 0 ? runs / 5 : 1))" -- "$cli" random --count 100000 \
  >"$work/random.txt"
"$bin/proctime" --runs "$runs" -- "$cli" "${render_args[@]}" >"$work/render.txt"
# One pass of the blinking sample (four pictures) as an animated sheet with
# the same six codes, each picture composed and written as it comes.
animate_args=(animate samples/portrait5.fox "${render_args[@]:4}")
"$bin/proctime" --runs "$runs" -- "$cli" "${animate_args[@]}" -o "$work/blink.png" \
  >"$work/animate-png.txt"
"$bin/proctime" --runs "$runs" -- "$cli" "${animate_args[@]}" -o "$work/blink.gif" \
  >"$work/animate-gif.txt"
# A batch: 1,000 copies of the sample portrait with the same six codes, every
# sheet saved all or nothing; each run into a new folder, then again over the
# sheets already there (replacing a file also frees the old one's blocks).
batch_runs=${BATCH_RUNS:-5}
mkdir -p "$work/batch"
for ((i = 0; i < 1000; i++)); do cp samples/portrait.png "$(printf '%s/batch/p%04d.png' "$work" "$i")"; done
batch_args=(render "$work/batch" "${render_args[@]:4}")
echo "Timing a batch of 1,000 portraits ($batch_runs runs into new folders, $batch_runs over them)..."
# shellcheck disable=SC2016  # expanded by the inner shell, once per run
"$bin/proctime" --runs "$batch_runs" -- bash -c 'out=$1/sheets.$$/; shift; exec "$@" -o "$out"' \
  _ "$work" "$cli" "${batch_args[@]}" >"$work/batch.txt"
sheets=$(find "$work" -maxdepth 1 -name 'sheets.*' | head -1)
if [ -z "$sheets" ] || [ "$(find "$sheets" -name '*.jpg' | wc -l)" -ne 1000 ]; then
  echo "The batch did not write 1,000 sheets" >&2
  exit 1
fi
"$bin/proctime" --runs "$batch_runs" -- "$cli" "${batch_args[@]}" -o "$sheets/" \
  >"$work/batch-replace.txt"

window=skipped
playing=skipped
if [ "$window_built" = no ]; then
  window="not built"
elif ! command -v xvfb-run >/dev/null 2>&1; then
  window="no xvfb-run"
else
  echo "Timing the window's start under Xvfb (20 runs)..."
  if QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
      "$bin/proctime" --runs 20 --window Dyeloom -- "$bin/dyeloom" >"$work/window.txt"; then
    window=measured
  else
    window=failed
  fi
  # The sample blinks: a three-second look, then three states of 80 ms.
  echo "Measuring the window's CPU while the sample plays under Xvfb (3 runs of 10 s)..."
  if QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
      "$bin/proctime" --runs 3 --window Dyeloom --busy 10000 -- "$bin/dyeloom" \
      samples/portrait5.fox >"$work/playing.txt"; then
    playing=measured
  else
    playing=failed
  fi
fi

# --- the table ---------------------------------------------------------------
failures=0
# Prints a microsecond figure readably.
show_us() {
  awk -v v="$1" 'BEGIN {
    if (v == "-") print "-";
    else if (v >= 1000000) printf "%.2f s\n", v / 1000000;
    else if (v >= 1000) printf "%.2f ms\n", v / 1000;
    else if (v >= 10) printf "%.0f us\n", v;
    else printf "%.2f us\n", v }'
}
# row MEASURE TARGET-TEXT VALUE LIMIT [SHOWN]: passes when VALUE <= LIMIT;
# LIMIT "-" marks a figure shown for context, without a target. A figure
# that was not measured (VALUE "-" or empty) fails, with a target or without.
row() {
  local verdict=""
  if [ -z "$3" ] || [ "$3" = "-" ]; then
    verdict="FAIL (not measured)"
    failures=$((failures + 1))
    set -- "$1" "$2" "-" "$4" "${5:-}"
  elif [ "$4" = "-" ]; then
    verdict=""
  elif awk -v v="$3" -v l="$4" 'BEGIN { exit !(v <= l) }'; then
    verdict=pass
  else
    verdict=FAIL
    failures=$((failures + 1))
  fi
  printf '| %s | %s | %s | %s |\n' "$1" "$2" "${5:-$(show_us "$3")}" "$verdict"
}

echo
echo "| Measure | Target | Result | |"
echo "|---|---|---|---|"
row "Parse the embedded remap table (LoadFromStream)" "<= 1 ms" \
  "$(bench_us BM_LoadEmbeddedTableFromStream cpu)" 1000
row "ReadString, first section" "<= 20 us" "$(bench_us BM_ReadString/first_section cpu)" 20
row "ReadString, last section" "<= 20 us" "$(bench_us BM_ReadString/late_section cpu)" 20
row "BuildColormap \"t58K#J;;;;;\$%#\"" "<= 20 us" "$(bench_us BM_BuildColormap cpu)" 20
row "RemapBitmap, 95 x 95" "<= 20 us" "$(bench_us BM_RemapBitmap95 cpu)" 20
row "Recolour a 95 x 95 32-bit frame (ramps built, then applied)" "<= 50 us" \
  "$(bench_us BM_ShadeFrame95 cpu)" 50
for format in bmp png gif fsh fox; do
  row "Read sample portrait, ${format^^} from memory" "<= 200 us" \
    "$(bench_us "BM_DecodeSample/$format" cpu)" 200
done
row "Read frame 1 of a 50-frame 32-bit FOX5 portrait" "<= 1 ms" \
  "$(bench_us BM_LoadFox5Frame1Of50/noise:0 cpu)" 1000
row "Choose another frame of it (read again, decode that frame only)" "" "$(bench_us BM_LoadFox5FrameKOf50/noise:0 cpu)" -
row "Read frame 1, 50 frames of incompressible noise" "" \
  "$(bench_us BM_LoadFox5Frame1Of50/noise:1 cpu)" -
row "Read 95 x 95 pattern, interlaced PNG" "<= 200 us" "$(bench_us BM_ReadPngInterlaced cpu)" 200
row "Remap areas picture and legend, 95 x 95 8-bit portrait" "< 50 us" \
  "$(bench_us BM_RemapAreas95/8bit cpu)" 50
row "Remap areas picture and legend, 95 x 95 32-bit frame" "< 50 us" \
  "$(bench_us BM_RemapAreas95/32bit cpu)" 50
row "Process: six-code 475-wide sheet (7 recolourings, watermark on all, as Process takes it)" \
  "<= 150 us" "$(bench_us BM_ProcessFullSheet cpu)" 150
row "Decode the built-in watermark (once per run)" "" "$(bench_us BM_DecodeBuiltInWatermark cpu)" -
row "Live Preview: rebuild a six-code sheet and paint it (window, offscreen)" "< 2 ms" \
  "$(bench_us BM_LivePreviewRebuildSixCodes cpu)" 2000
row "Encode that sheet as JPEG + trailer" "<= 3 ms" "$(bench_us BM_EncodeJpegFullSheet cpu)" 3000
row "Encode that sheet as BMP" "" "$(bench_us BM_EncodeBmpFullSheet cpu)" -
row "Save JPEG to a file (write, flush, rename; wall)" "" \
  "$(bench_us BM_SavePreviewFile/Jpeg/real_time real)" -
row "Save BMP to a file (write, flush, rename; wall)" "" "$(bench_us BM_SavePreviewFile/Bmp/real_time real)" -
row "Process start of /bin/true (machine baseline; wall)" "" \
  "$(field wall_median_us "$work/true.txt")" -
row "\`dyeloom-cli inspect samples/portrait.png\` (wall)" "< 20 ms" \
  "$(field wall_median_us "$work/inspect.txt")" 20000
row "\`dyeloom-cli areas samples/portrait.png\` (wall)" "< 20 ms" \
  "$(field wall_median_us "$work/areas.txt")" 20000
# areas does what inspect does, plus the remap table and the areas: the same
# range means at most half as long again.
row "The same, against inspect of that file (wall)" "<= 1.5 x" \
  "$(awk -v a="$(field wall_median_us "$work/areas.txt")" \
    -v i="$(field wall_median_us "$work/inspect.txt")" \
    'BEGIN { print (a == "" || i == "" || i == 0) ? "-" : a / i }')" 1.5 \
  "$(awk -v a="$(field wall_median_us "$work/areas.txt")" \
    -v i="$(field wall_median_us "$work/inspect.txt")" \
    'BEGIN { if (a != "" && i != "" && i != 0) printf "%.2f x\n", a / i; else print "-" }')"
row "\`dyeloom-cli areas samples/portrait5.fox\` (32-bit frame; wall)" "< 20 ms" \
  "$(field wall_median_us "$work/areas5.txt")" 20000
row "\`dyeloom-cli timeline samples/portrait5.fox\`: one pass, its frames checked (wall)" "< 20 ms" \
  "$(field wall_median_us "$work/timeline.txt")" 20000
row "\`dyeloom-cli random --count 100000\` (wall)" "< 0.5 s" \
  "$(field wall_median_us "$work/random.txt")" 500000
row "\`dyeloom-cli render\`, 475-wide sheet to JPEG (wall)" "< 25 ms" \
  "$(field wall_median_us "$work/render.txt")" 25000
row "\`dyeloom-cli render\`, CPU time of the process (user + system)" "" \
  "$(field cpu_median_us "$work/render.txt")" -
row "\`dyeloom-cli render\` of 1,000 portraits into a new folder (wall)" "< 3 s" \
  "$(field wall_median_us "$work/batch.txt")" 3000000
row "The same, per portrait (wall)" "" \
  "$(awk -v t="$(field wall_median_us "$work/batch.txt")" 'BEGIN { print t == "" ? "-" : t / 1000 }')" -
row "The same, CPU time of the process (user + system)" "" \
  "$(field cpu_median_us "$work/batch.txt")" -
row "The same batch again, replacing its 1,000 sheets (wall)" "" \
  "$(field wall_median_us "$work/batch-replace.txt")" -
# Measured on 2 cores under a load average of 8 to 12: CPU 41 ms (APNG) and
# 38 ms (GIF) against 13 ms for render, 6.9 MB resident.
for format in png gif; do
  row "\`dyeloom-cli animate samples/portrait5.fox\`, six codes, to ${format^^} (wall)" "< 100 ms" \
    "$(field wall_median_us "$work/animate-$format.txt")" 100000
  row "The same, CPU time of the process (user + system)" "< 60 ms" \
    "$(field cpu_median_us "$work/animate-$format.txt")" 60000
done
for format in png gif; do
  rss_kb=$(field peak_rss_kb "$work/animate-$format.txt")
  row "\`dyeloom-cli animate\` to ${format^^} peak resident size" "< 64 MB" "$rss_kb" $((64 * 1024)) \
    "$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f MB\n", k / 1024 }')"
done
rss_kb=$(field peak_rss_kb "$work/render.txt")
row "\`dyeloom-cli render\` peak resident size" "< 20 MB" "$rss_kb" $((20 * 1024)) \
  "$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f MB\n", k / 1024 }')"
if [ "$window" = measured ]; then
  row "Window mapped, from process start (Xvfb; wall)" "" \
    "$(field mapped_median_us "$work/window.txt")" -
  row "Window shown and drawn, from process start (Xvfb; wall)" "<= 300 ms" \
    "$(field wall_median_us "$work/window.txt")" 300000
  row "Window peak resident size" "" "$(field peak_rss_kb "$work/window.txt")" - \
    "$(awk -v k="$(field peak_rss_kb "$work/window.txt")" 'BEGIN { printf "%.1f MB\n", k / 1024 }')"
else
  row "Window shown and drawn, from process start" "<= 300 ms" - 300000 "$window"
fi
if [ "$playing" = measured ]; then
  playing_percent=$(awk -v c="$(field busy_cpu_median_us "$work/playing.txt")" \
    -v ms="$(field busy_ms "$work/playing.txt")" \
    'BEGIN { print (c == "" || ms == "" || ms == 0) ? "-" : c / (ms * 10) }')
  row "Window playing the blinking sample: process CPU over 10 s (Xvfb)" "<= 3% of a core" \
    "$playing_percent" 3 "$(awk -v p="$playing_percent" \
      'BEGIN { if (p == "-") print "-"; else printf "%.2f%%\n", p }')"
else
  row "Window playing the blinking sample: process CPU over 10 s (Xvfb)" "<= 3% of a core" - 3 \
    "$playing"
fi
echo
echo "Benchmarks: median CPU time of 5 repetitions; processes: median wall time of" \
  "$runs runs ($((runs / 5 > 0 ? runs / 5 : 1)) for random, $batch_runs for each batch, 20 for the window," \
  "3 for the playing window)."
echo "The in-process benchmarks ran $benchmarks_ran."
echo "Machine: $(nproc) cores, ${cpu:-unknown CPU}; load average at start $load_at_start," \
  "at end $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)."
if [ "$failures" -eq 0 ]; then
  echo "All targets met."
else
  echo "$failures target(s) missed or figure(s) not measured."
  exit 1
fi
