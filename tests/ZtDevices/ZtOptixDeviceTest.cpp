// The DTP94 over a simulated XDS framework.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "ZtOptixDevice.h"
#include "support/ZtInstrumentTestKit.h"
#include "support/ZtTestKit.h"
#include "support/ZtVendorSDKSimulators.h"

namespace ztoptixdevice_test {

// The simulator belongs to the fixture, so it is installed before a test body creates its device
// and is still there when that device is destroyed.
class ZtOptixDeviceTest : public zttest::QuietTest {
 protected:
  zttest::SimulatedXds mXds;
};

TEST_F(ZtOptixDeviceTest, OpenConnectsAndSetsTheMonitorType) {
  ZtOptixDevice lcd;
  lcd.Open();
  EXPECT_EQ(mXds.attempts, (std::vector<std::string>{"53396:"}));
  EXPECT_EQ(mXds.timeout, 5000);
  // Open ends by sending the monitor type. The LCD and CRT classes differ in the second digit of
  // this command, 0216CF against 0116CF.
  EXPECT_EQ(mXds.Sent(), (std::vector<std::string>{"0216CF"}));
  lcd.Close();
  ZtOptixCRTDevice crt;
  crt.Open();
  EXPECT_EQ(mXds.Sent().back(), "0116CF");
  EXPECT_EQ(zttest::InstrumentAnswer(crt, "Name"), "DTP94-CRT mode");
  // The name is answered by a device that has already been closed, so it does not depend on a
  // connection.
  EXPECT_EQ(zttest::InstrumentAnswer(lcd, "Name"), "DTP94-LCD mode");
}

TEST_F(ZtOptixDeviceTest, NothingIsSentWithoutAConnection) {
  ZtOptixDevice device;
  ZtVector data;
  EXPECT_ZT_ERROR(device.Measure(data), ZtErr::MeasDeviceNotFound);
  // Without a connection Measure throws, but black calibration returns quietly. The empty list
  // below shows that neither got as far as sending.
  device.BlackCalibration();
  EXPECT_TRUE(mXds.Sent().empty());
}

TEST_F(ZtOptixDeviceTest, WithoutTheFrameworkOpenFailsAfterThreeAttempts) {
  mXds.connectWorks = false;
  ZtOptixDevice device;
  EXPECT_ZT_ERROR(device.Open(), ZtErr::MeasDeviceNotFound);
  EXPECT_EQ(mXds.attempts.size(), 3u);
  // Now the framework's call table itself is gone, not just the connection. Open must report the
  // same error instead of calling through a null pointer.
  XdsInstallCalls(nullptr);
  EXPECT_ZT_ERROR(device.Open(), ZtErr::MeasDeviceNotFound);
}

// The reading against lcms2's xyY to XYZ of the same values.
TEST_F(ZtOptixDeviceTest, ReadingIsYxy) {
  // The reply begins with an upper-case X whose value is 0.0. The parser must tell it from the
  // lower-case x, or reading[1] would be 0 instead of 0.3127. The trailing carriage return must do
  // no harm.
  mXds.Answer("0301RM", "X0.0 Y12.5 x0.3127 y0.3290\r");
  ZtOptixDevice device;
  device.Open();
  // Filled as RGB beforehand to show that Measure leaves the type of its argument alone; the
  // reading is fetched through GetData.
  ZtVector data(3, ZtSpace::RGB, 1.0, 2.0, 3.0);
  device.Measure(data);
  EXPECT_EQ(data.GetType(), ZtSpace::RGB);
  ZtVector reading;
  device.GetData(reading);
  EXPECT_EQ(reading.GetType(), ZtSpace::Yxy);
  EXPECT_DOUBLE_EQ(reading[0], 12.5);
  EXPECT_DOUBLE_EQ(reading[1], 0.3127);
  EXPECT_DOUBLE_EQ(reading[2], 0.3290);
  // lcms2 orders the fields x, y, Y, while the device's reading is Y, x, y.
  const cmsCIExyY xyY{0.3127, 0.3290, 12.5};
  cmsCIEXYZ expected;
  cmsxyY2XYZ(&expected, &xyY);
  const ZtVector xyz = ZtCIEBaseConversion::Yxy2XYZ(reading);
  // X is x / y * Y, here 0.3127 / 0.3290 * 12.5, about 11.88. Y passes through the conversion
  // unchanged, so X and Z are the values worth comparing.
  EXPECT_NEAR(xyz[0], expected.X, 1e-9);
  EXPECT_NEAR(xyz[2], expected.Z, 1e-9);
}

TEST_F(ZtOptixDeviceTest, BadReadingsKeepTheLastValue) {
  mXds.Answer("0301RM", "Y12.5 x0.3127 y0.3290");
  ZtOptixDevice device;
  device.Open();
  ZtVector data;
  device.Measure(data);
  // The three replies lack x altogether, have x without a number, and are empty. Each must fail as
  // a whole, without storing the parts that could be read.
  for (const char* reply : {"Y12.5 y0.3290", "Y12.5 x y0.3290", ""}) {
    SCOPED_TRACE(reply);
    mXds.Answer("0301RM", reply);
    EXPECT_ZT_ERROR(device.Measure(data), ZtErr::IllegalMeasurementData);
  }
  // A failed exchange is reported as a missing device, unlike a reply that arrives but cannot be
  // read.
  mXds.replies["0301RM"].ok = false;
  EXPECT_ZT_ERROR(device.Measure(data), ZtErr::MeasDeviceNotFound);
  device.GetData(data);
  // After four failures the stored reading is still the first one.
  EXPECT_DOUBLE_EQ(data[0], 12.5);
}

TEST_F(ZtOptixDeviceTest, ModesAndCalibration) {
  ZtOptixDevice device;
  EXPECT_ZT_ERROR(device.SetMonitorType(2), ZtErr::IllegalMeasureMode);  // not connected
  device.Open();
  // The device is connected now, so this error comes from the type number and not from the
  // connection.
  EXPECT_ZT_ERROR(device.SetMonitorType(3), ZtErr::IllegalMeasureMode);
  EXPECT_ZT_ERROR(device.SetMode(ZtMeasDevice::kAmbient), ZtErr::IllegalMeasureMode);
  device.SetMode(ZtMeasDevice::kEmission);
  EXPECT_EQ(device.GetMode(), ZtMeasDevice::kEmission);
  device.BlackCalibration();
  EXPECT_EQ(mXds.Sent().back(), "CO");
  // The same command is sent again, but its exchange fails. With a connection open this is an
  // error, whereas the unconnected case above is silent.
  mXds.replies["CO"].ok = false;
  EXPECT_ZT_ERROR(device.BlackCalibration(), ZtErr::CalibrationFailed);
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SupportsMode", "2"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SupportsMode", "4"), "0");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "NeedsBlackCalibration"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "NeedsWhiteCalibration"), "0");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Version"), "11780");
}

TEST_F(ZtOptixDeviceTest, BufferChecks) {
  ZtOptixDevice device;
  // The device is never opened, so these checks must work without a connection. Name needs more
  // than 19 bytes although "DTP94-LCD mode" takes 15 with its terminator. The fifth row has valid
  // input and enough size, and still expects ArgErr.
  zttest::ExpectReadWriteFailures(device, {
                                              {"Name", nullptr, 19, ZtErr::BufferTooSmall},
                                              {"Name", nullptr, 100, ZtErr::ArgErr, true},
                                              {"SupportsMode", "2", 4, ZtErr::BufferTooSmall},
                                              {"SupportsMode", nullptr, 100, ZtErr::ArgErr},
                                              {"SupportsMode", "2", 100, ZtErr::ArgErr, true},
                                              {nullptr, nullptr, 100, ZtErr::ArgErr},
                                          });
}

}  // namespace ztoptixdevice_test
