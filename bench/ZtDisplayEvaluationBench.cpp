// The evaluation road (support/ZtDisplayEvalRoad.h of the tests): one mode-1
// evaluation of the simulated sRGB display (sRGB.icc at 120 cd/m², sRGB.icc
// assigned) per iteration through the evaluation library's six functions,
// uniformity and text report included, in a private home; beside it lcms2
// computing the profile test's ΔE2000 over the verification chart from the
// same readings and sRGB.icc. Run by hand (not by CI).
//
// Counters: the readings, the worst CPU time of one heartbeat (the whole
// process's, in ms), and the report's ΔE2000 mean and maximum; lcms2's
// mean and maximum beside them.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/ZtDisplayEvalRoad.h"

namespace {

using Road = zttest::DisplayEvalRoad;

// A private HOME and XDG folders, no X display, the displays simulated and
// their profiles assigned, for the process.
std::string PrivateHome() {
  static const std::string root = [] {
    const std::string folder = zttest::NewPrivateHome("/tmp/zt-eval-bench-XXXXXX");
    // The reports are not opened: an xdg-open that does nothing stands first.
    zttest::WriteFile(folder + "/bin/xdg-open", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(folder + "/bin/xdg-open", std::filesystem::perms::owner_all);
    const char* path = getenv("PATH");
    setenv("PATH", (folder + "/bin:" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    const std::vector<zttest::EvalRoadDisplay> displays = {zttest::EvalRoadDisplay::SRGB()};
    Road::Simulate(folder + "/home/data", displays);
    Road::AssignProfiles(displays);
    return folder;
  }();
  return root;
}

// Laid out once: the library stays mapped in this process after its first
// run, so its file is never replaced while the benchmark runs.
const Road& TheRoad() {
  static const Road road(PrivateHome() + "/road", ZT_DISPLAY_EVALUATION_APP, ZT_VIRTUAL_DEVICE_PLUGIN);
  return road;
}

std::string ReportPath() {
  return PrivateHome() + "/evaluation.txt";
}

void BM_EvaluationMode1(benchmark::State& state) {
  const Road& road = TheRoad();
  Road::Run run;
  for (auto _ : state) {
    std::filesystem::remove(ReportPath());
    run = road.Evaluate(0, 1, {ReportPath()}, "");
    if (!run.finished || run.saved.size() != 1) {
      state.SkipWithError("the evaluation did not end with its report");
      return;
    }
  }
  const std::string report = zttest::ReadFile(ReportPath());
  const auto [mean, maximum] = Road::ProfileFiguresOf(report);
  state.counters["readings"] = static_cast<double>(Road::ReadingsOf(report).size());
  state.counters["heartbeats"] = run.beats;
  state.counters["worst_beat_cpu_ms"] = run.worstBeatCpu * 1000;
  state.counters["dE2000_mean"] = mean;
  state.counters["dE2000_max"] = maximum;
}
BENCHMARK(BM_EvaluationMode1)->Unit(benchmark::kMillisecond);

// lcms2 on the readings the evaluation above reported last (one evaluation
// first when there is none yet).
void BM_Lcms2DeltaE2000(benchmark::State& state) {
  const Road& road = TheRoad();
  if (!std::filesystem::exists(ReportPath())) road.Evaluate(0, 1, {ReportPath()}, "");
  const Road::Readings readings = Road::ReadingsOf(zttest::ReadFile(ReportPath()));
  std::pair<double, double> figures;
  for (auto _ : state) {
    figures = Road::Lcms2ProfileDeltaE2000(readings, zttest::LcmsSRGBDisplay::kProfile, road.Chart());
    benchmark::DoNotOptimize(figures);
  }
  if (figures.first < 0) {
    state.SkipWithError("no readings of the verification chart");
    return;
  }
  state.counters["readings"] = static_cast<double>(readings.size());
  state.counters["dE2000_mean"] = figures.first;
  state.counters["dE2000_max"] = figures.second;
}
BENCHMARK(BM_Lcms2DeltaE2000)->Unit(benchmark::kMicrosecond);

}  // namespace
