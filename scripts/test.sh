#!/usr/bin/env bash
# Runs the gates (type check, lint) and every test suite in turn, even after one fails, so that a
# single run shows all results. Each runner prints its own report for people and writes a JUnit
# report for this script, which sums the counts on the last line as "N passed, N failed".
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT

total_passed=0
total_failed=0
failed_suites=()

# tally NAME STATUS PASSED FAILED SKIPPED
tally() {
  local name=$1 status=$2 passed=$3 failed=$4 skipped=$5
  # A runner that failed without failing a test (a crash, a missing build, a broken config) would
  # otherwise leave the sum looking clean: it counts as one failure itself.
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    failed=1
  fi
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  if [ "$status" -ne 0 ]; then
    failed_suites+=("$name")
  fi
  echo "=== $name: $passed passed, $failed failed, $skipped skipped (exit status $status)"
}

# run_gate NAME COMMAND...: a check without test cases counts as one test.
run_gate() {
  local name=$1
  shift
  echo
  echo "=== $name: $*"
  "$@"
  local status=$?
  if [ "$status" -eq 0 ]; then
    tally "$name" 0 1 0 0
  else
    tally "$name" "$status" 0 1 0
  fi
}

# run_suite NAME REPORT COMMAND...: COMMAND writes the JUnit report REPORT.
run_suite() {
  local name=$1 report=$2
  shift 2
  echo
  echo "=== $name: $*"
  "$@"
  local status=$?
  local counts passed=0 failed=0 skipped=0
  if counts=$(node scripts/junit-counts.mjs "$report"); then
    read -r passed failed skipped <<<"$counts"
  else
    # Whatever the runner's status, nothing shows that it ran a test.
    echo "=== $name: the runner wrote no report"
    ((status != 0)) || status=1
  fi
  tally "$name" "$status" "$passed" "$failed" "$skipped"
}

# run_vitest PROJECT: one project of vite.config.ts.
run_vitest() {
  local project=$1 report="$reports/$1.xml" log="$reports/$1.log"
  # A project that the configuration does not define (yet) is reported, not failed.
  if ! npx vitest list --filesOnly --json --project "$project" >"$log" 2>&1 &&
    grep -qF "No projects matched the filter \"$project\"" "$log"; then
    echo
    echo "=== $project: vite.config.ts defines no vitest project \"$project\"; nothing to run"
    return
  fi
  run_suite "$project" "$report" npx vitest run --project "$project" \
    --reporter=default --reporter=junit --outputFile.junit="$report"
}

run_gate typecheck npm run --silent typecheck
run_gate lint npm run --silent lint
run_suite host "$reports/host.xml" ctest --test-dir build --output-on-failure --output-junit "$reports/host.xml"
run_vitest unit
run_vitest window
run_vitest browser

echo
if ((${#failed_suites[@]} > 0)); then
  echo "failed suites: ${failed_suites[*]}"
fi
echo "$total_passed passed, $total_failed failed"
((${#failed_suites[@]} == 0))
