#!/usr/bin/env bash
# The main job. By default it builds the GUI program Orvane, the calibration
# application library, the simulated instrument and the GUI run's driver,
# and starts Orvane on the simulated display in a private home under the
# build folder: on the user's X display when DISPLAY names one that answers,
# else under an X server of its own (Xvfb with openbox, a private session
# bus and the accessibility bus), where the walk script calibrates the
# display through the GUI as a user would and the run prints where the
# screenshots, the profile and its figures went.
# With --headless it builds the headless driver that plays the GUI's side
# instead, calibrates and profiles the simulated display headless, then
# evaluates the calibrated display (four reports, the verdict, the dE2000
# figures) through the display-evaluation library.
# Nothing else is built (the tests: scripts/test.sh; the benchmarks:
# docs/benchmarks.md).
# --profile-name TEXT saves the profile under that name (any script; the
# file is TEXT.icc), on either road; a name the profile page would refuse is
# refused before the run.
# Usage: scripts/run.sh [--headless] [--profile-name TEXT] [build-dir]   (default: build)
# --help shows this text.
# CMAKE_BUILD_PARALLEL_LEVEL, when set, is the number of build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

# The comment above, as --help shows it.
usage() { sed -n '2,/^set -euo/s/^# \{0,1\}//p' "scripts/$(basename "$0")"; }

HEADLESS=0
PROFILE_NAME=""
POSITIONAL=()
while [ $# -gt 0 ]; do
  case "$1" in
    --headless) HEADLESS=1 ;;
    --profile-name)
      if [ $# -lt 2 ]; then
        echo "run.sh: --profile-name needs the profile's name" >&2
        exit 2
      fi
      PROFILE_NAME=$2
      shift
      ;;
    -h | --help)
      usage
      exit 0
      ;;
    # An option it does not know is no build folder.
    -*)
      echo "run.sh: no option $1" >&2
      usage | grep "^Usage:" >&2
      exit 2
      ;;
    *) POSITIONAL+=("$1") ;;
  esac
  shift
done
set -- "${POSITIONAL[@]+"${POSITIONAL[@]}"}"

# A name with a control character (a tab, a line break, an escape ...) can be
# neither typed into the name field nor shown: refused here, before anything
# is built, in words. Every other name goes to the driver, which refuses what
# Save Profile would refuse, in Save Profile's words, before the run.
refuse_control_characters() {
  local LC_ALL=C
  case "$1" in
    *[[:cntrl:]]*) ;;
    *) return 0 ;;
  esac
  local code
  code=$(printf '%s' "${1//[![:cntrl:]]/}" | od -An -tx1 -N1 | tr -d ' \n')
  echo "run.sh: the profile name holds a control character (U+00${code^^}), which a file name cannot show and" \
    "the name field cannot take: give the name without it." >&2
  exit 2
}
refuse_control_characters "$PROFILE_NAME"

echo "== Checking the Debian packages the build needs"
bash scripts/install-deps.sh

BUILD_DIR=${1:-build}
# Build jobs: CMAKE_BUILD_PARALLEL_LEVEL when it is set (to hold the build
# back on a shared machine), else one per core.
JOBS=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
echo
echo "== Configuring $BUILD_DIR (RelWithDebInfo)"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# What the build staged for the program and the library.
list_deliverables() {
  echo
  echo "Built:"
  for deliverable in bin/Orvane Frameworks/PravikMonitorApp.so Frameworks/PlugIns/ZtVirtualDevice.so \
    Resources/MonitorRGB.txt Resources/OrvAbout.jpg Resources/OrvVonrik.png Resources/ab256x256.jpg; do
    echo "  $BUILD_DIR/stage/$deliverable"
  done
}

# Orvane on the simulated display, through the GUI.
run_gui() {
  echo "== Building Orvane, the calibration library, the Virtual Device and the GUI run's driver"
  cmake --build "$BUILD_DIR" -j "$JOBS" --target Orvane OrvaneWalkRoad

  list_deliverables

  local driver="$BUILD_DIR/tests/apps/OrvaneWalkRoad"
  local folder="$BUILD_DIR/gui-run"
  echo
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    echo "== Starting Orvane on display $DISPLAY (simulated display 0, a private home in $folder/home)"
    if [ -n "$PROFILE_NAME" ]; then echo "Type the profile's name on the Save Profile page: $PROFILE_NAME"; fi
    "$driver" start "$folder"
    return
  fi

  echo "== No X display: Orvane runs under an X server of its own, driven by the walk script"
  mkdir -p "$folder"
  # What the helpers say (the X server, the window manager, the private
  # session bus and the services it starts) goes to their log folder, not to
  # the run's output.
  local logs="$folder/log"
  mkdir -p "$logs"
  # The X server and the window manager end with the run, however it ends.
  XVFB_PID=""
  WM_PID=""
  # shellcheck disable=SC2317
  stop_desktop() {
    if [ -n "${WM_PID:-}" ]; then kill "$WM_PID" 2>/dev/null || true; fi
    if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  }
  trap stop_desktop EXIT
  start_x_server "$logs/xvfb.log"
  unset NO_AT_BRIDGE
  openbox --sm-disable >"$logs/openbox.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  echo "The X server ($DISPLAY), window manager and session bus log to $logs/"
  # A private session bus, which starts the accessibility bus on demand. The
  # bus and the services it starts write to the log, on either output; the
  # driver's own output keeps the run's (descriptors 4 and 3).
  local walk=("$driver" walk "$folder" scripts/orvane-walk.py)
  if [ -n "$PROFILE_NAME" ]; then walk+=("$PROFILE_NAME"); fi
  dbus-run-session -- sh -c 'exec "$@" >&4 2>&3' sh "${walk[@]}" \
    3>&2 4>&1 >>"$logs/session-bus.log" 2>&1
}

# Starts Xvfb on the first free display from :99 on, which no desktop takes
# by default (a desktop's own server is :0), and exports DISPLAY. Its
# messages go to the log given.
start_x_server() {
  local log=$1
  local number
  for number in $(seq 99 199); do
    # A lock or socket of that number belongs to another server.
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
    Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp >>"$log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 300); do
      if xdpyinfo -display ":$number" >/dev/null 2>&1; then
        export DISPLAY=":$number"
        return
      fi
      # Another server took the number meanwhile: the next one.
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  echo "No X server could be started (its log: $log)" >&2
  exit 1
}

if [ "$HEADLESS" = 0 ]; then
  run_gui
  echo
  echo "The headless calibration: bash scripts/run.sh --headless"
  echo "Run the tests with: bash scripts/test.sh"
  exit 0
fi

# The driver depends on the deliverables it loads, so this builds exactly
# them, the core library they link and the driver.
echo "== Building Orvane, the calibration library, the Virtual Device and the driver"
cmake --build "$BUILD_DIR" -j "$JOBS" --target Orvane PravikMonitorAppRoad
list_deliverables

# The calibration application library on the simulated display, headless:
# calibrated and profiled through its six entry functions.
echo
echo "== Calibrating and profiling the simulated display"
NAME_OPTION=()
if [ -n "$PROFILE_NAME" ]; then NAME_OPTION=(--name "$PROFILE_NAME"); fi
"$BUILD_DIR/tests/apps/PravikMonitorAppRoad" "$BUILD_DIR/road" "${NAME_OPTION[@]+"${NAME_OPTION[@]}"}"

# The display evaluation library on the display just calibrated: mode 1,
# the four reports, the verdict and the profile's dE2000 mean and maximum.
echo
echo "== Evaluating the calibrated display"
cmake --build "$BUILD_DIR" -j "$JOBS" --target ZtDisplayEvaluationRoad >/dev/null
"$BUILD_DIR/tests/apps/ZtDisplayEvaluationRoad" "$BUILD_DIR/road"
echo
echo "The same calibration through the GUI program $BUILD_DIR/stage/bin/Orvane: bash scripts/run.sh"
echo "Run the tests with: bash scripts/test.sh"
