// The controller board's CP2101 path: a probe program runs in a temporary
// application layout whose Frameworks folder holds the stand-in bridge
// library with a scripted board behind its bridge, or nothing, in which case
// the open falls back to the serial ports (a scripted board on a pty, found
// through a test tree of by-id links).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/ZtScriptedSornBoard.h"
#include "support/ZtSerialTestKit.h"
#include "support/ZtTestKit.h"

namespace ztsorncontrollercp2101_test {

class ZtSornControllerCP2101Test : public zttest::QuietTest {
 protected:
  void Layout(bool withBridge) {
    namespace fs = std::filesystem;
    mFolder = std::make_unique<zttest::TempFolder>();
    fs::create_directories(mFolder->Path("bin"));
    fs::copy_file(ZT_SORN_PROBE, mFolder->Path("bin/probe"));
    if (!withBridge) return;
    fs::create_directories(mFolder->Path("Frameworks/Cp2101Bridge.framework"));
    fs::copy_file(ZT_TEST_CP2101_BRIDGE, mFolder->Path("Frameworks/Cp2101Bridge.framework/Cp2101Bridge.so"));
  }

  // The probe's lines; the stand-in's board at baud, silent when asked.
  std::string Probe(std::vector<std::string> steps, const char* baud = "115200", const char* fault = "") {
    zttest::ScopedEnv env;
    env.Set("ZT_TEST_CP210X_PEER", "sorn");
    env.Set("ZT_TEST_SORN_BAUD", baud);
    env.Set("ZT_TEST_SORN_FAULT", fault);
    steps.insert(steps.begin(), mFolder->Path("bin/probe"));
    const zttest::ToolResult result = zttest::RunTool(steps, std::string(), 60);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0);
    return result.out;
  }

  std::unique_ptr<zttest::TempFolder> mFolder;
};

// The bridge is set to the rate before and after opening (opening leaves
// 38400); the board is asked for its input source and type.
TEST_F(ZtSornControllerCP2101Test, OpensThroughTheBridgeLibraryAt115200) {
  Layout(true);
  const std::string out = Probe({"load", "open", "board", "log"});
  EXPECT_EQ(out.substr(0, out.find("\n0: ") + 1),
            "library yes\n"
            "open 115200 type 5\n"
            "115200:040304F5\n"
            "115200:04031DDC\n");
  EXPECT_NE(out.find("0: 0f 1e=115200 1e=38400 1d 00 1e=115200 "), std::string::npos) << out;
}

// A board at 38400 does not answer at 115200: the next rate, without the
// serial search's 10 s.
TEST_F(ZtSornControllerCP2101Test, SlowBoardThroughTheBridge) {
  Layout(true);
  EXPECT_EQ(Probe({"load", "open", "board", "sleeps"}, "38400"),
            "library yes\n"
            "open 38400 type 5\n"
            "115200:040304F5\n115200:040304F5\n115200:040304F5\n"
            "38400:040304F5\n"
            "38400:04031DDC\n"
            "slept 250\n");  // three tries of 50 ms at 115200, then 50 ms before each reply
}

// A spoilt reply with junk behind it costs one more try over the bridge (the
// receive side is emptied in between; the bridge library also purges its
// input before each send).
TEST_F(ZtSornControllerCP2101Test, FailedTryEmptiesTheBridge) {
  Layout(true);
  EXPECT_EQ(Probe({"load", "open", "board"}, "115200", "junk-once"),
            "library yes\n"
            "open 115200 type 5\n"
            "115200:040304F5\n115200:040304F5\n"
            "115200:04031DDC\n");
}

// Without the bridge library, or with a bridge whose board is silent, the
// board is searched on the serial ports.
TEST_F(ZtSornControllerCP2101Test, FallsBackToTheSerialPorts) {
  zttest::SerialPortTree tree;
  zttest::ScriptedSornBoard board;
  tree.Link("usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0", board.SlavePath());
  const std::string roots = "roots:" + tree.Folder().Path("");
  for (const bool withBridge : {false, true}) {
    SCOPED_TRACE(withBridge ? "silent bridge" : "no bridge library");
    Layout(withBridge);
    board.ClearLog();
    EXPECT_EQ(Probe({"load", roots, "open", "brightness:0.5"}, "115200", "silent"),
              std::string(withBridge ? "library yes\n" : "library no\n") + "open 115200 type 5\nok\n");
    EXPECT_EQ(board.Log(), "115200:040304F5\n115200:04031DDC\n115200:05041032B5\n");
  }
}

}  // namespace ztsorncontrollercp2101_test
