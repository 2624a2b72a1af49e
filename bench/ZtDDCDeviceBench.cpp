// Reading one VCP value from a display: the controller over the real I2C
// layer against the DDC/CI display peer (replies ready 40 ms after their
// request), on the real clock. The controller's fixed waits are 100 ms before
// the read and 50 ms after it, so a read costs at least 150 ms; the counters
// give our own time beside that floor and, for comparison, ddcutil's
// published default of about 760 ms per read (transcribed: it needs a real
// bus, which this machine does not have).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ZtDDCController.h"
#include "support/ZtDDCDisplayPeer.h"
#include "support/ZtEDIDBuilder.h"

namespace {

constexpr double kFixedWaitsMs = 150.0;
constexpr double kDdcutilDefaultMs = 760.0;

// A temporary data folder whose simulation describes one display, so that
// the display list has an entry for the peer's bus.
std::string MakeSimulation() {
  char pattern[] = "/tmp/zt-bench-XXXXXX";
  const std::string root = mkdtemp(pattern);
  std::filesystem::create_directories(root + "/data/Zeltra");
  std::ofstream(root + "/data/Zeltra/MonitorSimulation.txt") << "Display0 = A\nA = \n{\n  Name = a\n}\n";
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  unsetenv("DISPLAY");
  return root;
}

void BM_GetVCPFeature(benchmark::State& state) {
  const std::string root = MakeSimulation();
  zttest::DDCDisplayPeer peer(zttest::EDIDBuilder().Build());
  peer.SetVCP(0x10, 50, 100);
  zttest::ScopedDDCPeers peers;
  peers.peers[0] = &peer;
  ZtDDCController ddc;
  if (ddc.ConnectMonitor(0, 0) != 0) {
    state.SkipWithError("no connection to the peer");
    return;
  }
  double totalMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    unsigned long current = 0;
    unsigned long maximum = 0;
    ddc.GetVCPFeature(0x10, current, maximum);
    benchmark::DoNotOptimize(current);
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  const double perRead = totalMs / static_cast<double>(state.iterations());
  state.counters["ms_per_read"] = perRead;
  state.counters["own_ms_per_read"] = perRead - kFixedWaitsMs;
  state.counters["ddcutil_default_ms"] = kDdcutilDefaultMs;
  state.counters["early_reads"] = peer.earlyReads;
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_GetVCPFeature)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
