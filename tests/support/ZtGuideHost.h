#ifndef TESTS_SUPPORT_ZTGUIDEHOST_H
#define TESTS_SUPPORT_ZTGUIDEHOST_H

// The host of the calibration-guide tests: the device host (private home
// without an X display, scripted GUI function, plug-ins loaded from a
// temporary "PlugIns" folder), a monitor simulation described in that home,
// the shipped resources of the source tree, an application object for the
// preferences, and no waiting in ZtSystem::Delay. The measuring pages'
// class-wide records are reset. One host at a time. By default the plug-ins
// are the Virtual Device and the guide's test devices, and the simulation
// has two displays of different ids and EDIDs ("Left", the sRGB profile at
// 120 cd/m², and "Right", gamma 2.2 at 100 cd/m²).
// The test program needs ZT_VIRTUAL_DEVICE_PLUGIN, the path of the Virtual
// Device plug-in (tests/CMakeLists.txt defines it where it is used).

#include <filesystem>
#include <string>
#include <vector>

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtLcmsSimulatedProfileDisplay.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"

namespace zttest {

class GuideHost {
 public:
  static constexpr double kLeftLuminance = 120.0;

  GuideHost()
      : GuideHost({ZT_VIRTUAL_DEVICE_PLUGIN, std::string(PluginDir()) + "/ZtTestGuideDevicesPlugin.so"},
                  Description()) {}

  // The plug-ins (paths) over the monitor simulation of the given text (the
  // contents of "MonitorSimulation.txt").
  GuideHost(const std::vector<std::string>& plugins, const std::string& simulation) : mDevices(plugins) {
    mDevices.Home().WriteFile("home/data/Zeltra/MonitorSimulation.txt", simulation);
    // The shipped resources (the source tree's data folder): the calibrators
    // of the guides' calibration pages read their patch set there.
    mEnv.Set("ZT_RESOURCES_DIR", ShippedResources());
    ZtGlobalData::SetBool("MonitorSimulation", false);
    ZtMonitorMgr::Instance()->Init();
    new ZtApplication();
    MCGuideMeasPanelBase::mDeviceUse = 0;
    MCGuideMeasPanelBase::gLastMonitorIndex = -1;
  }
  ~GuideHost() { ZtApplication::DeleteInstance(); }
  GuideHost(const GuideHost&) = delete;
  GuideHost& operator=(const GuideHost&) = delete;

  DeviceHost& Devices() { return mDevices; }
  const DeviceHost& Devices() const { return mDevices; }
  const TempHome& Home() const { return mDevices.Home(); }

  // The source tree's data folder.
  static std::string ShippedResources() {
    return (std::filesystem::path(FixtureDir()) / "../../../data").lexically_normal().string();
  }

  // The EDID name of each simulated display.
  static std::string LeftName() { return "Left Test"; }
  static std::string RightName() { return "Right Test"; }

  // Makes the named instrument the device manager's current one.
  static void UseDevice(const char* name) { ZtMeasDeviceMgr::Instance()->SetDevice(name); }

  // Delivers a message to every registered object, as the GUI's call would.
  static void Deliver(long cmd, long target, long data = 0, const std::string& text = std::string(),
                      long data2 = 0) {
    ZtCommObject::ProcessObjectList(ZtMessage(cmd, target, data, ZtString(text.c_str()), data2));
  }

  std::vector<DeviceHost::Message> SentOf(long cmd) const { return mDevices.SentOf(cmd); }
  const std::vector<DeviceHost::Message>& Sent() const { return mDevices.Sent(); }
  void ClearSent() { mDevices.ClearSent(); }

  // The hexadecimal EDID of a display of that name, serial and product.
  static std::string Edid(const std::string& name, const char* serial, uint16_t product) {
    EDIDBuilder builder;
    builder.product = product;
    builder.texts = {name, serial, "", ""};
    return builder.BuildHex();
  }
  // The default simulation's description (the two displays above).
  static std::string Description() {
    return "Display0 = Left\nDisplay1 = Right\n"
           "Left = \n{\n  Rect = \"0 0 1920 1080\"\n  Profile = \"" +
           std::string(kSRGBProfile) +
           "\"\n  Luminance = 120\n  EDID = " + Edid(LeftName(), "L-0001", 0x1001) +
           "\n}\n"
           "Right = \n{\n  Rect = \"1920 0 1280 1024\"\n  RedPrimary = \"0.64 0.33\"\n"
           "  GreenPrimary = \"0.30 0.60\"\n  BluePrimary = \"0.15 0.06\"\n  WhitePoint = \"0.3127 0.3290\"\n"
           "  Gamma = 2.2\n  Luminance = 100\n  EDID = " +
           Edid(RightName(), "R-0002", 0x2002) + "\n}\n";
  }

 private:
  DeviceHost mDevices;
  ScopedEnv mEnv;
  ScopedSleep mSleep;
};

}  // namespace zttest

#endif
