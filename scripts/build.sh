#!/usr/bin/env bash
# Configures and builds the programs, dyeloom and dyeloom-cli (Release), into
# build/. Tests and benchmarks are left out: scripts/test.sh builds them, with
# warnings as errors, into a folder of its own (build-test/). The programs are
# built from a few combined files (DYELOOM_UNITY_BUILD), in half the time.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
[ -f build/CMakeCache.txt ] && generator=()
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DDYELOOM_BUILD_TESTS=OFF -DDYELOOM_BUILD_BENCH=OFF -DDYELOOM_UNITY_BUILD=ON "$@" >/dev/null
cmake --build build --parallel "$(nproc)" --target dyeloom dyeloom-cli
