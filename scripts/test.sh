#!/usr/bin/env bash
# Builds the library and the tests from scratch (not the benchmarks:
# docs/benchmarks.md) and runs every test through CTest.
# Usage: scripts/test.sh [build-dir]   (default: build-test)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD_DIR=${1:-build-test}
JOBS=$(nproc)

rm -rf "$BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_WERROR=ON \
  -DZT_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$JOBS"
ctest --test-dir "$BUILD_DIR" -j "$JOBS" --output-on-failure --no-tests=error
