#!/usr/bin/env bash
# The main job. The GUI program does not exist yet: until it does, this builds
# every deliverable that exists and says what was built.
# Usage: scripts/run.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD_DIR=${1:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$(nproc)"

echo
echo "Built:"
for dir in "$BUILD_DIR/Source" "$BUILD_DIR/stage"; do
  [ -d "$dir" ] || continue
  find "$dir" -maxdepth 3 -type f \( -name '*.a' -o -name '*.so' \) | sort | sed 's/^/  /'
done

# The calibration application library on the simulated display, headless:
# calibrated and profiled through its six entry functions.
echo
"$BUILD_DIR/tests/apps/PravikMonitorAppRoad" "$BUILD_DIR/road"
echo
echo "The GUI program is not built yet. Run the tests with: bash scripts/test.sh"
