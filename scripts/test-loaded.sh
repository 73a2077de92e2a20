#!/usr/bin/env bash
# Runs a command (by default every suite, scripts/test.sh) while stress-ng keeps every core but
# one busy, as a slow or shared machine would: a test that reads something before it has happened
# fails here rather than once in a while elsewhere.
#
#   scripts/test-loaded.sh [COMMAND...]
#
# `make test-loaded` runs it after the build. The load ends with the command, whatever its end.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if ! command -v stress-ng >/dev/null; then
  echo "test-loaded: stress-ng not found (\`scripts/setup.sh test\` installs it)" >&2
  exit 1
fi
((${#@} > 0)) || set -- scripts/test.sh

busy=$(($(nproc) - 1))
stress=
if ((busy > 0)); then
  # --cpu 0 would mean every core, so a one-core machine runs without load. The timeout only
  # keeps a stress-ng whose script was killed outright from running on for ever.
  stress-ng --cpu "$busy" --timeout 4h --quiet &
  stress=$!
  trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  echo "test-loaded: $busy of $(nproc) cores kept busy by stress-ng (pid $stress)"
else
  echo "test-loaded: one core only; running without load"
fi
"$@"
