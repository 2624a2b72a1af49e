// The eye-one family over a simulated framework.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtColor/ZtSpectralTables.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "Zti1Device.h"
#include "support/ZtInstrumentTestKit.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"
#include "support/ZtVendorSDKSimulators.h"

namespace zti1device_test {

// Drives the eye-one device classes against a simulated SDK and checks what they answer, what they
// send and which errors they raise. A test fills the simulator's option table, opens a device, and
// then compares the device's answers with the options, counters and call log the simulator holds.
// Device and test meet only in mSdk, so the instrument type and its modes are set before Open.
// Failures are injected by storing result codes in the simulator just before the call that is to
// meet them.
class Zti1DeviceTest : public zttest::QuietTest {
 protected:
  // Writes only the simulator's options and touches no device, so the table of types below can
  // call it once per round and then open a fresh device on the new values.
  void Attach(const std::string& type, const std::string& modes) {
    mSdk.options["DeviceType"] = type;
    mSdk.options["AvailableMeasurementModes"] = modes;
  }
  void AttachPro() {
    Attach("EyeOnePro", "SingleReflectance;SingleEmission;SingleAmbientLight;ScanningReflectance");
  }

  // Declared before mSdk, so it is constructed first and destroyed last. The emission calibration
  // test reads its total.
  zttest::ScopedSleep mSleep;
  zttest::Simulatedi1C mSdk;
};

// The displays follow the mode list: adding SingleAmbientLight turns "eye-one display" into
// "eye-one display 2", makes mode 4 supported and drops the need for a black calibration. The pro
// answers "1" for modes 4 and 5 although its row lists only reflectance and emission, so its
// support does not come from that list.
TEST_F(Zti1DeviceTest, InstrumentTypeDecidesNameAndModes) {
  struct Case {
    const char* type;
    const char* modes;
    const char* name;
    const char* supported;  // "1"/"0" for modes 1 to 5
    const char* needsWhite;
    const char* needsBlack;
  } cases[] = {
      {"EyeOnePro", "SingleReflectance;SingleEmission", "eye-one pro", "11011", "1", "0"},
      {"EyeOneMonitor", "SingleEmission", "eye-one monitor", "01000", "0", "1"},
      {"EyeOneDisplay", "SingleEmission", "eye-one display", "01000", "0", "1"},
      {"EyeOneDisplay", "SingleEmission;SingleAmbientLight", "eye-one display 2", "01010", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(c.type, c.modes);
    Zti1Device device;
    device.Open();
    EXPECT_EQ(zttest::InstrumentAnswer(device, "Name"), c.name);
    std::string supported;
    // Joins one digit per mode, in order: "11011" means that modes 1, 2, 4 and 5 are supported and
    // mode 3 is not.
    for (const char* mode : {"1", "2", "3", "4", "5"})
      supported += zttest::InstrumentAnswer(device, "SupportsMode", mode);
    EXPECT_EQ(supported, c.supported);
    EXPECT_EQ(zttest::InstrumentAnswer(device, "NeedsWhiteCalibration"), c.needsWhite);
    EXPECT_EQ(zttest::InstrumentAnswer(device, "NeedsBlackCalibration"), c.needsBlack);
  }
}

// No SetMode call is made here: opening alone moves a display from the initial reflectance mode to
// emission and sends the two screen options with it.
TEST_F(Zti1DeviceTest, DisplaysAreSetToEmissionAtOpening) {
  Attach("EyeOneDisplay", "SingleEmission;SingleAmbientLight");
  Zti1Device device;
  EXPECT_EQ(device.GetMode(), ZtMeasDevice::kSingleReflectance);
  device.Open();
  EXPECT_EQ(device.GetMode(), ZtMeasDevice::kEmission);
  EXPECT_EQ(mSdk.options["ScreenType"], "LCD");
  EXPECT_EQ(mSdk.options["PatchIntensity"], "Auto");
}

// The attached instrument can measure reflectance, so the "0" for mode 1 comes from the CRT class
// and not from the hardware; Zti1Device answers "1" for the same type.
TEST_F(Zti1DeviceTest, CRTModeSetsTheScreenTypeAndOnlyEmission) {
  AttachPro();
  Zti1CRTDevice device;
  device.Open();
  device.SetMode(ZtMeasDevice::kEmission);
  EXPECT_EQ(mSdk.options["ScreenType"], "CRT");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "CRT-Mode"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SupportsMode", "1"), "0");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SupportsMode", "2"), "1");
}

TEST_F(Zti1DeviceTest, ModeFailures) {
  AttachPro();
  Zti1Device device;
  device.Open();
  // Mode 3 is the gap in the pro's "11011".
  EXPECT_ZT_ERROR(device.SetMode(ZtMeasDevice::Modes(3)), ZtErr::IllegalMeasureMode);
  // The key is the option and its value together, so only the switch to ambient fails. The SDK's
  // code ends up in the error's name.
  mSdk.failingOptions["MeasurementMode=SingleAmbientLight"] = 12;
  const ZtError option = zttest::ErrorOf([&] { device.SetMode(ZtMeasDevice::kAmbient); });
  EXPECT_EQ(option.GetErr(), ZtErr::IllegalMeasureMode);
  EXPECT_STREQ(option.GetErrName(), "eye-one error=12");
  // A nonzero connection status changes the kind of error: a failing SetMode now reports a missing
  // device instead of an illegal mode, and Open does the same.
  mSdk.connected = 6;
  const ZtError missing = zttest::ErrorOf([&] { device.SetMode(ZtMeasDevice::kEmission); });
  EXPECT_EQ(missing.GetErr(), ZtErr::MeasDeviceNotFound);
  EXPECT_STREQ(missing.GetErrName(), "eye-one error=6");
  EXPECT_ZT_ERROR(device.Open(), ZtErr::MeasDeviceNotFound);
}

TEST_F(Zti1DeviceTest, EmissionCalibrationFirstCalibratesAmbientOnce) {
  AttachPro();
  Zti1Device device;
  device.Open();
  device.SetMode(ZtMeasDevice::kEmission);
  // Drops what Open and SetMode logged, so that the list below holds only the calls made by
  // WhiteCalibration.
  mSdk.log.clear();
  device.WhiteCalibration();
  // The order matters: the device leaves emission to calibrate ambient, then has to return and
  // send the screen options again before it calibrates emission.
  const std::vector<std::string> expected = {"MeasurementMode=SingleAmbientLight",
                                             "Calibrate:SingleAmbientLight",
                                             "MeasurementMode=SingleEmission",
                                             "ScreenType=LCD",
                                             "PatchIntensity=Auto",
                                             "Calibrate:SingleEmission"};
  EXPECT_EQ(mSdk.log, expected);
  EXPECT_EQ(zttest::ScopedSleep::Total(), 500u);
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Calibrated"), "1");
  mSdk.log.clear();
  // In emission mode on the pro, a black calibration sends nothing to the SDK.
  device.BlackCalibration();
  EXPECT_TRUE(mSdk.log.empty());
  // Calibration is tracked per mode. Ambient already counts as calibrated because the emission
  // calibration above included it.
  device.SetMode(ZtMeasDevice::kAmbient);
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Calibrated"), "1");
}

// A failed calibration leaves the mode uncalibrated and is tried again.
TEST_F(Zti1DeviceTest, FailedCalibrationIsNotCountedAndTriedAgain) {
  AttachPro();
  Zti1Device device;
  device.Open();
  device.SetMode(ZtMeasDevice::kSingleReflectance);
  // Holds the results of the coming calibrations in order; once they are used up, calibrations
  // succeed, as the third call below shows.
  mSdk.calibrationResults = {9};
  mSdk.options["LastError"] = "tile dirty";
  const ZtError error = zttest::ErrorOf([&] { device.WhiteCalibration(); });
  EXPECT_EQ(error.GetErr(), ZtErr::CalibrationFailed);
  EXPECT_STREQ(error.GetErrName(), "eye-one error=9, tile dirty");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Calibrated"), "0");
  // With this code the error's name is the bare number, although the test has not changed
  // LastError since the first failure.
  mSdk.calibrationResults = {41};
  const ZtError plain = zttest::ErrorOf([&] { device.WhiteCalibration(); });
  EXPECT_STREQ(plain.GetErrName(), "eye-one error=41");
  device.WhiteCalibration();
  // Two failed attempts and one good one: each reached the SDK.
  EXPECT_EQ(mSdk.Count("Calibrate:SingleReflectance"), 3);
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Calibrated"), "1");
}

// The ambient pre-calibration's result is not used: emission fails alone.
TEST_F(Zti1DeviceTest, FailedEmissionCalibrationKeepsTheAmbientOne) {
  Attach("EyeOneDisplay", "SingleEmission;SingleAmbientLight");
  Zti1Device device;
  device.Open();
  // The 5 goes to the ambient pre-calibration and the 7 to emission, the mode the display was
  // opened in.
  mSdk.calibrationResults = {5, 7};
  EXPECT_ZT_ERROR(device.WhiteCalibration(), ZtErr::CalibrationFailed);
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Calibrated"), "0");
  mSdk.log.clear();
  device.WhiteCalibration();
  // Ambient is not calibrated a second time, even though its only attempt returned 5, and so no
  // mode switch is logged either.
  EXPECT_EQ(mSdk.log, (std::vector<std::string>{"Calibrate:SingleEmission"}));
}

TEST_F(Zti1DeviceTest, NotCalibratedRecalibratesAndStillFails) {
  AttachPro();
  Zti1Device device;
  device.Open();
  device.SetMode(ZtMeasDevice::kSingleReflectance);
  device.WhiteCalibration();
  ZtVector data;
  device.Measure(data);
  device.GetData(data);
  ASSERT_EQ(data.GetDim(), 36);
  EXPECT_EQ(data.GetType(), ZtSpace::Remission);
  // Result 3 makes Measure calibrate again by itself, which raises the count from 1 to 2, and the
  // call still ends in an error.
  mSdk.triggerResults = {3};
  const ZtError error = zttest::ErrorOf([&] { device.Measure(data); });
  EXPECT_EQ(error.GetErr(), ZtErr::IllegalMeasurementData);
  EXPECT_STREQ(error.GetErrName(), "eye-one error=3");
  EXPECT_EQ(mSdk.Count("Calibrate:SingleReflectance"), 2);
  // Any other path would raise the count: with 17 the device reports the error without
  // calibrating, so it stays at 2.
  mSdk.triggerResults = {17};
  const ZtError other = zttest::ErrorOf([&] { device.Measure(data); });
  EXPECT_STREQ(other.GetErrName(), "eye-one error=17");
  EXPECT_EQ(mSdk.Count("Calibrate:SingleReflectance"), 2);
}

// The display's xyY against lcms2's conversion.
TEST_F(Zti1DeviceTest, DisplayReadingAgreesWithLcms) {
  Attach("EyeOneDisplay", "SingleEmission");
  Zti1Device device;
  device.Open();
  ZtVector data;
  device.Measure(data);
  device.GetData(data);
  // The simulator keeps x, y and Y in the same order as lcms2's struct, so the values go across
  // unscaled. No SetMode is needed, since opening puts a display into emission.
  const cmsCIExyY xyY{mSdk.xyY[0], mSdk.xyY[1], mSdk.xyY[2]};
  cmsCIEXYZ expected;
  cmsxyY2XYZ(&expected, &xyY);
  EXPECT_EQ(data.GetType(), ZtSpace::XYZ);
  EXPECT_NEAR(data[0], expected.X, 1e-9);
  EXPECT_NEAR(data[1], expected.Y, 1e-9);
  EXPECT_NEAR(data[2], expected.Z, 1e-9);
}

TEST_F(Zti1DeviceTest, ProEmissionIsASpectrumScaledToTheLuminance) {
  AttachPro();
  Zti1Device device;
  device.Open();
  device.SetMode(ZtMeasDevice::kEmission);
  ZtVector data;
  device.Measure(data);
  device.GetData(data);
  EXPECT_EQ(data.GetType(), ZtSpace::Emission);
  ASSERT_EQ(data.GetDim(), 36);
  // The device also asks for xyY, because the Y read there is what the spectrum is scaled to.
  EXPECT_EQ(mSdk.options["ColorSpaceDescription.Type"], "CIExyY");
  // The spectrum's luminance is the instrument's Y.
  EXPECT_NEAR(ZtSpectralConversion::Emission2XYZ(data, Observer2Deg())[1], mSdk.xyY[2], 1e-3);
}

TEST_F(Zti1DeviceTest, ScanHandsOutOneSpectrumPerCall) {
  AttachPro();
  mSdk.samples = 4;
  Zti1Device device;
  device.Open();
  device.SetMode(ZtMeasDevice::kScanReflectance);
  ZtVector empty;
  // One Measure call with an empty vector takes the whole scan of four samples; the loop then
  // fetches them one at a time.
  device.Measure(empty);
  EXPECT_EQ(mSdk.options["Recognition"], "yes");
  for (int i = 0; i < 4; ++i) {
    ZtVector data;
    device.GetData(data);
    ASSERT_EQ(data.GetDim(), 36);
    // Sample i starts at spectrumBase + i, so a skipped or repeated spectrum shows up in its first
    // value.
    EXPECT_FLOAT_EQ(static_cast<float>(data[0]), static_cast<float>(mSdk.spectrumBase + i));
  }
  ZtVector after;
  // Reading past the last sample raises no error: the vector comes back with dimension 0, and does
  // so again on the next call.
  device.GetData(after);
  EXPECT_EQ(after.GetDim(), 0);
  device.GetData(after);
  EXPECT_EQ(after.GetDim(), 0);
}

TEST_F(Zti1DeviceTest, ReferenceColoursFillTheScanColumns) {
  AttachPro();
  Zti1Device device;
  device.Open();
  device.SetMode(ZtMeasDevice::kScanReflectance);
  // In scan mode a filled vector passes in a reference colour, while an empty one starts a scan.
  ZtVector first(3, ZtSpace::Lab, 50.0, 1.0, 2.0);
  ZtVector second(3, ZtSpace::Lab, 60.0, 3.0, 4.0);
  device.Measure(first);
  device.Measure(second);
  // The references took the first two positions: a scan starts anew.
  ZtVector data;
  device.GetData(data);
  EXPECT_EQ(data.GetDim(), 0);
  // Set only now, so the one spectrum fetched below belongs to the scan that the empty vector
  // starts.
  mSdk.samples = 1;
  ZtVector empty;
  device.Measure(empty);
  device.GetData(data);
  EXPECT_EQ(data.GetDim(), 36);
}

TEST_F(Zti1DeviceTest, KeysFromOptions) {
  AttachPro();
  Zti1Device device;
  device.Open();
  struct Case {
    const char* filter;
    const char* answer;
  } filters[] = {{"2", "UV"}, {"1", "None"}, {"0", "Undefined"}};
  for (const Case& c : filters) {
    // Changed after Open, so the filter is read at each query and not remembered from opening.
    mSdk.options["PhysicalFilter"] = c.filter;
    EXPECT_EQ(zttest::InstrumentAnswer(device, "GetFilter"), c.answer);
  }
  mSdk.options["SerialNumber"] = "123456";
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SerialNumber"), "123456");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "RevisionVersion"), "");
  // Six characters need seven bytes with the terminator, so a buffer of six is refused.
  EXPECT_ZT_ERROR(zttest::InstrumentAnswer(device, "SerialNumber", nullptr, 6), ZtErr::BufferTooSmall);
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Button"), "0");
  mSdk.key = 1;
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Button"), "1");
}

TEST_F(Zti1DeviceTest, BufferChecks) {
  AttachPro();
  Zti1Device device;
  device.Open();
  // Each row gives key, input, buffer size and expected error. "Name" is refused at 49 bytes
  // although "eye-one pro" has only 11 characters, so a fixed minimum applies there and not the
  // text's length.
  zttest::ExpectReadWriteFailures(device, {
                                              {"Name", nullptr, 49, ZtErr::BufferTooSmall},
                                              {"Name", nullptr, 100, ZtErr::ArgErr, true},
                                              {"SupportsMode", "2", 4, ZtErr::BufferTooSmall},
                                              {"SupportsMode", nullptr, 100, ZtErr::ArgErr},
                                              {"CRT-Mode", nullptr, 1, ZtErr::BufferTooSmall},
                                              {"Calibrated", nullptr, 1, ZtErr::BufferTooSmall},
                                              {"Button", nullptr, 100, ZtErr::ArgErr, true},
                                              {"GetFilter", nullptr, 1, ZtErr::BufferTooSmall},
                                              {"NeedsWhiteCalibration", nullptr, 100, ZtErr::ArgErr, true},
                                              {nullptr, nullptr, 100, ZtErr::ArgErr},
                                          });
}

}  // namespace zti1device_test
