#!/usr/bin/env bash
# Runs every test suite in turn, even after one fails, so that a single run shows all results.
# Each suite prints its own report; the last line sums them as "N passed, N failed" when every
# suite's counts could be read from its output.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

total_passed=0
total_failed=0
counts_known=1
failed_suites=()

strip_colours() { sed -E 's/\x1b\[[0-9;]*[A-Za-z]//g'; }

# ctest ends with "NN% tests passed, F tests failed out of T".
ctest_counts() {
  strip_colours <"$1" | sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2 \1/p' | tail -n1 |
    awk '{ print $1 - $2, $2 }'
}

# vitest ends with "Tests  P passed | F failed | S skipped (T)", any part but the total optional.
vitest_counts() {
  local line
  line=$(strip_colours <"$1" | grep -E '^ *Tests +[0-9]' | tail -n1)
  [ -n "$line" ] || return 0
  local passed failed
  passed=$(sed -nE 's/.* ([0-9]+) passed.*/\1/p' <<<"$line")
  failed=$(sed -nE 's/.* ([0-9]+) failed.*/\1/p' <<<"$line")
  echo "${passed:-0} ${failed:-0}"
}

run_suite() {
  local name=$1 counter=$2
  shift 2
  local log="$logs/$name.log"
  echo
  echo "=== $name: $*"
  "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local counts
  counts=$("$counter" "$log")
  local passed failed
  read -r passed failed <<<"$counts"
  # A suite that failed without counting a failed test (a crash, a missing build) has no
  # trustworthy counts: the summary would understate its failure.
  if [ -n "$counts" ] && { [ "$status" -eq 0 ] || [ "$failed" -gt 0 ]; }; then
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
  else
    counts_known=0
  fi
  if [ "$status" -ne 0 ]; then
    failed_suites+=("$name")
  fi
  echo "=== $name: exit status $status"
}

run_suite host ctest_counts ctest --test-dir build --output-on-failure
run_suite unit vitest_counts npx vitest run --project unit
run_suite window vitest_counts npx vitest run --project window

echo
if ((${#failed_suites[@]} > 0)); then
  echo "failed suites: ${failed_suites[*]}"
fi
if ((counts_known)); then
  echo "$total_passed passed, $total_failed failed"
else
  echo "test counts unavailable: a suite ended without its summary line"
fi
((${#failed_suites[@]} == 0))
