#!/usr/bin/env bash
# Builds the library and the tests from scratch (not the benchmarks:
# docs/benchmarks.md) and runs every test through CTest.
# Usage: scripts/test.sh [build-dir]   (default: build-test)
# The build folder is removed first: a build folder or an empty one only.
# --help shows this text.
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when set, are the
# numbers of build and test jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

# The comment above, as --help shows it.
usage() { sed -n '2,/^set -euo/s/^# \{0,1\}//p' "scripts/$(basename "$0")"; }
case "${1:-}" in
  -h | --help)
    usage
    exit 0
    ;;
  # An option it does not know is no build folder (the folder given is
  # removed and built anew).
  -*)
    echo "test.sh: no option $1" >&2
    usage | grep "^Usage:" >&2
    exit 2
    ;;
esac

BUILD_DIR=${1:-build-test}
# The build folder is removed and built anew: only a folder that is one (it
# holds CMake's cache) or that is empty; any other folder, the sources
# among them, is left as it is.
if [ -e "$BUILD_DIR" ] && [ ! -f "$BUILD_DIR/CMakeCache.txt" ] &&
  { [ ! -d "$BUILD_DIR" ] || [ -n "$(ls -A "$BUILD_DIR")" ]; }; then
  echo "test.sh: $BUILD_DIR is no build folder (no CMakeCache.txt in it): it is left as it is" >&2
  exit 2
fi

bash scripts/install-deps.sh

# Build jobs: CMAKE_BUILD_PARALLEL_LEVEL when it is set (to hold the build
# back on a shared machine), else one per core; test jobs:
# CTEST_PARALLEL_LEVEL when it is set, else as many.
JOBS=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
TEST_JOBS=${CTEST_PARALLEL_LEVEL:-$JOBS}

rm -rf "$BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_WERROR=ON \
  -DZT_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$JOBS"
ctest --test-dir "$BUILD_DIR" -j "$TEST_JOBS" --output-on-failure --no-tests=error
