#!/usr/bin/env bash
# The web stage: builds the page (scripts/web.sh), then runs, in order, the
# core's tests under node, the interface module's tests against dyeloom-cli
# and the page's tests in headless Chromium. Every step must run and pass:
# a step that ran nothing or skipped a test fails the stage.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-web
. scripts/jobs.sh
jobs=$JOBS

bash scripts/web.sh
source scripts/web-env.sh

step() {  # title command...
  local started=$SECONDS
  echo "web-test.sh: $1"
  shift
  "$@"
  echo "web-test.sh: done in $(( SECONDS - started )) s"
}

# Like scripts/test.sh's ctest_required: at least one test must run, and
# none may be skipped or left not run.
core_tests() {
  local log status=0
  log=$(mktemp)
  ctest --test-dir "$out" --no-tests=error --output-on-failure --output-log "$log" --parallel "$jobs" ||
    status=$?
  [ -s "$log" ] || { echo "web-test.sh: ctest wrote no log" >&2; return 1; }
  if [ "$status" -eq 0 ] && grep -qE '\*\*\*(Skipped|Not Run)' "$log"; then
    echo "web-test.sh: some core tests were skipped or not run under node" >&2
    status=1
  fi
  rm -f "$log"
  return "$status"
}
step "the core's tests under node" core_tests

# dyeloom-cli from the native build (build-test, or $DYELOOM_CLI): the
# module's every result and the page's downloads are compared with its output.
cli=${DYELOOM_CLI:-build-test/bin/dyeloom-cli}
[ -x "$cli" ] || { echo "web-test.sh: $cli is missing (the interface is compared with it)" >&2; exit 1; }
step "the interface module against dyeloom-cli" node --test tests/web/api.test.mjs
# The page's tests drive Debian's Chromium through playwright-core, pinned in
# tests/web/package-lock.json.
page_tests() {
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
  node --test tests/web/page.test.mjs
}
step "the page in headless Chromium" page_tests
