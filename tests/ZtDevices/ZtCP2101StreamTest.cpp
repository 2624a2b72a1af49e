// The CP2101 stream over the bridge library it binds by name from the
// Frameworks folder beside the running program: a probe program runs in a
// temporary application layout whose Frameworks folder holds the stand-in
// bridge library (CP210x responders on the USB stand-in), or nothing.
#include <filesystem>

#include "ZtDevices/ZtCP2101Stream.h"
#include "support/ZtTestKit.h"

namespace ztcp2101stream_test {

class ZtCP2101StreamTest : public ::testing::Test {
 protected:
  // Lays out bin/ with the probe and, when asked, the stand-in framework.
  void Layout(bool withBridge) {
    namespace fs = std::filesystem;
    fs::create_directories(mFolder.Path("bin"));
    fs::copy_file(ZT_CP2101_STREAM_PROBE, mFolder.Path("bin/probe"));
    if (!withBridge) return;
    fs::create_directories(mFolder.Path("Frameworks/Cp2101Bridge.framework"));
    fs::copy_file(ZT_TEST_CP2101_BRIDGE, mFolder.Path("Frameworks/Cp2101Bridge.framework/Cp2101Bridge.so"));
  }

  // The probe's lines for the steps; bridges attached and a fault by
  // environment.
  std::string Probe(std::vector<std::string> steps, const char* bridges = "1", const char* fault = "") {
    zttest::ScopedEnv count("ZT_TEST_CP210X_BRIDGES", bridges);
    zttest::ScopedEnv faults("ZT_TEST_CP210X_FAULT", fault);
    steps.insert(steps.begin(), mFolder.Path("bin/probe"));
    const zttest::ToolResult result = zttest::RunTool(steps, std::string(), 30);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0);
    return result.out;
  }

  zttest::TempFolder mFolder;
};

TEST_F(ZtCP2101StreamTest, SetTimeOutAnswersThePreviousOne) {
  ZtCP2101Stream* stream = new ZtCP2101Stream();
  EXPECT_EQ(stream->SetTimeOut(250), 1000u);
  EXPECT_EQ(stream->SetTimeOut(3000), 250u);
  EXPECT_EQ(stream->BridgeIndex(), -1);
  EXPECT_EQ(stream->GetPosition(), 0);
  stream->Delete();
}

// Connecting sets the rate before and after opening (which leaves 38400), so
// the bridge ends at the wanted rate; data goes both ways.
TEST_F(ZtCP2101StreamTest, ConnectSetsTheBaudAroundOpening) {
  Layout(true);
  EXPECT_EQ(Probe({"load", "connect:0:115200", "write:MEAS", "read:3", "disconnect", "disconnect", "log"}),
            "library yes\n"
            "connected 0 115200\n"
            "written 4\n"
            "read 3 OK\r\n"
            "index -1\n"
            "index -1\n"
            // initTnCp2101's GET_PROPS; SetBaud; OpenMonitor (SET, GET, ENABLE);
            // SetBaud; sendData's PURGE, GET_PROPS, the status before the
            // write and two while it drains.
            "0: 0f 1e=115200 1e=38400 1d 00 1e=115200 12 0f 10 10 10 sent=MEAS\n");
}

TEST_F(ZtCP2101StreamTest, ConnectBeyondTheBridgesOpensNothing) {
  Layout(true);
  EXPECT_EQ(Probe({"load", "connect:1:115200", "log"}),
            "library yes\n"
            "error 9 index -1\n"
            "0: 0f sent=\n");
}

TEST_F(ZtCP2101StreamTest, BridgeThatDoesNotOpenIsNotFound) {
  Layout(true);
  EXPECT_EQ(Probe({"load", "connect:0:115200", "log"}, "1", "enable"),
            "library yes\n"
            "error 9 index -1\n"
            "0: 0f 1e=115200 1e=38400 1d 00 sent=\n");
}

TEST_F(ZtCP2101StreamTest, ConnectingAgainClosesThePreviousBridge) {
  Layout(true);
  EXPECT_EQ(Probe({"load", "connect:0:9600", "connect:1:19200", "log"}, "2"),
            "library yes\n"
            "connected 0 9600\n"
            "connected 1 19200\n"
            "0: 0f 1e=9600 1e=38400 1d 00 1e=9600 sent=\n"
            "1: 1e=19200 1e=38400 1d 00 1e=19200 sent=\n");
}

TEST_F(ZtCP2101StreamTest, FailingSendReportsNothingWritten) {
  Layout(true);
  EXPECT_EQ(Probe({"load", "connect:0:115200", "write:MEAS"}, "1", "bulk-out"),
            "library yes\n"
            "connected 0 115200\n"
            "written 0\n");
}

TEST_F(ZtCP2101StreamTest, MissingLibraryLeavesTheStreamUnusable) {
  Layout(false);
  EXPECT_EQ(Probe({"load", "timeout:250", "connect:0:115200", "write:MEAS", "read:3", "disconnect"}),
            "library no\n"
            "previous 1000\n"
            "error 9 index -1\n"
            "written 0\n"
            "read 0 \n"
            "index -1\n");
}

}  // namespace ztcp2101stream_test
