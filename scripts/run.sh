#!/usr/bin/env bash
# The main job. This builds the GUI program Orvane, the calibration
# application library, the simulated instrument and the headless driver that
# plays the GUI's side, then calibrates and profiles the simulated display
# headless with them. The GUI opens the product's guide, but a calibration
# walked through it is not tested yet, so the headless job is what runs, with
# --headless or without it. Nothing else is built (the tests: scripts/test.sh;
# the benchmarks: see the README).
# Usage: scripts/run.sh [--headless] [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--headless" ]; then
  shift
fi

echo "== Checking the Debian packages the build needs"
bash scripts/install-deps.sh

BUILD_DIR=${1:-build}
echo
echo "== Configuring $BUILD_DIR (RelWithDebInfo)"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The driver depends on the deliverables it loads, so this builds exactly
# them, the core library they link and the driver.
echo "== Building Orvane, the calibration library, the Virtual Device and the driver"
cmake --build "$BUILD_DIR" -j "$(nproc)" --target Orvane PravikMonitorAppRoad

echo
echo "Built:"
for deliverable in bin/Orvane Frameworks/PravikMonitorApp.so Frameworks/PlugIns/ZtVirtualDevice.so \
  Resources/MonitorRGB.txt Resources/OrvAbout.jpg Resources/OrvVonrik.png Resources/ab256x256.jpg; do
  echo "  $BUILD_DIR/stage/$deliverable"
done

# The calibration application library on the simulated display, headless:
# calibrated and profiled through its six entry functions.
echo
echo "== Calibrating and profiling the simulated display"
"$BUILD_DIR/tests/apps/PravikMonitorAppRoad" "$BUILD_DIR/road"

# The display evaluation library on the display just calibrated: mode 1,
# the four reports, the verdict and the profile's dE2000 mean and maximum.
echo
echo "== Evaluating the calibrated display"
cmake --build "$BUILD_DIR" -j "$(nproc)" --target ZtDisplayEvaluationRoad >/dev/null
"$BUILD_DIR/tests/apps/ZtDisplayEvaluationRoad" "$BUILD_DIR/road"
echo
echo "The GUI program is $BUILD_DIR/stage/bin/Orvane (start it on an X display: it opens the"
echo "product's guide; a calibration walked through the GUI is not tested yet)."
echo "Run the tests with: bash scripts/test.sh"
