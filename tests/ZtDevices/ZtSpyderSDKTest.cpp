// The Spyder vendor libraries are bound by name from the running program's
// own folder: a probe program runs in a temporary folder with a stand-in
// library beside it as "Spyder.so" and "dccmtr.so" (part of each call
// table), or without.
#include <filesystem>
#include <string>
#include <vector>

#include "support/ZtTestKit.h"

namespace ztspydersdk_test {

class ZtSpyderSDKTest : public ::testing::Test {
 protected:
  void Layout(bool withLibraries) {
    namespace fs = std::filesystem;
    fs::create_directories(mFolder.Path("bin"));
    fs::copy_file(ZT_SPYDER_SDK_PROBE, mFolder.Path("bin/probe"));
    if (!withLibraries) return;
    for (const char* name : {"Spyder.so", "dccmtr.so"})
      fs::copy_file(ZT_TEST_SPYDER_LIBRARY, mFolder.Path(std::string("bin/") + name));
  }
  std::string Probe(const std::vector<std::string>& steps) {
    std::vector<std::string> argv = {mFolder.Path("bin/probe")};
    argv.insert(argv.end(), steps.begin(), steps.end());
    // Started from elsewhere: the libraries are found beside the program,
    // not in the working folder.
    const zttest::ToolResult result = zttest::RunTool(argv, std::string(), 30);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0);
    return result.out;
  }

  zttest::TempFolder mFolder;
};

// The Spyder 2 measures one 75 Hz period for white; the Spyder 4 60
// sixtieths. A call the library does not export fails: the Spyder 4's
// ambient reading.
TEST_F(ZtSpyderSDKTest, CallsBoundByNameFromTheProgramsFolder) {
  Layout(true);
  EXPECT_EQ(Probe({"spyder2", "spyder4"}),
            "xyz 0.075 2 3\n"
            "xyz 0.06 2 3\n"
            "serial S4-TEST\n"
            "ambient error 60\n");
}

TEST_F(ZtSpyderSDKTest, WithoutTheLibrariesInstrumentsAreNotFound) {
  Layout(false);
  EXPECT_EQ(Probe({"spyder2", "spyder4"}), "error 39\nerror 39\n");
}

}  // namespace ztspydersdk_test
