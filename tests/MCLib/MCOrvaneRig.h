#ifndef TESTS_MCLIB_MCORVANERIG_H
#define TESTS_MCLIB_MCORVANERIG_H

// The product's guide (type 10017) on one simulated display measured by the
// Virtual Device, driven through the messages its GUI sends: targets typed
// or chosen, pages, finetuning, Edit Whitepoint, calibration runs, saved
// and activated profiles, quitting and starting again. What the GUI is sent
// is recorded; the card is read from the simulation's controls file as the
// display has it, the stored settings as the preferences hold them.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MCLib/MCSwitchGuide.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtMeasDeviceTools.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtCalibrationRig.h"
#include "support/ZtCardTable.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"

namespace mcorvanerig {

// The display of the GUI's run: colord's sRGB profile at 120 cd/m2 (a D65
// white, its black at 0).
inline std::string SRGBDisplay() {
  return "  Profile = \"/usr/share/color/icc/colord/sRGB.icc\"\n  Luminance = 120\n";
}

// The monitor simulation of one display of the given section's lines; by
// default an sRGB-like display with a D65 white of 120 cd/m2, gamma 2.2 and
// a black of 0.2 cd/m2.
inline std::string Simulation(const std::string& display = zttest::PlainDisplay()) {
  return std::string("Display0 = Screen\nScreen = \n{\n  Rect = \"0 0 1920 1080\"\n") + display +
         "  EDID = " + zttest::GuideHost::Edid("Rig Display", "RIG-0001", 0x3003) + "\n}\n";
}

class OrvaneRig {
 public:
  explicit OrvaneRig(const std::string& display = zttest::PlainDisplay())
      : mHost({ZT_VIRTUAL_DEVICE_PLUGIN}, Simulation(display)) {
    // As the application's start does: display tables come from profiles.
    ZtInstallICCServices();
    zttest::GuideHost::UseDevice("Virtual Device");
    Start();
  }
  ~OrvaneRig() {
    if (mGuide) Quit();
  }
  OrvaneRig(const OrvaneRig&) = delete;
  OrvaneRig& operator=(const OrvaneRig&) = delete;

  // --- The program ----------------------------------------------------------------------------
  // A new guide on the display, as the program's start opens it.
  void Start() {
    mGuide = new MCOrvaneGuide();
    mGuide->Init(MCGuideOrvane, 0);
  }
  // Quitting: the library closes the guide (1101); the preferences are
  // written out as text and read back, as the next start reads the file.
  void Quit() {
    Send(ZtClose);
    mGuide = nullptr;
    ZtDataBase* preferences = ZtApplication::Instance()->GetPreferences();
    const ZtString text = preferences->WriteToString();
    preferences->Clear();
    preferences->ReadFromString(text);
  }
  void Restart() {
    Quit();
    Start();
  }

  // --- Messages -------------------------------------------------------------------------------
  // A message of the GUI to the guide window's id.
  void Send(long cmd, long data = 0, const std::string& text = std::string(), long data2 = 0) {
    zttest::GuideHost::Deliver(cmd, mGuide->GetRefID(), data, text, data2);
  }
  void GoTo(long openCommand) { Send(MCGoToPanel, openCommand); }
  std::vector<zttest::DeviceHost::Message> SentOf(long cmd) const { return mHost.SentOf(cmd); }
  void ClearSent() { mHost.ClearSent(); }
  // The texts of one command's messages since the last clear.
  std::vector<std::string> TextsOf(long cmd) const {
    std::vector<std::string> texts;
    for (const auto& m : mHost.SentOf(cmd)) texts.push_back(m.text);
    return texts;
  }
  // The data of the last MCUnsavedWork message; -1 without one.
  long LastWork() const {
    const auto sent = mHost.SentOf(MCUnsavedWork);
    return sent.empty() ? -1 : sent.back().data;
  }

  // --- Calibration ----------------------------------------------------------------------------
  // Targets chosen as the Easy Mode lists choose them, then a run at the
  // quickest speed on the calibration page; whether it ended with a valid
  // calibration.
  bool Calibrate(long kelvin, long gamma, long luminance) {
    Send(MCSettingsKelvin, kelvin);
    Send(MCSettingsGamma, gamma);
    Send(MCSettingsLuminance, luminance);
    return Run();
  }
  bool Run() {
    Send(MCSettingsSpecialOptions, 2, "", 2);
    GoTo(MCCalibrationPanel);
    const size_t before = mHost.SentOf(MCAutoSuccess).size();
    Send(MCAutoStartStop);
    for (int beats = 0; mHost.SentOf(MCAutoSuccess).size() == before && beats < 20000; ++beats) {
      zttest::GuideHost::Deliver(ZtHeartbeat, 0);
    }
    const auto ended = mHost.SentOf(MCAutoSuccess);
    return ended.size() > before && ended.back().data == 1;
  }

  // Save Profile as the page's button saves it, under the name.
  void Save(const std::string& name) {
    GoTo(MCSaveProfilePanel);
    Send(MCProfileName, 0, name);
    Send(MCSaveProfile, 0);
  }
  // The file a name is saved into (the profiles folder, location 0).
  std::string ProfilePath(const std::string& name) const {
    for (const auto& m : mHost.SentOf(MCSavedFullProfileName)) {
      if (m.text.find(name) != std::string::npos) return m.text;
    }
    return std::string();
  }

  // --- The display ----------------------------------------------------------------------------
  // The card's entries (3 x 256) as the simulation's controls file holds
  // them ("VideoCardGamma": a record of 3 channels of 256 two-byte entries
  // in hexadecimal); empty while it holds none.
  std::vector<int> Card() const {
    std::ifstream in(mHost.Home().Path("home/data/Zeltra/MonitorSimulationControls.txt"));
    std::string line;
    while (std::getline(in, line)) {
      const size_t key = line.find("VideoCardGamma");
      if (key == std::string::npos) continue;
      std::string hex = line.substr(line.find('=') + 1);
      hex.erase(0, hex.find_first_not_of(" \t\""));
      return zttest::CardTableEntries(hex);
    }
    return {};
  }
  // The absolute XYZ of a gray patch (0 to 255) through the card, as the
  // Virtual Device measures it.
  ZtVector Measure(double r, double g, double b) {
    return ZtMeasDeviceTools::MeasureEmission(mGuide->GetDevice(true), ZtVector(3, ZtSpace::RGB, r, g, b), 1,
                                              0);
  }
  ZtVector MeasureGray(double level) { return Measure(level, level, level); }

  // The display's stored settings (the sub-data base of the preferences).
  ZtDataBase& Stored() {
    const unsigned long id = ZtMonitorMgr::Instance()->GetMonitorID(0);
    return *ZtApplication::Instance()->GetPreferences()->GetDB(("MCMonitor" + std::to_string(id)).c_str(),
                                                               true);
  }

  MCGuide& Guide() { return *mGuide; }
  zttest::GuideHost& Host() { return mHost; }

 private:
  zttest::GuideHost mHost;
  MCGuide* mGuide = nullptr;
};

// The largest difference between two card tables, in entries.
inline int MostApart(const std::vector<int>& a, const std::vector<int>& b) {
  if (a.size() != b.size()) return 1 << 20;
  int most = 0;
  for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

}  // namespace mcorvanerig

#endif
