// The Virtual Device's readings (simulation files and profile read for each
// one) beside lcms2 taking the same RGBs through sRGB.icc one at a time.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtTools/ZtModuleMgr.h"

namespace {

const char kSRGB[] = "/usr/share/color/icc/sRGB.icc";
// A fixed iteration count makes both benchmarks take the same sequence of patches.
constexpr int kReadings = 100000;

// The patch of reading i: a walk through the RGB cube.
void PatchOf(int i, double rgb[3]) {
  // Reading 100 gives 100, 700 % 256 = 188 and 1300 % 256 = 20. The sequence repeats after 256
  // readings.
  rgb[0] = i % 256;
  rgb[1] = (i * 7) % 256;
  rgb[2] = (i * 13) % 256;
}

// A temporary data folder that describes the sRGB display at 120 cd/m².
std::string MakeSimulation() {
  // mkdtemp writes the final name over the X's, so the pattern must be a writable array.
  char pattern[] = "/tmp/zt-bench-XXXXXX";
  const std::string root = mkdtemp(pattern);
  std::filesystem::create_directories(root + "/data/Zeltra");
  // The stream is a temporary: it is closed at the end of the statement, so the file is complete
  // before the device is opened.
  std::ofstream(root + "/data/Zeltra/MonitorSimulation.txt")
      << "Display0 = Screen\nScreen = \n{\n  Profile = \"" << kSRGB << "\"\n  Luminance = 120\n}\n";
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  unsetenv("DISPLAY");
  return root;
}

// The folder and environment must be in place before the plugin is loaded and the device opened.
// Set-up and tear-down lie outside the timed loop.
void BM_VirtualDeviceReading(benchmark::State& state) {
  const std::string root = MakeSimulation();
  ZtModuleMgr::Instance()->LoadLibrary(ZtFileSpec(ZtString(ZT_VIRTUAL_DEVICE_PLUGIN)));
  auto* device = static_cast<ZtMeasDevice*>(ZtModuleMgr::Instance()->CreateObj("Virtual Device"));
  device->Open();
  int i = 0;
  for (auto _ : state) {
    double rgb[3];
    PatchOf(i++, rgb);
    ZtVector patch(3, ZtSpace::RGB, rgb[0], rgb[1], rgb[2]);
    device->Measure(patch);
    ZtVector xyz;
    device->GetData(xyz);
    benchmark::DoNotOptimize(xyz);
  }
  // The device goes back to the manager that made it before that manager is deleted; the folder is
  // removed last.
  ZtModuleMgr::Instance()->DeleteObj("Virtual Device", device);
  ZtModuleMgr::DeleteInstance();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_VirtualDeviceReading)->Iterations(kReadings)->Unit(benchmark::kMicrosecond);

void BM_LcmsTransformOneAtATime(benchmark::State& state) {
  cmsHPROFILE srgb = cmsOpenProfileFromFile(kSRGB, "r");
  cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
  cmsHTRANSFORM transform =
      cmsCreateTransform(srgb, TYPE_RGB_DBL, xyzProfile, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  int i = 0;
  for (auto _ : state) {
    double rgb[3];
    PatchOf(i++, rgb);
    // lcms2 takes floating-point RGB on 0..1, while PatchOf gives 0..255: 51 becomes 0.2. This
    // scaling is part of the timed work.
    for (double& v : rgb) v /= 255.0;
    cmsCIEXYZ xyz;
    cmsDoTransform(transform, rgb, &xyz, 1);
    benchmark::DoNotOptimize(xyz);
  }
  cmsDeleteTransform(transform);
  cmsCloseProfile(xyzProfile);
  cmsCloseProfile(srgb);
}
BENCHMARK(BM_LcmsTransformOneAtATime)->Iterations(kReadings)->Unit(benchmark::kMicrosecond);

}  // namespace
