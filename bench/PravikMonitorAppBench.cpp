// The application road (support/ZtRoadDriver.h of the tests) on the
// realistic display at speeds 0 and 2, noise-free and with seeded noise: one
// full calibration and save through the library's six functions per
// iteration, in a private home. Run by hand (not by CI).
//
// Counters: our readings and figures, computed as the peer tool computes
// its own (ΔE*ab 1976 of each gray against its target, Lab relative to the
// target white, mean over the 17 grays; the white against the target white
// scaled to the measured luminance), beside the peer's figures on this
// display as quoted for it (its runs vary; the peer itself is not run here).

#include <benchmark/benchmark.h>

#include <string>

#include "support/ZtGuiStandIn.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadDriver.h"
#include "support/ZtRoadOracle.h"

namespace {

using Road = zttest::MonitorAppRoad;

// A private HOME and XDG folders, no X display, for the process.
std::string PrivateHome() {
  static const std::string root = zttest::NewPrivateHome("/tmp/zt-road-bench-XXXXXX");
  return root;
}

void BM_Road(benchmark::State& state) {
  const int speed = static_cast<int>(state.range(0));
  const bool noisy = state.range(1) != 0;
  const zttest::RoadDisplay display = zttest::RoadDisplay::kRealistic;
  // The peer as the road test holds each speed to it: its 133 readings for
  // speed 2, its 234 for speed 0 (quoted).
  const zttest::RoadPeerFigures peer = zttest::RoadDisplays::PeerFigures(display)[speed == 2 ? 0 : 1];
  const std::string root = PrivateHome();
  // Laid out once: the library stays mapped in this process after its first
  // run, so its file is never replaced while the benchmark runs.
  static const Road road(root + "/road", ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  Road::Run run;
  for (auto _ : state) {
    zttest::RoadDisplays::Simulate(root + "/home/data", display,
                                   noisy ? "  Noise = 0.002\n  NoiseSeed = 7\n" : "");
    run = road.Calibrate(speed, "Bench road", 2);
    if (!run.finished || run.success != 1) {
      state.SkipWithError("the calibration did not end successfully");
      return;
    }
  }
  const zttest::RoadOracle::Figures f = zttest::RoadOracle::Measure(display, road.Patches(), run.profilePath);
  state.counters["readings"] = run.readings;
  state.counters["peer_readings"] = peer.readings;
  state.counters["gray_dE76_mean"] = f.grayDE76Mean;
  state.counters["white_dE76"] = f.whiteDE76;
  state.counters["gray_dE2000_max"] = f.grayMax;
  state.counters["peer_gray_dE2000_max"] = peer.grayMax;
  state.counters["gray_dE2000_mean"] = f.grayMean;
  state.counters["peer_gray_dE2000_mean"] = peer.grayMean;
  state.counters["white_dE2000"] = f.whiteDE;
  if (peer.white >= 0) state.counters["peer_white_dE2000"] = peer.white;
  state.counters["luminance_off"] = f.luminanceOff;
}
BENCHMARK(BM_Road)->Args({2, 0})->Args({2, 1})->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

}  // namespace
