#!/usr/bin/env bash
# Builds the library and the tests from scratch (not the benchmarks:
# docs/benchmarks.md) and runs every test through CTest.
# Usage: scripts/test.sh [build-dir]   (default: build-test)
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when set, are the
# numbers of build and test jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD_DIR=${1:-build-test}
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
