#!/bin/sh
# Checks the given sources against the repository's .clang-format without changing them, and fails
# naming each file that differs, with how many places do.
#   clang_format.sh SOURCE_DIR SOURCE...
# Only Debian 12's clang-format 14 (scripts/setup.sh test installs it) is accepted: each version
# formats a little differently, so another one would fail a tree that 14 formatted.
set -u
root=$1
shift
format=${CLANG_FORMAT:-clang-format}
style=$root/.clang-format
if ! command -v "$format" >/dev/null; then
    echo "$format not found: install clang-format (\`make test\` does, through scripts/setup.sh test)"
    exit 1
fi
version=$("$format" --version)
case $version in
    *" version 14."*) ;;
    *)
        echo "clang-format 14 (Debian 12's) is needed, and $format is: $version"
        exit 1
        ;;
esac
if [ ! -f "$style" ]; then
    echo "$style not found"
    exit 1
fi
differing=0
places=0
broken=0
for source in "$@"; do
    # Each place that differs is one "warning:" line of the dry run, which exits 0 all the same;
    # any other status is clang-format failing (a missing file, a style it cannot read).
    if ! output=$("$format" --dry-run --style="file:$style" "$source" 2>&1); then
        printf 'clang-format could not check %s:\n%s\n' "$source" "$output"
        broken=$((broken + 1))
        continue
    fi
    count=$(printf '%s\n' "$output" | grep -c 'warning:')
    if [ "$count" -gt 0 ]; then
        if [ "$count" -eq 1 ]; then
            echo "${source#"$root"/}: 1 place differs from .clang-format"
        else
            echo "${source#"$root"/}: $count places differ from .clang-format"
        fi
        differing=$((differing + 1))
        places=$((places + count))
    fi
done
if [ "$broken" -gt 0 ]; then
    exit 1
fi
if [ "$differing" -gt 0 ]; then
    echo "clang-format: $differing of $# files differ ($places places);" \
        "\`cmake --build build --target format\` formats every file this gate checks"
    exit 1
fi
echo "clang-format: $# files, all as .clang-format has them"
