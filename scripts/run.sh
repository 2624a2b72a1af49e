#!/usr/bin/env bash
# The main job. The GUI program does not exist yet: until it does, this builds
# the calibration application library, the simulated instrument and the
# headless driver that plays the GUI's side, then calibrates and profiles the
# simulated display with them. Nothing else is built (the tests:
# scripts/test.sh; the benchmarks: see the README).
# Usage: scripts/run.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== Checking the Debian packages the build needs"
bash scripts/install-deps.sh

BUILD_DIR=${1:-build}
echo
echo "== Configuring $BUILD_DIR (RelWithDebInfo)"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The driver depends on the deliverables it loads, so this builds exactly
# them, the core library they link and the driver.
echo "== Building the calibration library, the Virtual Device and the driver"
cmake --build "$BUILD_DIR" -j "$(nproc)" --target PravikMonitorAppRoad

echo
echo "Built:"
for deliverable in Frameworks/PravikMonitorApp.so Frameworks/PlugIns/ZtVirtualDevice.so \
  Resources/MonitorRGB.txt; do
  echo "  $BUILD_DIR/stage/$deliverable"
done

# The calibration application library on the simulated display, headless:
# calibrated and profiled through its six entry functions.
echo
echo "== Calibrating and profiling the simulated display"
"$BUILD_DIR/tests/apps/PravikMonitorAppRoad" "$BUILD_DIR/road"
echo
echo "The GUI program is not built yet. Run the tests with: bash scripts/test.sh"
