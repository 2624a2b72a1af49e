// The light box against a box of its own process (pyserial on a socat pty
// pair): what arrives there is exactly what the protocol sends.
#include <gtest/gtest.h>

#include "ZtJustController.h"
#include "support/ZtPySerialLightBox.h"
#include "support/ZtSerialTestKit.h"
#include "support/ZtTestKit.h"

namespace ztjustcontrollerpeer_test {

class ZtJustControllerPeerTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    mBox = zttest::PySerialLightBox::Instance();
    if (!mBox) {
      ZT_SKIP_WITHOUT_TOOL() << "socat or python3-serial is missing";
    }
    mBox->Reset();
    mTree.Link("usbserial-PY0001", mBox->HostPath());
  }

  zttest::PySerialLightBox* mBox = nullptr;
  zttest::SerialPortTree mTree;
  ZtJustController mDevice;
};

TEST_F(ZtJustControllerPeerTest, BoxReceivesExactlyTheCommands) {
  mDevice.OpenStream();
  mDevice.SetBrightness(0.5, 1.0);
  mDevice.CloseStream();
  EXPECT_EQ(mBox->Received(), "<T><H050100>");
}

TEST_F(ZtJustControllerPeerTest, StatusFromTheBox) {
  mDevice.OpenStream();
  double levels[2] = {0, 0};
  mDevice.GetBrightness(&levels[0], &levels[1]);
  int hours[2] = {0, 0};
  mDevice.GetOperationHours(&hours[0], &hours[1]);
  mDevice.CloseStream();
  EXPECT_DOUBLE_EQ(levels[0], 0.5);
  EXPECT_DOUBLE_EQ(levels[1], 1.0);
  EXPECT_EQ(hours[0], 1);
  EXPECT_EQ(hours[1], 2);
  EXPECT_EQ(mBox->Received(), "<T><S><S>");
}

}  // namespace ztjustcontrollerpeer_test
