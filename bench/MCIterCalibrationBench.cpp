// The iterative calibrator on the Virtual Device over a simulated sRGB-like
// display: CPU time per Continue (the mean and the worst step) and the
// readings a whole run takes at speeds 0 and 2. No outside tool runs these
// steps, so the figures stand alone. The run's one settle wait (2 s before
// the white is measured again) is replaced by no wait.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "MCLib/MCCalibrationBase.h"
#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideMeasPanel.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtDebug.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtModuleMgr.h"

namespace {

long gReadings = 0;

// The GUI: counts the readings (the first of the six lines of each).
long CountingUI(long cmd, long, const char*, long data, long) {
  if (cmd == MCMeasuredValues && data == 0) ++gReadings;
  return 0;
}

void NoSleep(unsigned long) {}

double ThreadCPUSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A temporary home that describes the display; the shipped patch set.
std::string MakeSimulation() {
  char pattern[] = "/tmp/zt-bench-XXXXXX";
  const std::string root = mkdtemp(pattern);
  std::filesystem::create_directories(root + "/data/Zeltra");
  std::ofstream(root + "/data/Zeltra/MonitorSimulation.txt")
      << "Display0 = Screen\nRect0 = Screen/Rect\nScreen = \n{\n  Rect = \"0 0 1920 1080\"\n"
      << "  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n"
      << "  WhitePoint = \"0.3127 0.3290\"\n  Luminance = 120\n  Gamma = 2.2\n  Black = 0.2\n}\n";
  setenv("HOME", root.c_str(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("ZT_RESOURCES_DIR", ZT_RESOURCES, 1);
  unsetenv("DISPLAY");
  return root;
}

void BM_IterativeCalibration(benchmark::State& state) {
  const std::string root = MakeSimulation();
  // The controls file is missing until the first curves are loaded: its
  // read errors stay out of the figures' output.
  ZtSetDebugLevelImpl(-1);
  ZtGlobalData::SetBool("MonitorSimulation", false);
  ZtMonitorMgr::Instance()->Init();
  ZtModuleMgr::Instance()->LoadLibrary(ZtFileSpec(ZtString(ZT_VIRTUAL_DEVICE_PLUGIN)));
  ZtCommObject::SetCallFunctions(nullptr, &CountingUI);
  const ZtSystem::SleepFunc previousSleep = ZtSystem::SetSleepFunc(&NoSleep);
  ZtMeasDeviceMgr::Instance()->SetDevice("Virtual Device");

  double worst = 0, total = 0;
  long steps = 0, readings = 0, runs = 0;
  for (auto _ : state) {
    MCGuide* guide = new MCGuide();
    MCGuideMeasPanel* page = new MCGuideMeasPanel(*guide, guide->GetRefID());
    guide->GetSettings().SetSpeed(static_cast<int>(state.range(0)));
    guide->GetCalibrator().SetLinearGammaTable();
    MCCalibrationBase* calibrator = NewCalibrator(kZtCalibrationIterative, guide->GetSettings(),
                                                  guide->GetCalibrator(), guide->GetMonitorTrafo(), nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    calibrator->SetMeasPanel(page);
    gReadings = 0;
    calibrator->Start();
    while (calibrator->GetState() > 0) {
      const double start = ThreadCPUSeconds();
      calibrator->Continue();
      const double spent = ThreadCPUSeconds() - start;
      worst = std::max(worst, spent);
      total += spent;
      ++steps;
      page->DoMessage(ZtMessage());
    }
    if (calibrator->GetState() != -1) state.SkipWithError("the run did not finish");
    readings += gReadings;
    ++runs;
    calibrator->Delete();
    page->Delete();
    guide->CloseDevice();
    guide->Delete();
  }
  state.counters["readings_per_run"] = static_cast<double>(readings) / static_cast<double>(runs);
  state.counters["continue_mean_us"] = 1e6 * total / static_cast<double>(steps);
  state.counters["continue_worst_us"] = 1e6 * worst;

  ZtSystem::SetSleepFunc(previousSleep);
  ZtCommObject::SetCallFunctions(nullptr, nullptr);
  ZtMeasDeviceMgr::DeleteInstance();
  ZtModuleMgr::DeleteInstance();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_IterativeCalibration)->Arg(0)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
