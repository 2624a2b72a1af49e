#ifndef TESTS_SUPPORT_ZTMEASWINDOWHOST_H
#define TESTS_SUPPORT_ZTMEASWINDOWHOST_H

// The host of the measuring and monitor test windows' tests: the device host
// (private home, GUI recorder, plug-ins in a temporary "PlugIns" folder) with
// the Virtual Device, the monitor test instruments and the device-manager
// test instruments, over a monitor simulation of two displays: "Main" (the
// sRGB profile at 120 cd/m², an EDID named "Test Monitor", serial "TM-0042")
// and "Bare" (gamma 2.2, no EDID). An application object, the
// profile services and no waiting in ZtSystem::Delay. One host at a time.
// The test program needs ZT_VIRTUAL_DEVICE_PLUGIN.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtICC/ZtICCProfileServices.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtLcmsSimulatedProfileDisplay.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace zttest {

// A chart of count Lab patches whose lightness goes up and down (and a*,
// b* vary), so that every run of them has a profile of its own: the chart
// windows' strips align on it unambiguously.
inline ZtMatrix AlternatingLabChart(int count) {
  static const double kLightness[] = {12, 85, 35, 64, 22, 93, 47, 71, 18, 56, 30, 78};
  ZtMatrix colors(3, count, ZtSpace::Lab);
  for (int c = 0; c < count; ++c) {
    colors(0, c) = kLightness[c % 12];
    colors(1, c) = 40.0 * ((c % 3) - 1);
    colors(2, c) = 30.0 * ((c % 4) - 1.5);
  }
  return colors;
}

// Column c of m with m's colour type.
inline ZtVector TypedColumn(const ZtMatrix& m, int c) {
  ZtVector v = m.GetColVector(c);
  v.SetType(m.GetType());
  return v;
}

class MeasWindowHost {
 public:
  static constexpr const char* kMonitorName = "Test Monitor";
  static constexpr const char* kMonitorSerial = "TM-0042";

  // extraPlugins: further plug-ins of the test plug-ins' folder, by name
  // ("ZtTestReflectiveDevicesPlugin"); mainProfile: the profile that
  // describes "Main" and is assigned to it (colord's sRGB has a D65 white,
  // the default's white is D50).
  explicit MeasWindowHost(const std::vector<std::string>& extraPlugins = {},
                          const char* mainProfile = kSRGBProfile)
      : mDevices(Plugins(extraPlugins)) {
    mDevices.Home().WriteFile("home/data/Zeltra/MonitorSimulation.txt", Simulation(mainProfile));
    ZtGlobalData::SetBool("MonitorSimulation", false);
    ZtMonitorMgr::Instance()->Init();
    ZtInstallICCServices();
    ZtMonitorMgr::Instance()->SetSystemProfile(0, ZtFileSpec(mainProfile));
    new ZtApplication();
  }
  ~MeasWindowHost() { ZtApplication::DeleteInstance(); }
  MeasWindowHost(const MeasWindowHost&) = delete;
  MeasWindowHost& operator=(const MeasWindowHost&) = delete;

  DeviceHost& Devices() { return mDevices; }
  const TempHome& Home() const { return mDevices.Home(); }

  // Makes the named instrument the device manager's current one.
  static void UseDevice(const char* name) { ZtMeasDeviceMgr::Instance()->SetDevice(name); }
  // Delivers a message to every registered object, as the GUI's call would.
  static void Deliver(long cmd, long target, long data = 0, const std::string& text = std::string(),
                      long data2 = 0) {
    ZtCommObject::ProcessObjectList(ZtMessage(cmd, target, data, ZtString(text.c_str()), data2));
  }

  const std::vector<DeviceHost::Message>& Sent() const { return mDevices.Sent(); }
  std::vector<DeviceHost::Message> SentOf(long cmd) const { return mDevices.SentOf(cmd); }
  // The commands sent, in order.
  std::vector<long> Commands() const {
    std::vector<long> cmds;
    for (const DeviceHost::Message& m : mDevices.Sent()) cmds.push_back(m.cmd);
    return cmds;
  }
  void ClearSent() { mDevices.ClearSent(); }
  // Answers every message to the GUI as the test says (after recording it).
  void AnswerWith(std::function<void(const DeviceHost::Message&)> answer) {
    mDevices.Gui().onMessage = std::move(answer);
  }

 private:
  static std::vector<std::string> Plugins(const std::vector<std::string>& extra) {
    std::vector<std::string> plugins = {ZT_VIRTUAL_DEVICE_PLUGIN,
                                        std::string(PluginDir()) + "/ZtTestMntrDevicesPlugin.so",
                                        DeviceHost::TestInstrumentsPlugin()};
    for (const std::string& name : extra) plugins.push_back(std::string(PluginDir()) + "/" + name + ".so");
    return plugins;
  }
  static std::string Simulation(const char* mainProfile) {
    EDIDBuilder edid;
    edid.product = 0x4711;
    edid.texts = {kMonitorName, kMonitorSerial, "", ""};
    return "Display0 = Main\nDisplay1 = Bare\n"
           "Main = \n{\n  Rect = \"0 0 1920 1080\"\n  Profile = \"" +
           std::string(mainProfile) + "\"\n  Luminance = 120\n  EDID = " + edid.BuildHex() +
           "\n}\n"
           "Bare = \n{\n  Rect = \"1920 0 1280 1024\"\n  Gamma = 2.2\n  Luminance = 100\n}\n";
  }

  DeviceHost mDevices;
  ScopedSleep mSleep;
};

}  // namespace zttest

#endif
