#ifndef TESTS_SUPPORT_ZTCALIBRATIONRIG_H
#define TESTS_SUPPORT_ZTCALIBRATIONRIG_H

// Everything a calibrator runs on in-process: the guide host (support/
// ZtGuideHost.h) with the Virtual Device plug-in (and the further plug-ins
// a test names, such as display controllers), looking at one simulated
// display, a guide with a measuring page on it and the shipped
// "MonitorRGB.txt" in a temporary resources folder. No X display. Needs
// ZT_VIRTUAL_DEVICE_PLUGIN (the plug-in's path).

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MCLib/MCCalibrationBase.h"
#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideMeasPanel.h"
#include "MCLib/MCIterCalibrationHWSupport.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"

namespace zttest {

// A display whose video card takes no curves.
class FixedGamma : public ZtMacCMGamma {
 public:
  bool Supported() override { return false; }
};
class FixedCardCalibrator : public MonitorCalibrator {
 public:
  ZtGamma* GetGammaTable() override { return &mTable; }

 private:
  FixedGamma mTable;
};

// Display sections of the monitor simulation.
// An sRGB-like display: sRGB primaries, D65 white of 120 cd/m2, gamma 2.2.
inline const char* PlainDisplay() {
  return "  RedPrimary = \"0.64 0.33\"\n  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n"
         "  WhitePoint = \"0.3127 0.3290\"\n  Luminance = 120\n  Gamma = 2.2\n  Black = 0.2\n";
}
// Unequal channel gammas, a bluish white and a raised black.
inline const char* UnevenDisplay() {
  return "  RedPrimary = \"0.66 0.33\"\n  GreenPrimary = \"0.28 0.62\"\n  BluePrimary = \"0.15 0.07\"\n"
         "  WhitePoint = \"0.285 0.295\"\n  Luminance = 160\n  Gamma = \"1.9 2.3 2.7\"\n  Black = 1.5\n";
}

// A calibration's targets on one of the rig's displays, and the profile
// type asked for.
struct RigTargets {
  const char* name;
  const char* display;  // the rig's display section
  int white;            // white mode: kelvin, or 0 for the display's own
  double tone;          // gamma or tone-curve code
  double luminance;     // cd/m2
  double black;         // cd/m2 at the target white's chromaticity; 0: the display's own
  int profileType;      // 0 matrix, 1 LUT

  void Apply(ZtMonitorCalibrationSettings& settings) const {
    settings.SetWhiteMode(white);
    settings.SetCurveParam(tone);
    settings.SetLuminance(luminance);
    if (black > 0) {
      const ZtVector target = settings.GetWhiteXYZ();
      settings.SetBlackXYZ(target * (black / target[1]));
    }
  }
};

class CalibrationRig {
 public:
  // display: the lines of the display's section; plugins: paths of further
  // plug-ins.
  explicit CalibrationRig(const std::string& display = PlainDisplay(),
                          const std::vector<std::string>& plugins = {})
      : mHost(WithVirtualDevice(plugins), std::string("Display0 = Screen\nRect0 = Screen/Rect\nScreen = \n{\n"
                                                      "  Rect = \"0 0 1920 1080\"\n") +
                                              display + "}\n") {
    InstallResources(mHost.Home().Path("Resources"));
    ZtMeasDeviceMgr::Instance()->SetDevice("Virtual Device");
    mGuide = new MCGuide();
    mPage = new MCGuideMeasPanel(*mGuide, mGuide->GetRefID());
  }
  ~CalibrationRig() {
    mPage->Delete();
    mGuide->CloseDevice();
    mGuide->Delete();
  }
  CalibrationRig(const CalibrationRig&) = delete;
  CalibrationRig& operator=(const CalibrationRig&) = delete;

  // The shipped patch set, copied into the resources folder the library
  // reads ("data/MonitorRGB.txt" of the source tree).
  void InstallResources(const std::string& folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    fs::copy_file(fs::path(GuideHost::ShippedResources()) / "MonitorRGB.txt",
                  fs::path(folder) / "MonitorRGB.txt", fs::copy_options::overwrite_existing);
    mEnv.Set("ZT_RESOURCES_DIR", folder);
  }
  std::string ResourcesFolder() const { return mHost.Home().Path("Resources"); }

  // The number of patches of the shipped patch set (its NUMBER_OF_SETS).
  static int ShippedPatchCount() {
    std::ifstream in(std::filesystem::path(GuideHost::ShippedResources()) / "MonitorRGB.txt");
    std::string word;
    while (in >> word) {
      if (word != "NUMBER_OF_SETS") continue;
      int count = 0;
      in >> count;
      return count;
    }
    return 0;
  }

  // A calibrator of the mode on the guide's objects, with the page set.
  // A calibrator of the mode on the guide's objects, with the page set and
  // the display controllers given.
  MCCalibrationBase* NewCalibratorFor(ZtCalibrationModes mode, const MCHWControllers& c = MCHWControllers()) {
    MCCalibrationBase* calibrator =
        NewCalibrator(mode, mGuide->GetSettings(), mGuide->GetCalibrator(), mGuide->GetMonitorTrafo(), c.sorn,
                      c.nec, c.eizo, c.apple, c.ddc, c.rkb, c.generic);
    calibrator->SetMeasPanel(mPage);
    return calibrator;
  }

  // Heartbeats until the run ends (state 0 or -1) or beats run out; the
  // number of beats.
  int Run(MCCalibrationBase& calibrator, int maxBeats = 20000) {
    calibrator.Start();
    int beats = 0;
    while (calibrator.GetState() > 0 && beats < maxBeats) {
      Beat(calibrator);
      ++beats;
    }
    return beats;
  }
  void Beat(MCCalibrationBase& calibrator) {
    calibrator.Continue();
    mPage->DoMessage(ZtMessage());
  }

  // Readings since the host began: the first of the six 10500 lines.
  int Readings() const {
    int count = 0;
    for (const auto& m : mHost.SentOf(MCMeasuredValues)) count += m.data == 0 ? 1 : 0;
    return count;
  }

  DeviceHost& Host() { return mHost.Devices(); }
  GuideHost& Guides() { return mHost; }
  MCGuide& Guide() { return *mGuide; }
  MCGuideMeasPanel& Page() { return *mPage; }

 private:
  static std::vector<std::string> WithVirtualDevice(std::vector<std::string> plugins) {
    plugins.insert(plugins.begin(), ZT_VIRTUAL_DEVICE_PLUGIN);
    return plugins;
  }

  GuideHost mHost;
  ScopedEnv mEnv;
  MCGuide* mGuide = nullptr;
  MCGuideMeasPanel* mPage = nullptr;
};

}  // namespace zttest

#endif
