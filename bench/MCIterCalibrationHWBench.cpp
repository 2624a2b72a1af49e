// The hardware calibrators on the Virtual Device over simulated displays
// behind the DDC/CI simulator (full: the LCA 24C0 with tables; semi: the SAM
// with gains), beside the iterative calibrator on the same display in the
// same run: CPU time of the worst Continue of each hardware state and the
// readings a whole run takes at speeds 0 and 2. No outside tool calibrates
// display tables, so the iterative calibrator is the figure beside ours.
// Every wait is replaced by no wait.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "MCLib/MCCalibrationBase.h"
#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideMeasPanel.h"
#include "MCLib/MCIterCalibrationHWSupport.h"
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
#include "support/ZtEDIDBuilder.h"

namespace {

long gReadings = 0;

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

std::string EDIDHex(const char* vendor, uint16_t product) {
  zttest::EDIDBuilder builder;
  builder.vendor = vendor;
  builder.product = product;
  const std::vector<uint8_t> bytes = builder.Build();
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (uint8_t b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// A temporary home describing the display of the model, with unequal
// channel gammas and a bluish white.
std::string MakeSimulation(const char* vendor, uint16_t product) {
  char pattern[] = "/tmp/zt-bench-XXXXXX";
  const std::string root = mkdtemp(pattern);
  std::filesystem::create_directories(root + "/data/Zeltra");
  std::ofstream(root + "/data/Zeltra/MonitorSimulation.txt")
      << "Display0 = Screen\nRect0 = Screen/Rect\nScreen = \n{\n  Rect = \"0 0 1920 1080\"\n"
      << "  RedPrimary = \"0.66 0.33\"\n  GreenPrimary = \"0.28 0.62\"\n  BluePrimary = \"0.15 0.07\"\n"
      << "  WhitePoint = \"0.285 0.295\"\n  Luminance = 160\n  Gamma = \"1.9 2.3 2.7\"\n  Black = 1.5\n"
      << "  DDCPort = 0\n  EDID = " << EDIDHex(vendor, product) << "\n}\n";
  setenv("HOME", root.c_str(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("ZT_RESOURCES_DIR", ZT_RESOURCES, 1);
  unsetenv("DISPLAY");
  return root;
}

// One whole run; the worst CPU time of each state's Continue goes into
// worst, the readings are returned.
long RunOnce(ZtCalibrationModes mode, int speed, std::map<int, double>& worst) {
  MCGuide* guide = new MCGuide();
  MCGuideMeasPanel* page = new MCGuideMeasPanel(*guide, guide->GetRefID());
  guide->GetSettings().SetSpeed(speed);
  guide->GetSettings().SetBrightness(0.8);
  guide->GetCalibrator().SetLinearGammaTable();
  ZtDDCDevice* ddc = mode == kZtCalibrationIterative ? nullptr : guide->GetDDCDevice(true);
  MCCalibrationBase* calibrator =
      NewCalibrator(mode, guide->GetSettings(), guide->GetCalibrator(), guide->GetMonitorTrafo(), nullptr,
                    nullptr, nullptr, nullptr, ddc, nullptr, nullptr);
  calibrator->SetMeasPanel(page);
  calibrator->SetGuideType(MCGuideStandard);
  gReadings = 0;
  calibrator->Start();
  while (calibrator->GetState() > 0) {
    const int state = calibrator->GetState();
    const double start = ThreadCPUSeconds();
    calibrator->Continue();
    const double spent = ThreadCPUSeconds() - start;
    worst[state] = std::max(worst[state], spent);
    page->DoMessage(ZtMessage());
  }
  const bool finished = calibrator->GetState() == -1;
  calibrator->Delete();
  page->Delete();
  guide->CloseDevice();
  guide->Delete();
  return finished ? gReadings : -1;
}

// range(0): 0 full (LCA), 1 semi (SAM); range(1): the speed.
void BM_HardwareCalibration(benchmark::State& state) {
  const bool full = state.range(0) == 0;
  const std::string root = full ? MakeSimulation("LCA", 0x24C0) : MakeSimulation("SAM", 0x026A);
  ZtSetDebugLevelImpl(-1);
  ZtGlobalData::SetBool("MonitorSimulation", false);
  ZtGlobalData::SetString("DDCDeviceName", "ZtDDCSimulatorDevice");
  ZtMonitorMgr::Instance()->Init();
  ZtModuleMgr::Instance()->LoadLibrary(ZtFileSpec(ZtString(ZT_VIRTUAL_DEVICE_PLUGIN)));
  ZtModuleMgr::Instance()->LoadLibrary(ZtFileSpec(ZtString(ZT_DDC_DEVICE_PLUGIN)));
  ZtCommObject::SetCallFunctions(nullptr, &CountingUI);
  const ZtSystem::SleepFunc previousSleep = ZtSystem::SetSleepFunc(&NoSleep);
  ZtMeasDeviceMgr::Instance()->SetDevice("Virtual Device");

  const int speed = static_cast<int>(state.range(1));
  std::map<int, double> worst, iterativeWorst;
  long readings = 0, iterative = 0, runs = 0;
  for (auto _ : state) {
    MCCalibrationBase::ClearCalibrationModeCache(7);
    const long r = RunOnce(full ? kZtCalibrationFullHWDDC : kZtCalibrationSemiHWDDC, speed, worst);
    state.PauseTiming();
    const long i = RunOnce(kZtCalibrationIterative, speed, iterativeWorst);
    state.ResumeTiming();
    if (r < 0 || i < 0) state.SkipWithError("a run did not finish");
    readings += r;
    iterative += i;
    ++runs;
  }
  state.counters["readings_per_run"] = static_cast<double>(readings) / static_cast<double>(runs);
  state.counters["iterative_readings_per_run"] = static_cast<double>(iterative) / static_cast<double>(runs);
  for (const auto& [s, seconds] : worst) {
    if (s >= 9 && s <= 14) state.counters["worst_us_state_" + std::to_string(s)] = 1e6 * seconds;
  }
  double iterativeWorstAll = 0;
  for (const auto& [s, seconds] : iterativeWorst) iterativeWorstAll = std::max(iterativeWorstAll, seconds);
  state.counters["iterative_worst_us"] = 1e6 * iterativeWorstAll;

  ZtSystem::SetSleepFunc(previousSleep);
  ZtCommObject::SetCallFunctions(nullptr, nullptr);
  ZtMeasDeviceMgr::DeleteInstance();
  ZtModuleMgr::DeleteInstance();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_HardwareCalibration)
    ->Args({0, 0})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Args({1, 2})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
