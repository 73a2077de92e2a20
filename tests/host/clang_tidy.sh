#!/bin/sh
# Runs clang-tidy with the repository's .clang-tidy over the given host sources, with the flags
# the build used (compile_commands.json in BUILD_DIR), and fails on any diagnostic.
#   clang_tidy.sh BUILD_DIR SOURCE...
set -u
build=$1
shift
tidy=${CLANG_TIDY:-clang-tidy}
if ! command -v "$tidy" >/dev/null; then
    echo "$tidy not found: install clang-tidy (\`make test\` does, through scripts/setup.sh test)"
    exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "$build/compile_commands.json not found: configure the build first"
    exit 1
fi
output=$(mktemp)
trap 'rm -f "$output"' EXIT
# Every diagnostic counts as an error, so clang-tidy's exit status tells the result. One process
# per source, as many at once as there are processors.
printf '%s\n' "$@" |
    xargs -P "$(nproc)" -n 1 "$tidy" -p "$build" --quiet --warnings-as-errors='*' >"$output" 2>&1
status=$?
# Drop clang-tidy's tallies of what it did not report.
grep -v -E '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' "$output"
if [ "$status" -ne 0 ]; then
    echo "clang-tidy found problems (exit status $status)"
    exit 1
fi
echo "clang-tidy: $# sources, no diagnostics"
