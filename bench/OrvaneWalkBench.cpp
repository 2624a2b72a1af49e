// The application road walked through the GUI program (support/ZtOrvaneWalk.h
// of the tests): one full walk per iteration (scripts/orvane-walk.py starts
// Orvane, calibrates the simulated sRGB display at 120 cd/m² at speed 2,
// saves the profile, tests it and closes), beside the headless road on the
// same display and speed (support/ZtRoadDriver.h). Run by hand (not by
// CI) on an X display with a window manager, a session bus and the
// accessibility bus, for example:
//   dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" sh -c
//     'openbox --sm-disable & sleep 1; build-release/bench/OrvaneWalkBench'
//
// Counters of the walk: the program's start to the guide window on the
// screen (ms), the calibration's wall time (ms) and the figures;
// of the headless road: its figures and readings; beside them the peer's
// figures on this display as the road quotes them (the peer is not run).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/ZtOrvaneWalk.h"

namespace {

using Road = zttest::MonitorAppRoad;
using zttest::OrvaneWalk;

std::string BenchRoot() {
  static std::string root;
  if (root.empty()) {
    char pattern[] = "/tmp/zt-walk-bench-XXXXXX";
    root = mkdtemp(pattern);
  }
  return root;
}

void PeerCounters(benchmark::State& state) {
  const zttest::RoadPeerFigures peer = zttest::RoadDisplays::PeerFigures(OrvaneWalk::kDisplay)[0];
  state.counters["peer_readings"] = peer.readings;
  state.counters["peer_gray_dE2000_max"] = peer.grayMax;
  state.counters["peer_gray_dE2000_mean"] = peer.grayMean;
}

void FigureCounters(benchmark::State& state, const zttest::RoadOracle::Figures& f) {
  state.counters["gray_dE2000_max"] = f.grayMax;
  state.counters["gray_dE2000_mean"] = f.grayMean;
  state.counters["white_dE2000"] = f.whiteDE;
  state.counters["luminance_off"] = f.luminanceOff;
  state.counters["profile_dE2000_mean"] = f.profileMean;
  state.counters["profile_dE2000_max"] = f.profileMax;
}

void BM_GuiWalk(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    state.SkipWithError("needs an X display with a window manager and a session bus (see the file's head)");
    return;
  }
  const std::string root = BenchRoot() + "/gui";
  const OrvaneWalk layout(root, ZT_ORVANE_PROGRAM, ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  zttest::ScopedEnv env;
  layout.Enter(env);
  zttest::WalkFacts facts;
  for (auto _ : state) {
    std::filesystem::remove_all(layout.DataHome() + "/icc");
    layout.Simulate();
    const zttest::ToolResult walk =
        layout.Walk(ZT_WALK_SCRIPT, root + "/walk", {"--profile-name", "Bench walk"}, 900);
    facts = zttest::WalkFacts(root + "/walk/walk.txt");
    if (walk.exitCode != 0 || facts.Get("walk") != "passed") {
      state.SkipWithError(("the walk did not pass: " + facts.Get("walk")).c_str());
      return;
    }
  }
  state.counters["exec_to_guide_ms"] = facts.Number("guide_ms");
  state.counters["calibration_ms"] = facts.Number("run_ms");
  FigureCounters(state, layout.Measure(layout.DataHome() + "/icc/Bench walk.icc"));
  PeerCounters(state);
}
BENCHMARK(BM_GuiWalk)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The headless road on the same display and speed, in a home of its own.
void BM_HeadlessRoad(benchmark::State& state) {
  const std::string root = BenchRoot() + "/headless";
  zttest::ScopedEnv env;
  env.Set("HOME", root + "/home");
  env.Set("XDG_CONFIG_HOME", root + "/home/config");
  env.Set("XDG_DATA_HOME", root + "/home/data");
  env.Unset("DISPLAY");
  env.Unset("ZT_RESOURCES_DIR");
  std::filesystem::create_directories(root + "/home");
  static const Road road(root + "/road", ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  Road::Run run;
  for (auto _ : state) {
    zttest::RoadDisplays::Simulate(root + "/home/data", OrvaneWalk::kDisplay, "");
    run = road.Calibrate(OrvaneWalk::kSpeed, "Bench road", 2);
    if (!run.finished || run.success != 1) {
      state.SkipWithError("the calibration did not end successfully");
      return;
    }
  }
  state.counters["readings"] = run.readings;
  FigureCounters(state, zttest::RoadOracle::Measure(OrvaneWalk::kDisplay, road.Patches(), run.profilePath));
  PeerCounters(state);
}
BENCHMARK(BM_HeadlessRoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
