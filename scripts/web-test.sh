#!/usr/bin/env bash
# The web stage: builds the page (scripts/web.sh), then runs, in order, the
# core's tests under node, the interface module's tests against dyeloom-cli
# and the page's tests in headless Chromium. Every step must run and pass:
# a step that ran nothing or skipped a test fails the stage.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-web
jobs=${JOBS:-2}

bash scripts/web.sh
source scripts/web-env.sh

step() {  # title command...
  local started=$SECONDS
  echo "web-test.sh: $1"
  shift
  "$@"
  echo "web-test.sh: done in $(( SECONDS - started )) s"
}

core_tests() {
  ctest --test-dir "$out" --output-on-failure --no-tests=error --parallel "$jobs" | tee "$out/ctest.log"
  grep -q "^100% tests passed" "$out/ctest.log"
  if grep -qE 'tests did not run|\*\*\*Skipped|Not Run' "$out/ctest.log"; then
    echo "web-test.sh: some core tests did not run or were skipped under node" >&2
    return 1
  fi
}
step "the core's tests under node" core_tests

# dyeloom-cli from the native build (build-test, or $DYELOOM_CLI): the
# module's every result is compared with its output.
step "the interface module against dyeloom-cli" node --test tests/web/api.test.mjs
# The page's tests drive Debian's Chromium through playwright-core, pinned in
# tests/web/package-lock.json; they compare its downloads with dyeloom-cli's.
page_tests() {
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
  node --test tests/web/page.test.mjs
}
step "the page in headless Chromium" page_tests
