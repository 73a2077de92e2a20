#!/bin/sh
# Builds the fuzz targets with clang in a build directory of their own, and runs them.
#   fuzz.sh build BUILD_DIR                 configure and build (tests/fuzz/CMakeLists.txt)
#   fuzz.sh run BUILD_DIR SECONDS TARGET... run each target for SECONDS from fresh seeds
# TARGET is host_message or request_path. What a run finds new is kept in BUILD_DIR/corpus, so
# that later runs start from it; an input that fails is written to BUILD_DIR/findings and named
# in the output.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
action=$1
build=$2
shift 2
cxx=${FUZZ_CXX:-clang++}

case $action in
  build)
    if ! command -v "$cxx" >/dev/null; then
      echo "$cxx not found: install clang and libclang-rt-14-dev (\`make test\` does, through scripts/setup.sh test)"
      exit 1
    fi
    cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
    cmake --build "$build" -j"$(nproc)"
    ;;
  run)
    seconds=$1
    shift
    # Each run writes its seeds apart: ctest -j runs the targets at once, and the seeds are
    # written anew each time.
    seeds="$build/seeds/$(echo "$@" | tr ' ' '-')"
    node "$here/seeds.mjs" "$seeds"
    mkdir -p "$build/findings"
    for target in "$@"; do
      mkdir -p "$build/corpus/$target"
      echo "fuzzing $target for $seconds s"
      "$build/${target}_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$build/corpus/$target" "$seeds/$target"
    done
    ;;
  *)
    echo "usage: fuzz.sh build BUILD_DIR | fuzz.sh run BUILD_DIR SECONDS TARGET..." >&2
    exit 2
    ;;
esac
