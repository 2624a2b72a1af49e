// The controller board against a board of its own process (pyserial on a
// socat pty pair), which frames and checks every request itself.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ZtSornController.h"
#include "support/ZtPySerialSornBoard.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtSerialTestKit.h"
#include "support/ZtTestKit.h"

namespace ztsorncontrollerpeer_test {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ZtSornControllerPeerTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    mBoard = zttest::PySerialSornBoard::Instance();
    if (!mBoard) {
      ZT_SKIP_WITHOUT_TOOL() << "socat or python3-serial is missing";
    }
    mBoard->Reset();
    mTree.Link("usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_PY01-if00-port0", mBoard->HostPath());
  }

  zttest::PySerialSornBoard* mBoard = nullptr;
  zttest::SerialPortTree mTree;
  zttest::ScopedSleep mSleep;
  ZtSornController mDevice;
};

// Every request of a session, the upload and read-back included, arrives
// framed with a right checksum.
TEST_F(ZtSornControllerPeerTest, BoardFindsEveryChecksumRight) {
  mDevice.OpenStream();
  EXPECT_EQ(mDevice.GetBoardType(), 5);
  EXPECT_EQ(mDevice.InputSource(), 1);
  mDevice.SetCalibrationMode();
  mDevice.SetBacklight(1.0, 1.0, 1.0);
  mDevice.SetRGBCurve(2.2, nullptr);
  mDevice.ReadRGBCurves(nullptr);
  EXPECT_DOUBLE_EQ(mDevice.GetContrast(), 0.5);
  mDevice.CloseStream();

  const std::vector<std::string> lines = Lines(mBoard->Received());
  // Open (2), input source, mode and four settings, brightness and two
  // white writes, 192 blocks and control 2 three times, 192 reads, contrast.
  ASSERT_EQ(lines.size(), 2u + 1 + 5 + 3 + 192 + 3 + 192 + 1);
  for (const std::string& line : lines) EXPECT_EQ(line.substr(0, 3), "ok ") << line;
  EXPECT_EQ(lines[0], "ok 040304F5");
  EXPECT_EQ(lines[1], "ok 04031DDC");
  EXPECT_EQ(lines[11].substr(0, 11), "ok 0E020200");   // the first block
  EXPECT_EQ(lines[202].substr(0, 11), "ok 0E0207F8");  // the last
}

}  // namespace ztsorncontrollerpeer_test
