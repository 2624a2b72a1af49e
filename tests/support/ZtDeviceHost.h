#ifndef TESTS_SUPPORT_ZTDEVICEHOST_H
#define TESTS_SUPPORT_ZTDEVICEHOST_H

// The host side of the device-manager tests: a private home without an X
// display, device plug-ins copied into a temporary "PlugIns" folder and
// loaded by the module manager, a host record whose request function
// records what the plug-ins' instruments report ("TestEvent") and answers
// their settings ("TestConfig"), and the GUI recorder (support/
// ZtUIRecorder.h) installed in the process, which records every message sent
// to the GUI and confirms every box. One host at a time; the manager, the correction data base and the
// module manager are deleted at the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ZtCore/ZtDebug.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtMeasureCorrection.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtTestKit.h"
#include "support/ZtUIRecorder.h"

namespace zttest {

class DeviceHost {
 public:
  using Message = UIRecorder::Message;

  // The plug-in of the test instruments.
  static std::string TestInstrumentsPlugin() {
    return std::string(PluginDir()) + "/ZtTestCorrectionDevicesPlugin.so";
  }

  // frameworks: libraries the plug-ins link, copied into the folder above
  // "PlugIns" (the application's Frameworks folder).
  explicit DeviceHost(const std::vector<std::string>& plugins,
                      const std::vector<std::string>& frameworks = {}) {
    Current() = this;
    mEnv.Unset("DISPLAY");
    // The plug-ins' own debug output (their raised errors) goes to memory.
    mRecord.debugStream = mPluginOutput;
    ZtModuleMgr::SetApplicationStruct(&mRecord);
    const std::string folder = mHome.Path("PlugIns");
    std::filesystem::create_directories(folder);
    for (const std::string& library : frameworks) {
      std::filesystem::copy_file(library, mHome.Path(std::filesystem::path(library).filename().string()));
    }
    for (const std::string& plugin : plugins) {
      std::filesystem::copy_file(plugin, folder + "/" + std::filesystem::path(plugin).filename().string());
    }
    ZtModuleMgr::Instance()->LoadLibraries(ZtFileSpec(ZtString((folder + "/").c_str())), 1);
  }

  ~DeviceHost() {
    ZtMeasDeviceMgr::DeleteInstance();
    ZtMeasureCorrection::DeleteInstance();
    ZtModuleMgr::DeleteInstance();
    ZtModuleMgr::SetApplicationStruct(nullptr);
    Current() = nullptr;
    mPluginOutput->Delete();
  }
  DeviceHost(const DeviceHost&) = delete;
  DeviceHost& operator=(const DeviceHost&) = delete;

  const TempHome& Home() const { return mHome; }

  // --- The instruments ------------------------------------------------------------------
  void Configure(const std::string& device, const std::string& key, const std::string& value) {
    mConfig[device + ":" + key] = value;
  }
  // Forgets every scripted answer and failure.
  void ClearConfig() { mConfig.clear(); }
  const std::vector<std::string>& Events() const { return mEvents; }
  // How often the device reported the event.
  int Count(const std::string& device, const std::string& event) const {
    return static_cast<int>(std::count(mEvents.begin(), mEvents.end(), device + ":" + event));
  }

  // --- The GUI ------------------------------------------------------------------------------
  const std::vector<Message>& Sent() const { return mGui.Sent(); }
  std::vector<Message> SentOf(long cmd) const { return mGui.SentOf(cmd); }
  void ClearSent() { mGui.Clear(); }
  // The recorder itself, for a test that answers the GUI's requests.
  UIRecorder& Gui() { return mGui; }

 private:
  static DeviceHost*& Current() {
    static DeviceHost* current = nullptr;
    return current;
  }

  static char* Request(const char* command, const char* data, char* out, long maxLen) {
    DeviceHost* host = Current();
    if (!host || !command) return out;
    const std::string key = data ? data : "";
    if (std::strcmp(command, "TestEvent") == 0) host->mEvents.push_back(key);
    if (std::strcmp(command, "TestConfig") == 0 && out && maxLen > 0) {
      const auto found = host->mConfig.find(key);
      const std::string answer = found == host->mConfig.end() ? std::string() : found->second;
      std::snprintf(out, static_cast<size_t>(maxLen), "%s", answer.c_str());
    }
    return out;
  }

  ScopedEnv mEnv;
  TempHome mHome;
  ZtBuffer* mPluginOutput = new ZtBuffer();
  ApplicationStruct mRecord{2, nullptr, nullptr, &DeviceHost::Request};
  std::map<std::string, std::string> mConfig;
  std::vector<std::string> mEvents;
  UIRecorder mGui;
};

}  // namespace zttest

#endif
