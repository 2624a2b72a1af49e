// The hardware road (support/ZtHardwareRoad.h of the tests): the product's
// guide on sRGB.icc at 240 cd/m² behind the DDC/CI simulator, the full DDC
// mode (an LCA 24C0, tables in the display) and the semi DDC mode (an LCA
// 2602, brightness only, tables in the video card), speeds 2 and 0, one full
// calibration through the library's six functions per iteration, in a
// private home. Run by hand (not by CI).
//
// Counters: our readings and ΔE2000 figures through the noise-free Virtual
// Device against the road's targets (and against the target curve scaled to
// the white reached), beside the peer's figures on this display and targets
// as bench/PravikMonitorAppBench.cpp quotes them (the peer is not run here).

#include <benchmark/benchmark.h>

#include <string>

#include "support/ZtHardwareRoad.h"

namespace {

using Road = zttest::HardwareRoad;

std::string PrivateHome() {
  static const std::string root = zttest::NewPrivateHome("/tmp/zt-hwroad-bench-XXXXXX");
  return root;
}

void BM_HardwareRoad(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int speed = static_cast<int>(state.range(1));
  const zttest::RoadPeerFigures peer =
      zttest::RoadDisplays::PeerFigures(zttest::RoadDisplay::kSRGBProfile)[speed == 2 ? 0 : 1];
  const std::string root = PrivateHome();
  static const Road road(root + "/road", ZT_PRAVIK_MONITOR_APP, ZT_VIRTUAL_DEVICE_PLUGIN,
                         ZT_DDC_DEVICE_PLUGIN, ZT_JUST_DEVICE_PLUGIN);
  const std::string edid = mode == 10 ? Road::EDID("LCA", 0x24C0) : Road::EDID("LCA", 0x2602);
  Road::Run run;
  for (auto _ : state) {
    Road::Simulate(root + "/home/data", root + "/home/config", edid);
    run = road.Calibrate(speed, "");
    if (!run.finished || run.success != 1) {
      state.SkipWithError("the calibration did not end successfully");
      return;
    }
  }
  const Road::Figures f = road.Measure();
  state.counters["readings"] = run.readings;
  state.counters["peer_readings"] = peer.readings;
  state.counters["gray_dE2000_max"] = f.grayMax;
  state.counters["peer_gray_dE2000_max"] = peer.grayMax;
  state.counters["gray_dE2000_mean"] = f.grayMean;
  state.counters["peer_gray_dE2000_mean"] = peer.grayMean;
  state.counters["scaled_gray_dE2000_max"] = f.scaledMax;
  state.counters["scaled_gray_dE2000_mean"] = f.scaledMean;
  state.counters["white_dE2000"] = f.whiteDE;
  state.counters["white_chroma_dE2000"] = f.whiteChroma;
  state.counters["luminance_off_pct"] = f.luminanceOff;
}
BENCHMARK(BM_HardwareRoad)
    ->Args({10, 2})
    ->Args({10, 0})
    ->Args({13, 2})
    ->Args({13, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Closing note (one run, Release): against the peer's 130 / 533 readings and
// 17-gray ΔE2000 0.75 / 0.25 (speed 2) and 0.45 / 0.19 (speed 0):
//   mode 10 speed 2: 143 readings, grays 11.57 / 7.99, white 11.43, luminance
//     off 40.4 %; at the white reached: grays 1.13 / 0.15, white 0.06;
//   mode 10 speed 0: 194 readings, grays 11.58 / 7.96, white 11.42, luminance
//     off 40.4 %; at the white reached: grays 1.31 / 0.21, white 0.11;
//   mode 13 speed 2: 119 readings, grays 1.15 / 0.25, white 0.26, luminance
//     off 0.05 %;
//   mode 13 speed 0: 141 readings, grays 1.10 / 0.29, white 0.37, luminance
//     off 0.05 %.
// Mode 10 misses the luminance by 40 %: the DDC controller's calibration
// start on this model type sets the display's contrast to 0.5, which the
// Virtual Device applies as a factor (the white falls to 60 cd/m² at
// brightness 1, and the luminance search ends there); mode 13's
// brightness-only model keeps its contrast and reaches the target. In the
// mode 10 speed 2 run (the road test prints each gray) the largest gray is
// gray 16, which the run does not iterate (its target is below 1 in XYZ):
// 0.26 cd/m² for a scaled target of 0.13.
