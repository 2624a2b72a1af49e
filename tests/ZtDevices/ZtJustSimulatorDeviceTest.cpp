// The light-box simulator over the monitor simulation: the brightness dims
// display 0's video-card table, and deleting the object loads back the
// table it found.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtJustSimulatorDevice.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace ztjustsimulatordevice_test {

class ZtJustSimulatorDeviceTest : public zttest::QuietTest {
 protected:
  zttest::SimulatedDisplays mDisplays;
};

TEST_F(ZtJustSimulatorDeviceTest, DimsTheCardAndStoresWholeLevels) {
  // The object is made with new and ended by its own Delete(), which also loads the card's table
  // back. It must not be deleted a second time.
  auto* box = new ZtJustSimulatorDevice();
  box->SetBrightness(0.4, 0.6);
  double first = -1;
  double second = -1;
  box->GetBrightness(&first, &second);
  // The stored levels are rounded to 0 or 1 (0.4 gives 0, 0.6 gives 1), while the card gets the
  // exact first level.
  EXPECT_EQ(first, 0.0);
  EXPECT_EQ(second, 1.0);
  // A straight line from black to 40 % of white in every channel.
  const std::vector<unsigned short> card = zttest::VideoCardTable();
  // The table holds the three channels one after the other, so entry i of channel c is at c * n +
  // i.
  const size_t n = card.size() / 3;
  ASSERT_GT(n, 1u);
  for (size_t c = 0; c < 3; ++c) {
    // With n = 256 the step is 16 and i ends at 240. The last entry, 255, is therefore checked
    // after the loop.
    for (size_t i = 0; i < n; i += n / 16) {
      EXPECT_NEAR(card[c * n + i], 0.4 * 65535.0 * static_cast<double>(i) / static_cast<double>(n - 1), 1.0)
          << c << " " << i;
    }
    EXPECT_NEAR(card[c * n + n - 1], 0.4 * 65535.0, 1.0);
  }
  box->Delete();
}

TEST_F(ZtJustSimulatorDeviceTest, DeleteLoadsBackTheTableItFound) {
  zttest::LoadCalibrationCurves();
  const std::vector<unsigned short> calibration = zttest::VideoCardTable();
  auto* box = new ZtJustSimulatorDevice();
  box->SetBrightness(0.4, 0.4);
  // The second change finds a table that is already dimmed. Delete must still bring back the one
  // from before the first change.
  box->SetBrightness(0.7, 0.7);
  // Shows that the card did change, without which the comparison after Delete would prove nothing.
  EXPECT_NE(zttest::VideoCardTable(), calibration);
  box->Delete();
  EXPECT_EQ(zttest::VideoCardTable(), calibration);
  // A simulator that changed nothing leaves the card alone.
  box = new ZtJustSimulatorDevice();
  box->Delete();
  EXPECT_EQ(zttest::VideoCardTable(), calibration);
}

TEST_F(ZtJustSimulatorDeviceTest, TestRunsAndTheCardComesBack) {
  zttest::LoadCalibrationCurves();
  const std::vector<unsigned short> calibration = zttest::VideoCardTable();
  auto* box = new ZtJustSimulatorDevice();
  box->Test();
  double first = 0;
  // The second output may be null. The first level reads 1.0, where the sequence of Test ends.
  box->GetBrightness(&first, nullptr);
  EXPECT_EQ(first, 1.0);
  box->Delete();
  EXPECT_EQ(zttest::VideoCardTable(), calibration);
}

TEST_F(ZtJustSimulatorDeviceTest, InterfaceVersionModesAndKeys) {
  auto* box = new ZtJustSimulatorDevice();
  // The calls below go through the base class, as a caller that knows only the interface would
  // make them.
  ZtJustDevice* device = box;
  EXPECT_EQ(device->GetAPIVersion(), 1);
  EXPECT_ZT_ERROR(device->GetOperationHours(nullptr, nullptr), ZtErr::UndefProc);
  device->SetMode(0);
  device->SetMode(1);
  EXPECT_ZT_ERROR(device->SetMode(2), ZtErr::ArgErr);
  // The stream calls succeed although there is no box and no port.
  device->OpenStream();
  device->CheckConnection();
  device->CloseStream();
  char out[32];
  std::memset(out, 'x', sizeof out);
  // The name has 21 characters, so 22 bytes are the least that fit, and a refusal writes nothing.
  EXPECT_ZT_ERROR(device->ReadWrite("Name", nullptr, out, 21), ZtErr::BufferTooSmall);
  EXPECT_EQ(out[0], 'x');
  device->ReadWrite("Name", nullptr, out, 22);
  EXPECT_STREQ(out, "ZtJustSimulatorDevice");
  // The settings are only stored and given back: "0" until something is set, then the value that
  // was set.
  device->ReadWrite("GetSettings", nullptr, out, sizeof out);
  EXPECT_STREQ(out, "0");
  device->ReadWrite("SetSettings", "19200", nullptr, 0);
  device->ReadWrite("GetSettings", nullptr, out, sizeof out);
  EXPECT_STREQ(out, "19200");
  EXPECT_ZT_ERROR(device->ReadWrite(nullptr, nullptr, out, sizeof out), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(device->ReadWrite("SetSettings", nullptr, out, sizeof out), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(device->ReadWrite("GetSettings", nullptr, nullptr, 32), ZtErr::ArgErr);
  device->ReadWrite("Send", "<T>", out, sizeof out);  // not a key of the simulator
  device->Delete();
}

// Without displays there is no video-card table to dim.
class ZtJustSimulatorDeviceNoCardTest : public zttest::QuietTest {};

TEST_F(ZtJustSimulatorDeviceNoCardTest, WithoutAGammaTableIsUndefProc) {
  zttest::ScopedEnv env;
  env.Unset("DISPLAY");
  zttest::TempHome home;
  home.WriteFile("home/data/Zeltra/MonitorSimulation.txt", "");
  // Init has to come after DISPLAY is removed and the empty simulation file is written, so that it
  // finds no display.
  ZtMonitorMgr::Instance()->Init();
  auto* box = new ZtJustSimulatorDevice();
  EXPECT_ZT_ERROR(box->SetBrightness(0.5, 0.5), ZtErr::UndefProc);
  // Deleting must also work when dimming failed and there is no table to load back.
  box->Delete();
}

}  // namespace ztjustsimulatordevice_test
