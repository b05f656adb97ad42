#!/usr/bin/env bash
# Times `dyeloom-cli render` of the largest sheet (six fields, the large
# preview recoloured, watermark on every view) as a whole process, and reports
# its peak resident size. Targets: under 25 ms, under 20 MB.
# Usage: bench/bench_render.sh [PORTRAIT] [RUNS]   (default samples/portrait.png, 50)
set -euo pipefail
cd "$(dirname "$0")/.."
portrait=${1:-samples/portrait.png}
runs=${2:-50}
cli=./build/bin/dyeloom-cli
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

args=(render "$portrait" -o "$out/sheet.jpg" --large 1 --watermark-minis
      --code '1=t58K#J;;;;;$%#' --code '2=t################' --code "3=t\$%&'()*+,-"
      --code '4=tO.N/M0L1K2' --code '5=t#$#$#$#$#$' --code '6=t98765432100')

# Mean wall time per run of a command, in microseconds.
mean_us() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}

"$cli" "${args[@]}" >/dev/null  # warm the page cache
render=$(mean_us "$cli" "${args[@]}")
# What starting any process costs here, so a busy machine can be told apart
# from a slow render.
spawn=$(mean_us /bin/true)
echo "render to JPEG: $render us per process (mean of $runs); starting /bin/true: $spawn us"

/usr/bin/time -v "$cli" "${args[@]}" 2>"$out/time.txt" >/dev/null
grep -E "Maximum resident set size" "$out/time.txt"
