// The vendor-SDK layer binds each framework by name from the Frameworks
// folder beside the running program: a probe program runs in a temporary
// application layout whose Frameworks folder holds a stand-in framework
// (part of the i1d3 and XDS calls), or nothing.
#include <filesystem>
#include <string>
#include <vector>

#include "support/ZtTestKit.h"

namespace ztvendorframework_test {

class ZtVendorFrameworkTest : public ::testing::Test {
 protected:
  void Layout(bool withFrameworks) {
    namespace fs = std::filesystem;
    fs::create_directories(mFolder.Path("bin"));
    fs::copy_file(ZT_VENDOR_SDK_PROBE, mFolder.Path("bin/probe"));
    if (!withFrameworks) return;
    for (const char* name : {"i1d3SDK", "XDSIII"}) {
      const std::string folder = mFolder.Path(std::string("Frameworks/") + name + ".framework");
      fs::create_directories(folder);
      fs::copy_file(ZT_TEST_VENDOR_FRAMEWORK, folder + "/" + name + ".so");
    }
  }
  std::string Probe(const std::vector<std::string>& steps) {
    std::vector<std::string> argv = {mFolder.Path("bin/probe")};
    argv.insert(argv.end(), steps.begin(), steps.end());
    const zttest::ToolResult result = zttest::RunTool(argv, std::string(), 30);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0);
    return result.out;
  }
  std::string Canonical(const std::string& path) { return std::filesystem::canonical(path).string(); }

  zttest::TempFolder mFolder;
};

// A call whose name the framework does not export fails: the serial number
// stays unanswered. The support folder is beside the code, not the working
// folder.
TEST_F(ZtVendorFrameworkTest, CallsBoundByNameFromTheFrameworksFolder) {
  Layout(true);
  EXPECT_EQ(Probe({"i1d3", "dtp94"}), "sdk support " + Canonical(mFolder.Path("bin")) +
                                          "/i1d3 Support Files/\n"
                                          "xyz 1 2 3\n"
                                          "serial untouched\n"
                                          "framework yes\n"
                                          "Yxy 12.5 0.3127 0.329\n");
}

TEST_F(ZtVendorFrameworkTest, WithoutTheFrameworksInstrumentsAreNotFound) {
  Layout(false);
  EXPECT_EQ(Probe({"i1d3", "dtp94"}), "error 39\nframework no\nerror 39\n");
}

}  // namespace ztvendorframework_test
