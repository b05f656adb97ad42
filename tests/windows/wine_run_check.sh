#!/usr/bin/env bash
# When tests/windows/wine-run.sh starts a Windows program a second time, run
# on Linux with a stand-in for Wine (DYELOOM_WINE) that counts its starts and
# behaves as each case asks: only a program that never ran (ended at once,
# nonzero, nothing printed and, with --log, no log written) gets a second
# start; one that wrote its log, printed anything or ran longer than 3 s
# never runs again, so a test that fails now and then cannot pass on a
# second chance.
#   wine_run_check.sh
set -euo pipefail
script="$(cd "$(dirname "$0")" && pwd)/wine-run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in: appends its arguments to starts.txt, then on start N does
# what the word N of $BEHAVIOUR says:
#   silent  end with 1, nothing printed, no log
#   log     write the log named by $LOG, end with 1, nothing printed
#   print   print a line, end with 1
#   pass    print a line, write the log (when $LOG is set), end with 0
#   slow    run for 4 s, then end with 1, nothing printed, no log (a test
#           that hung until its own limit ended it, say)
cat >"$work/wine" <<'STANDIN'
#!/bin/sh
echo "$*" >>"$WORK/starts.txt"
n=$(wc -l <"$WORK/starts.txt")
set -- $BEHAVIOUR
shift $((n - 1))
case $1 in
  silent) exit 1 ;;
  log) echo "FAIL!  : a test that fails now and then" >"$LOG"; exit 1 ;;
  print) echo "something went wrong"; exit 1 ;;
  pass) echo "all passed"; [ -z "$LOG" ] || echo "Totals: 1 passed" >"$LOG"; exit 0 ;;
  slow) sleep 4; exit 1 ;;
esac
STANDIN
chmod +x "$work/wine"

failures=0
# check NAME BEHAVIOUR USE-LOG EXPECTED-STARTS EXPECTED-STATUS
check() {
  local name=$1 behaviour=$2 use_log=$3 starts=$4 status=$5 got=0 log=""
  rm -f "$work/starts.txt" "$work/qtlog.txt"
  local args=(program.exe -o out.txt)
  if [ "$use_log" = yes ]; then
    log=$work/qtlog.txt
    args=(--log "$log" "${args[@]}")
  fi
  WORK=$work LOG=$log BEHAVIOUR=$behaviour DYELOOM_WINE=$work/wine \
    "$script" "${args[@]}" >"$work/out" 2>"$work/err" || got=$?
  local ran
  ran=$(wc -l <"$work/starts.txt")
  if [ "$ran" -ne "$starts" ] || [ "$got" -ne "$status" ]; then
    echo "wine_run_check: $name: started $ran times with exit $got, expected $starts and $status" >&2
    failures=$((failures + 1))
  fi
  # Wine is handed the program and its arguments only.
  if grep -qv '^program.exe -o out.txt$' "$work/starts.txt"; then
    echo "wine_run_check: $name: Wine was given: $(sort -u "$work/starts.txt")" >&2
    failures=$((failures + 1))
  fi
  # A second start says so on standard error, and only then.
  if [ "$ran" -eq 2 ] && ! grep -q 'starting it once more' "$work/err"; then
    echo "wine_run_check: $name: the second start was not announced" >&2
    failures=$((failures + 1))
  fi
}

check "a test that wrote its log and failed" "log pass" yes 1 1
check "a test that never started, then passed" "silent pass" yes 2 0
check "a test that never started twice" "silent silent" yes 2 1
check "a test that printed and failed" "print pass" yes 1 1
check "a test that passed" "pass pass" yes 1 0
check "a program without a log that never started" "silent pass" no 2 0
check "a program without a log that printed" "print pass" no 1 1
check "a test that ran long and failed silently" "slow pass" yes 1 1
check "a program without a log that ran long" "slow pass" no 1 1

[ "$failures" -eq 0 ] || exit 1
echo "wine_run_check: every case as expected"
