// The ColorMunki over a simulated framework and device centre.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "ZtMunkiDevice.h"
#include "support/ZtInstrumentTestKit.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"
#include "support/ZtVendorSDKSimulators.h"

namespace ztmunkidevice_test {

// Each test starts with both static centre flags cleared and with a sleep recorder in place. The
// tests build their own SimulatedMunki, because one of them needs it with the device centre
// switched on.
class ZtMunkiDeviceTest : public zttest::QuietTest {
 protected:
  // The flags are static, so they outlive every device. Without this reset, the values one test
  // leaves behind would reach the next test's constructor and Open.
  ZtMunkiDeviceTest() {
    ZtMunkiDevice::centerInited = false;
    ZtMunkiDevice::centerEnable = false;
  }

  // Collects the waits made during a test; the calibration order test reads the sum through the
  // static Total().
  zttest::ScopedSleep mSleep;
};

TEST_F(ZtMunkiDeviceTest, ModesAndAnswers) {
  zttest::SimulatedMunki sdk;
  ZtMunkiDevice device;
  device.SetMode(ZtMeasDevice::kSingleReflectance);
  // A mode the device does not accept is dropped without an error: the mode stays at kEmission.
  // The DTP94 and Pulse tests expect IllegalMeasureMode in the same situation.
  EXPECT_EQ(device.GetMode(), ZtMeasDevice::kEmission);
  device.SetMode(ZtMeasDevice::kAmbient);
  EXPECT_EQ(device.GetMode(), ZtMeasDevice::kAmbient);
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SupportsMode", "4"), "0");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SupportsMode", "2"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Name"), "ColorMunki");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "NeedsWhiteCalibration"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "NeedsBlackCalibration"), "0");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Calibrated"), "0");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Button"), "0");
  // The framework's button value is turned into a flag: 1000 is answered as "1", not passed
  // through.
  sdk.button = 1000;
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Button"), "1");
  sdk.options["SerialNumber"] = "CM-42";
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SerialNumber"), "CM-42");
  // "CM-42" has five characters and needs a sixth byte for its terminator, so a size of 5 must be
  // refused rather than cut.
  EXPECT_ZT_ERROR(zttest::InstrumentAnswer(device, "SerialNumber", nullptr, 5), ZtErr::BufferTooSmall);
}

TEST_F(ZtMunkiDeviceTest, OpenErrors) {
  zttest::SimulatedMunki sdk;
  ZtMunkiDevice device;
  // A non-zero connection result stops Open, and the number goes into the error text. The two
  // texts in this test differ in case, "colormunki" here and "ColorMunki" below, and both are
  // compared exactly.
  sdk.connected = 4;
  const ZtError missing = zttest::ErrorOf([&] { device.Open(); });
  EXPECT_EQ(missing.GetErr(), ZtErr::MeasDeviceNotFound);
  EXPECT_STREQ(missing.GetErrName(), "colormunki error=4");
  // The connection has to work again, or Open would stop before it sets the measurement mode and
  // the second error could not occur.
  sdk.connected = 0;
  // The key is the option and its value joined by "=", so this one assignment fails with 8 while
  // other options still succeed.
  sdk.failingOptions["MeasurementMode=SingleEmission"] = 8;
  const ZtError mode = zttest::ErrorOf([&] { device.Open(); });
  EXPECT_EQ(mode.GetErr(), ZtErr::IllegalMeasureMode);
  EXPECT_STREQ(mode.GetErrName(), "ColorMunki error=8");
}

TEST_F(ZtMunkiDeviceTest, CalibrationOrderAmbientReopenEmissionThenNothing) {
  zttest::SimulatedMunki sdk;
  ZtMunkiDevice device;
  device.Open();
  // Open writes to the log as well; clearing it leaves just the calls made by the calibration.
  sdk.log.clear();
  device.WhiteCalibration();
  // One call in emission mode calibrates ambient first and emission second. The emission mode is
  // set twice in a row before its calibration, and both entries are part of the expected log, so
  // removing either one breaks this test.
  const std::vector<std::string> expected = {"MeasurementMode=SingleAmbientLight",
                                             "Calibrate:SingleAmbientLight", "MeasurementMode=SingleEmission",
                                             "MeasurementMode=SingleEmission", "Calibrate:SingleEmission"};
  EXPECT_EQ(sdk.log, expected);
  EXPECT_EQ(zttest::ScopedSleep::Total(), 500u);
  sdk.log.clear();
  // Black calibration makes no framework call, which agrees with the answer "0" to
  // NeedsBlackCalibration.
  device.BlackCalibration();
  EXPECT_TRUE(sdk.log.empty());
}

// A failed calibration is not counted: the next one tries again.
TEST_F(ZtMunkiDeviceTest, FailedCalibrationIsTriedAgain) {
  zttest::SimulatedMunki sdk;
  ZtMunkiDevice device;
  device.Open();
  sdk.options["LastError"] = "sensor not at calibration tile";
  // One result is used per calibration, in order: ambient gets 0 and succeeds, emission gets 9 and
  // fails. Once the list is used up, calibrations succeed again.
  sdk.calibrationResults = {0, 9};
  const ZtError error = zttest::ErrorOf([&] { device.WhiteCalibration(); });
  EXPECT_EQ(error.GetErr(), ZtErr::CalibrationFailed);
  // The framework's LastError text is appended after the number. Where it is not set, as in the
  // ambient failure test, the message ends at the number.
  EXPECT_STREQ(error.GetErrName(), "ColorMunki error=9, sensor not at calibration tile");
  sdk.log.clear();
  device.WhiteCalibration();
  // Success is remembered per mode: ambient passed before emission failed, so the second attempt
  // repeats emission alone.
  EXPECT_EQ(sdk.log,
            (std::vector<std::string>{"MeasurementMode=SingleEmission", "Calibrate:SingleEmission"}));
  device.SetMode(ZtMeasDevice::kAmbient);
  // Cleared after the mode change, so that calls made by SetMode cannot be mistaken for a
  // calibration.
  sdk.log.clear();
  device.WhiteCalibration();  // ambient was calibrated on the way
  EXPECT_TRUE(sdk.log.empty());
}

TEST_F(ZtMunkiDeviceTest, AmbientCalibrationFailureIsReportedAndTriedAgain) {
  zttest::SimulatedMunki sdk;
  ZtMunkiDevice device;
  device.SetMode(ZtMeasDevice::kAmbient);
  device.Open();
  // A single failure, which hits the ambient calibration because it runs first.
  sdk.calibrationResults = {5};
  const ZtError error = zttest::ErrorOf([&] { device.WhiteCalibration(); });
  EXPECT_EQ(error.GetErr(), ZtErr::CalibrationFailed);
  EXPECT_STREQ(error.GetErrName(), "ColorMunki error=5");
  device.WhiteCalibration();
  // Two calls are the failed attempt and its repetition. A count of 1 would mean that the failure
  // had been recorded as done.
  EXPECT_EQ(sdk.Count("Calibrate:SingleAmbientLight"), 2);
}

TEST_F(ZtMunkiDeviceTest, SensorPositionMustMatchTheMode) {
  zttest::SimulatedMunki sdk;
  ZtMunkiDevice device;
  device.Open();
  ZtVector data;
  device.Measure(data);
  device.GetData(data);
  ASSERT_EQ(data.GetDim(), 36);
  EXPECT_EQ(data.GetType(), ZtSpace::Emission);
  // The simulated spectrum holds its own index in each band checked here, so 35.0 in the last of
  // 36 bands shows that the end of the data arrives unshifted.
  EXPECT_DOUBLE_EQ(data[35], 35.0);
  device.SetMode(ZtMeasDevice::kAmbient);
  // The sensor has not been moved since the emission reading. Its position, 2000, does not fit
  // ambient mode, so Measure refuses and puts the position into the message.
  const ZtError error = zttest::ErrorOf([&] { device.Measure(data); });
  EXPECT_EQ(error.GetErr(), 70u);
  EXPECT_STREQ(error.GetErrName(), "ColorMunki sensor position error=2000");
  sdk.sensor = 2003;
  device.Measure(data);
  // The options keep the last value written, so they show what the successful ambient measurement
  // asked for: its own mode, and CIEXYZ as colour space.
  EXPECT_EQ(sdk.options["MeasurementMode"], "SingleAmbientLight");
  EXPECT_EQ(sdk.options["ColorSpaceDescription.Type"], "CIEXYZ");
}

TEST_F(ZtMunkiDeviceTest, FailedMeasurementKeepsTheLastValue) {
  zttest::SimulatedMunki sdk;
  ZtMunkiDevice device;
  device.Open();
  ZtVector data;
  device.Measure(data);
  // The first trigger succeeded, so a reading is stored before this one fails with 6.
  sdk.triggerResults = {6};
  const ZtError error = zttest::ErrorOf([&] { device.Measure(data); });
  EXPECT_EQ(error.GetErr(), ZtErr::IllegalMeasurementData);
  EXPECT_STREQ(error.GetErrName(), "ColorMunki error=6");
  device.GetData(data);
  // The 36 bands come from the first measurement; a failed trigger must not clear or replace the
  // stored reading.
  EXPECT_EQ(data.GetDim(), 36);
}

// The simulator has no device centre unless asked for one. Construction, Open and Close must then
// all get by without calling it.
TEST_F(ZtMunkiDeviceTest, WithoutTheDeviceCentreNoCentreCalls) {
  zttest::SimulatedMunki sdk;
  ZtMunkiDevice device;
  device.Open();
  device.Close();
  EXPECT_FALSE(ZtMunkiDevice::centerInited);
  EXPECT_TRUE(sdk.centerLog.empty());
}

TEST_F(ZtMunkiDeviceTest, DeviceCentreLetsTheInstrumentGoWhileOpen) {
  zttest::SimulatedMunki sdk(true);
  ZtMunkiDevice device;
  // Registration happens in the constructor: the flag and the three log entries are there before
  // Open is called.
  EXPECT_TRUE(ZtMunkiDevice::centerInited);
  EXPECT_EQ(sdk.centerLog,
            (std::vector<std::string>{"RegisterSourceName MunkiDevice", "RegisterDeviceObserver ColorMunki",
                                      "RegisterCommandObserver ColorMunki"}));
  sdk.centerLog.clear();
  device.Open();
  EXPECT_FALSE(sdk.centerEnabled);
  // The two flags run in opposite directions here: sdk.centerEnabled is the centre's state and is
  // now off, while the static centerEnable is true as long as the device holds the instrument.
  EXPECT_TRUE(ZtMunkiDevice::centerEnable);
  device.Close();
  EXPECT_TRUE(sdk.centerEnabled);
  // The centre is enabled again before the observer is unregistered. Close also clears
  // centerInited, which undoes the registration made by the constructor.
  EXPECT_EQ(sdk.centerLog,
            (std::vector<std::string>{"Enable 0", "Enable 1", "UnregisterCommandObserver ColorMunki"}));
  EXPECT_FALSE(ZtMunkiDevice::centerInited);
}

TEST_F(ZtMunkiDeviceTest, ResetSetsTheResetOption) {
  zttest::SimulatedMunki sdk;
  // ResetDevice is static and works without a device object or a call to Open.
  ZtMunkiDevice::ResetDevice();
  EXPECT_EQ(sdk.options["Reset"], "All");
}

TEST_F(ZtMunkiDeviceTest, BufferChecks) {
  zttest::SimulatedMunki sdk;
  ZtMunkiDevice device;
  // The minimum sizes are fixed and do not follow the answer's length: "ColorMunki" needs 11
  // bytes, yet 49 is refused for Name. Rows ending in true give enough size and still expect
  // ArgErr. The last row has a null key.
  zttest::ExpectReadWriteFailures(device, {
                                              {"Name", nullptr, 49, ZtErr::BufferTooSmall},
                                              {"Name", nullptr, 100, ZtErr::ArgErr, true},
                                              {"SupportsMode", "2", 4, ZtErr::BufferTooSmall},
                                              {"SupportsMode", nullptr, 100, ZtErr::ArgErr},
                                              {"Button", nullptr, 1, ZtErr::BufferTooSmall},
                                              {"Calibrated", nullptr, 1, ZtErr::BufferTooSmall},
                                              {"SerialNumber", nullptr, 100, ZtErr::ArgErr, true},
                                              {nullptr, nullptr, 100, ZtErr::ArgErr},
                                          });
}

}  // namespace ztmunkidevice_test
