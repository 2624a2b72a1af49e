#ifndef TESTS_SUPPORT_ZTAPPTREETEST_H
#define TESTS_SUPPORT_ZTAPPTREETEST_H

// A fixture for an application library loaded by path from a tree of its
// own while the host runs in another working folder.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ZtTestKit.h"

namespace zttest {

// The tree, in a private home: App/Frameworks/<name> (a copy of the built
// library) with the Virtual Device in "PlugIns" beside it, an empty
// App/Resources, the simulated displays given, and the working folder "work"
// with a test plug-in planted in its "PlugIns". The display and resource
// variables are unset; the previous working folder comes back at the end.
// The test target defines ZT_VIRTUAL_DEVICE_PLUGIN.
class AppTreeTest : public ::testing::Test {
 protected:
  void LayAppTree(const std::string& name, const std::string& built, const std::string& monitorSimulation) {
    namespace fs = std::filesystem;
    env.Unset("DISPLAY");
    env.Unset("ZT_RESOURCES_DIR");
    library = home.Path("App/Frameworks/" + name);
    fs::create_directories(home.Path("App/Frameworks/PlugIns"));
    fs::create_directories(home.Path("App/Resources"));
    fs::copy_file(built, library);
    fs::copy_file(ZT_VIRTUAL_DEVICE_PLUGIN, home.Path("App/Frameworks/PlugIns/ZtVirtualDevice.so"));
    home.WriteFile("home/data/Zeltra/MonitorSimulation.txt", monitorSimulation);
    // A plug-in planted where the host starts.
    fs::create_directories(home.Path("work/PlugIns"));
    fs::copy_file(std::string(PluginDir()) + "/ZtTestCorrectionDevicesPlugin.so",
                  home.Path("work/PlugIns/ZtTestCorrectionDevicesPlugin.so"));
    saved = fs::current_path();
    ASSERT_EQ(chdir(home.Path("work").c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(saved.c_str()), 0); }

  ScopedEnv env;
  TempHome home;
  std::string library;
  std::string saved;
};

}  // namespace zttest

#endif  // TESTS_SUPPORT_ZTAPPTREETEST_H
