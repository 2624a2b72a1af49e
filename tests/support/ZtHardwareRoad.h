#ifndef TESTS_SUPPORT_ZTHARDWAREROAD_H
#define TESTS_SUPPORT_ZTHARDWAREROAD_H

// The hardware road, headless, through the application library's six entry
// functions, shared by the road test and the road benchmark: the
// application road's tree (support/ZtRoadDriver.h)
// with the DDC/CI and light-box controller plug-ins beside the Virtual
// Device, global settings that pick their simulators, and display 0 of the
// monitor simulation playing sRGB.icc at 240 cd/m² behind the DDC/CI
// simulator under a given EDID. A run opens the product's guide (10017),
// takes the Virtual Device, sets the application road's targets (6500 K,
// gamma 2.2, 100 cd/m²) and a speed, starts measuring (10063), calibrates
// on heartbeats and saves the profile.
//
// The figures are read through the noise-free Virtual Device in the
// caller's process, against the targets computed from their definition
// (RoadOracle's), and also against the target curve scaled to the white
// the display reached, which shows the gray balance of its tables.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtGuiStandIn.h"
#include "support/ZtRoadDisplays.h"
#include "support/ZtRoadDriver.h"
#include "support/ZtRoadOracle.h"
#include "support/ZtVirtualDeviceReader.h"

namespace zttest {

class HardwareRoad {
 public:
  static constexpr int kMaxBeats = 5000;
  // The simulated display's white at full contrast, cd/m².
  static constexpr double kLuminance = 240;

  struct Run {
    bool finished = false;
    long success = -1;
    int beats = 0;
    int readings = -1;
    long guide = 0;
    std::vector<long> boardTypes;  // the "VonrikBoardType" values told to the GUI
    bool virtualDevice = false;    // the Virtual Device was offered
    bool calibrationPage = false;  // measuring started on the calibration page
    std::string profilePath;
    std::vector<std::string> alerts;
  };

  struct Figures {
    double grayMax = 0, grayMean = 0;      // ΔE2000 of the 17 grays to the target curve
    double scaledMax = 0, scaledMean = 0;  // to the target curve scaled to the white reached
    double whiteDE = 0;                    // ΔE2000 of the white to the target white
    double whiteChroma = 0;                // at the white's own luminance
    double whiteY = 0;
    double luminanceOff = 0;  // |Y - 100| of the white in %
    std::vector<double> grayY, targetY, grayDE, scaledDE;
  };

  // A digital EDID of the model.
  static std::string EDID(const std::string& vendor, uint16_t product) {
    EDIDBuilder builder;
    builder.vendor = vendor;
    builder.product = product;
    builder.digital = true;
    builder.texts = {vendor + " display", "HW-0001", "", ""};
    return builder.BuildHex();
  }

  // Lays out root/App as the application road does, with the controller
  // plug-ins in its PlugIns folder.
  HardwareRoad(const std::string& root, const std::string& library, const std::string& virtualDevice,
               const std::string& ddc, const std::string& lightBox)
      : mRoot(root), mRoad(root, library, virtualDevice), mVirtualDevice(virtualDevice) {
    namespace fs = std::filesystem;
    const fs::path plugIns = fs::path(mRoad.Library()).parent_path() / "PlugIns";
    fs::copy_file(ddc, plugIns / "ZtDDCDevice.so", fs::copy_options::overwrite_existing);
    fs::copy_file(lightBox, plugIns / "ZtJustDevice.so", fs::copy_options::overwrite_existing);
  }

  const std::string& Library() const { return mRoad.Library(); }

  // Display 0 behind the DDC/CI simulator on port 0 under the EDID (empty:
  // the simulation's own), its card linear, and the global settings that
  // pick the simulators.
  static void Simulate(const std::string& dataHome, const std::string& configHome, const std::string& edid) {
    // The DDC/CI controller's calibration start sets the contrast to 0.5,
    // which the simulation applies to the white: a display of 240 cd/m²
    // keeps the headroom a real one has above the 100 cd/m² target.
    RoadDisplays::Simulate(dataHome, RoadDisplay::kSRGBProfile,
                           "  DDCPort = 0\n" + (edid.empty() ? std::string() : "  EDID = " + edid + "\n"),
                           kLuminance);
    std::filesystem::create_directories(configHome);
    WriteText(configHome + "/ZtGlobalData.txt",
              "DDCDeviceName = \"ZtDDCSimulatorDevice\"\nJustDeviceName = \"ZtJustSimulatorDevice\"\n");
  }

  // One run from the working folder root/work; no profile is saved when the
  // name is empty.
  Run Calibrate(int speed, const std::string& profileName) const {
    Run result;
    const std::filesystem::path saved = std::filesystem::current_path();
    if (chdir((mRoot + "/work").c_str()) != 0) {
      result.alerts.push_back("cannot enter the working folder");
      return result;
    }
    {
      GuiStandIn gui(mRoad.Library());
      if (gui.Loaded()) RunIn(gui, speed, profileName, result);
    }
    if (chdir(saved.c_str()) != 0) result.alerts.push_back("cannot return to " + saved.string());
    return result;
  }

  // A value of the simulated DDC display (port 0) as text.
  static std::string DisplayKey(const char* key) {
    ZtMonitorSimulation simulation;
    simulation.SetPortInfo("DDCPort", 0);
    return simulation.GetString(ZtString(key), ZtString(), -1).c_str();
  }

  // The display as the run left it, through the Virtual Device loaded in
  // this process.
  Figures Measure() const {
    Figures f;
    const VirtualDeviceReader reader(mVirtualDevice);
    if (reader.Device()) Fill(reader, f);
    return f;
  }

 private:
  using Message = GuiStandIn::Message;

  static void RunIn(GuiStandIn& gui, int speed, const std::string& profileName, Run& result) {
    if (gui.AppInit("Orvane3") != 0) result.alerts.push_back("AppInit failed");
    gui.Clear();
    gui.CallApp(MCGuideOrvane);
    const std::vector<Message> windows = gui.ReceivedOf(MCCreateGuideWindow);
    if (windows.size() != 1 || windows[0].text != "0") {
      result.alerts.push_back("guide 10017 did not open one window on display 0");
      return;
    }
    const long guide = result.guide = windows[0].data;
    for (const Message& m : gui.ReceivedOf(ZtNamedDeviceCommand)) {
      if (m.text == "VonrikBoardType") result.boardTypes.push_back(m.data);
    }
    long device = -1;
    for (const Message& m : gui.ReceivedOf(ZtMDDeviceEntry)) {
      if (m.target == guide && m.text == "Virtual Device") device = m.data;
    }
    result.virtualDevice = device >= 0;
    gui.CallApp(ZtMDSelectDevice, device, "", guide);
    const RoadTargets targets;
    gui.CallApp(MCSettingsKelvin, targets.kelvin, "", guide);
    gui.CallApp(MCSettingsGamma, targets.tone, "", guide);
    gui.CallApp(MCSettingsLuminance, static_cast<long>(targets.luminance), "", guide);
    gui.CallApp(MCSettingsSpecialOptions, 2, "", guide, speed);
    gui.Clear();
    gui.CallApp(MCMeasuringStart, 0, "", guide);
    result.calibrationPage =
        !gui.ReceivedOf(MCCalibrationPanel).empty() && gui.ReceivedOf(MCBrightnessPanel).empty();
    if (!result.calibrationPage) gui.CallApp(MCGoToPanel, MCCalibrationPanel, "", guide);

    gui.Clear();
    gui.CallApp(MCAutoStartStop, 0, "", guide);
    while (result.beats < kMaxBeats && gui.ReceivedOf(MCAutoSuccess).empty()) {
      gui.Heartbeat();
      ++result.beats;
    }
    for (const Message& m : gui.ReceivedOf(ZtAlertBox)) result.alerts.push_back(m.text);
    const std::vector<Message> done = gui.ReceivedOf(MCAutoSuccess);
    result.finished = !done.empty();
    if (result.finished) result.success = done[0].data;

    gui.Clear();
    gui.CallApp(ZtMDDeviceCommand, 0, "ReadingCount", guide);
    const std::vector<Message> answers = gui.ReceivedOf(ZtMDDeviceCommand);
    if (!answers.empty() && answers[0].data == 0) result.readings = std::atoi(answers[0].text.c_str());

    if (result.finished && !profileName.empty()) {
      gui.Clear();
      gui.CallApp(MCProfileName, 0, profileName, guide);
      gui.CallApp(MCSaveProfileFormat, 2, "", guide);
      if (gui.CallApp(MCSaveProfile, 2, "", guide) != 0) result.alerts.push_back("saving failed");
      for (const Message& m : gui.ReceivedOf(ZtAlertBox)) result.alerts.push_back(m.text);
      const std::vector<Message> saved = gui.ReceivedOf(MCSavedFullProfileName);
      if (saved.size() == 1) result.profilePath = saved[0].text;
    }
    gui.Detach();
    if (gui.AppDeInit() != 0) result.alerts.push_back("AppDeInit failed");
  }

  static ZtVector Read(const VirtualDeviceReader& device, double level) {
    return device.Read(ZtVector(3, ZtSpace::RGB, level, level, level));
  }

  static void Fill(const VirtualDeviceReader& device, Figures& f) {
    const ZtVector targetWhite = RoadOracle::TargetWhite();
    const ZtVector black(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
    const ZtVector white = Read(device, 255);
    const double scale = white[1] / targetWhite[1];
    ZtVector scaledWhite = targetWhite;
    scaledWhite *= scale;
    const std::vector<double> levels = RoadOracle::GrayLevels();
    const double n = static_cast<double>(levels.size());
    for (double level : levels) {
      const ZtVector m = Read(device, level);
      const ZtVector t = RoadOracle::TargetGray(level, black);
      ZtVector scaled = t;
      scaled *= scale;
      const double e = DeltaE2000(m, t, targetWhite);
      const double es = DeltaE2000(m, scaled, scaledWhite);
      f.grayY.push_back(m[1]);
      f.targetY.push_back(t[1]);
      f.grayDE.push_back(e);
      f.scaledDE.push_back(es);
      f.grayMax = std::max(f.grayMax, e);
      f.grayMean += e / n;
      f.scaledMax = std::max(f.scaledMax, es);
      f.scaledMean += es / n;
    }
    f.whiteY = white[1];
    f.whiteDE = DeltaE2000(white, targetWhite, targetWhite);
    f.whiteChroma = DeltaE2000(white, scaledWhite, scaledWhite);
    f.luminanceOff = std::fabs(white[1] - RoadOracle::kTargetLuminance) / RoadOracle::kTargetLuminance * 100;
  }

  static void WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  std::string mRoot;
  MonitorAppRoad mRoad;
  std::string mVirtualDevice;
};

}  // namespace zttest

#endif
