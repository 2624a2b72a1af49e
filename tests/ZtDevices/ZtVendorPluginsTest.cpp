// The vendor-SDK instrument plug-ins as a host sees them on a machine
// without the vendors' frameworks: their registrations in order, their
// exports, set-up and clean-up without a registration function, and
// instruments that report none found when opened.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtTestKit.h"

namespace ztvendorplugins_test {

struct Plugin {
  const char* path;
  std::vector<std::string> names;
};

const std::vector<Plugin>& Plugins() {
  static const std::vector<Plugin> plugins = {
      {ZT_I1D3_DEVICE_PLUGIN, {"eye-one display 3"}},
      {ZT_I1_DEVICE_PLUGIN, {"eye-one", "eye-one-CRT mode"}},
      {ZT_MUNKI_DEVICE_PLUGIN, {"ColorMunki"}},
      {ZT_XDSIII_DEVICE_PLUGIN, {"DTP94-LCD mode", "DTP94-CRT mode", "Pulse"}},
      // The Spyder 3 over the real libusb backend, the Spyder 2 and 4
      // without their vendor libraries.
      {ZT_SPYDER_DEVICE_PLUGIN, {"Spyder 3", "Spyder 2 LCD", "Spyder 2 CRT"}},
      {ZT_SPYDER4_DEVICE_PLUGIN, {"Spyder 4"}},
  };
  return plugins;
}

class ZtVendorPluginsTest : public zttest::QuietTest {};

TEST_F(ZtVendorPluginsTest, RegisterInOrderAndReportNoInstrument) {
  for (const Plugin& plugin : Plugins()) {
    SCOPED_TRACE(plugin.path);
    zttest::DeviceHost host({plugin.path});
    ZtModuleMgr* mgr = ZtModuleMgr::Instance();
    const int first = mgr->FindEntry(ZtString(plugin.names[0].c_str()));
    ASSERT_GE(first, 0);
    for (size_t i = 0; i < plugin.names.size(); ++i) {
      const ZtString name(plugin.names[i].c_str());
      EXPECT_EQ(mgr->FindEntry(name), first + static_cast<int>(i));
      EXPECT_STREQ(mgr->GetObjType(first + static_cast<int>(i)).c_str(), "ZtMeasDevice");
      auto* device = static_cast<ZtMeasDevice*>(mgr->CreateObj(name));
      ASSERT_NE(device, nullptr);
      EXPECT_ZT_ERROR(device->Open(), ZtErr::MeasDeviceNotFound);
      mgr->DeleteObj(name, device);
    }
  }
}

TEST_F(ZtVendorPluginsTest, ExportOnlyTheEntryFunctions) {
  for (const Plugin& plugin : Plugins()) {
    SCOPED_TRACE(plugin.path);
    bool started = false;
    const std::vector<std::string> names = zttest::OwnExportedSymbols(plugin.path, &started);
    ASSERT_TRUE(started);
    EXPECT_EQ(names, (std::vector<std::string>{"InitPlugin", "RegisterModules", "UnRegisterModules"}));
  }
}

// Set-up and clean-up run without a host record or registration function.
TEST_F(ZtVendorPluginsTest, RunWithANullRegistrationFunction) {
  for (const Plugin& plugin : Plugins()) {
    SCOPED_TRACE(plugin.path);
    void* library = dlopen(plugin.path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto init = reinterpret_cast<void (*)(ApplicationStruct*)>(dlsym(library, "InitPlugin"));
    auto registerModules =
        reinterpret_cast<void (*)(ZtPluginRegisterFunc)>(dlsym(library, "RegisterModules"));
    auto unregister = reinterpret_cast<void (*)()>(dlsym(library, "UnRegisterModules"));
    ASSERT_TRUE(init && registerModules && unregister);
    init(nullptr);
    registerModules(nullptr);
    registerModules(nullptr);
    unregister();
    unregister();
    EXPECT_EQ(dlclose(library), 0);
  }
}

}  // namespace ztvendorplugins_test
