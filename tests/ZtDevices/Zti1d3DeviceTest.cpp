// The i1Display 3 over a simulated SDK.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "Zti1d3Device.h"
#include "support/ZtInstrumentTestKit.h"
#include "support/ZtTestKit.h"
#include "support/ZtVendorSDKSimulators.h"

namespace zti1d3device_test {

// Exercises the i1Display 3 device against a simulated SDK: opening, emission and ambient
// readings, the diffuser check, and the choice of display calibrations by name. Status codes set
// in the simulator steer each call into success or failure, and its counters show whether the SDK
// was reached at all. The connection flag and the support folder are static in the device class,
// so they outlive a device object; the fixture sets both before each test and clears the folder
// afterwards. Technology texts come from a file in that folder, which has to be written before the
// names are asked for.
class Zti1d3DeviceTest : public zttest::QuietTest {
 protected:
  // The members already exist when this body runs, so mFolder can supply the path. The trailing
  // slash is part of the setting: the SDK is expected to receive the folder with it.
  Zti1d3DeviceTest() {
    Zti1d3Device::mConnected = false;
    Zti1d3Device::SetSupportFolder(ZtString((mFolder.Path("support") + "/").c_str()));
  }
  // Runs before mFolder is destroyed. The empty string takes back the override, so that no later
  // test points at a temporary folder.
  ~Zti1d3DeviceTest() override { Zti1d3Device::SetSupportFolder(ZtString()); }

  // The file holds one "number,text" line per technology.
  void WriteTechnologies(const std::string& text) {
    mFolder.WriteFile("support/TechnologyStrings.txt", text);
  }

  zttest::TempFolder mFolder;
  zttest::Simulatedi1d3 mSdk;
};

// Nothing is opened here: mode, name and support queries work without a connection.
TEST_F(Zti1d3DeviceTest, ModesAreEmissionAndAmbient) {
  Zti1d3Device device;
  EXPECT_EQ(device.GetMode(), ZtMeasDevice::kEmission);
  EXPECT_ZT_ERROR(device.SetMode(ZtMeasDevice::kSingleReflectance), ZtErr::IllegalMeasureMode);
  device.SetMode(ZtMeasDevice::kAmbient);
  EXPECT_EQ(device.GetMode(), ZtMeasDevice::kAmbient);
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SupportsMode", "4"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SupportsMode", "2"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SupportsMode", "5"), "0");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "Name"), "eye-one display 3");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SupportsDeviceCalibrations"), "1");
}

TEST_F(Zti1d3DeviceTest, OpenTwiceOpensOnceAndFetchesTheListOnce) {
  Zti1d3Device device;
  device.Open();
  // The second Open finds the device connected and does not reach the SDK.
  device.Open();
  EXPECT_EQ(mSdk.opens, 1);
  EXPECT_TRUE(Zti1d3Device::mConnected);
  EXPECT_EQ(mSdk.supportPath, mFolder.Path("support") + "/");
  device.Close();
  EXPECT_FALSE(Zti1d3Device::mConnected);
  device.Open();
  EXPECT_EQ(mSdk.opens, 2);
  // The calibration list survives Close, so the second connection does not fetch it again.
  EXPECT_EQ(mSdk.listFetches, 1);
}

TEST_F(Zti1d3DeviceTest, OpenFailuresNameTheStatus) {
  mSdk.openStatus = 5;
  Zti1d3Device device;
  const ZtError error = zttest::ErrorOf([&] { device.Open(); });
  EXPECT_EQ(error.GetErr(), ZtErr::MeasDeviceNotFound);
  EXPECT_STREQ(error.GetErrName(), "eye-one display 3 error = 5");
  EXPECT_FALSE(Zti1d3Device::mConnected);

  // The same device is tried again, now failing one step later, at the list. The error kind
  // differs, and so does the spelling: "error = 5" for opening, "error=7" here.
  mSdk.openStatus = 0;
  mSdk.listStatus = 7;
  const ZtError list = zttest::ErrorOf([&] { device.Open(); });
  EXPECT_EQ(list.GetErr(), ZtErr::UnexpectedErr);
  EXPECT_STREQ(list.GetErrName(), "eye-one display 3 error=7");
}

TEST_F(Zti1d3DeviceTest, WithoutAnInstrumentOpenReportsNotFound) {
  mSdk.present = false;
  Zti1d3Device device;
  EXPECT_ZT_ERROR(device.Open(), ZtErr::MeasDeviceNotFound);
}

TEST_F(Zti1d3DeviceTest, EmissionReadingIsStoredAsXYZ) {
  mSdk.xyz[0] = 11.0;
  mSdk.xyz[1] = 12.0;
  mSdk.xyz[2] = 13.0;
  Zti1d3Device device;
  ZtVector data;
  // Measure is called without Open and still gets a reading. Fetching it into a second vector
  // shows that the device keeps the value itself.
  device.Measure(data);
  ZtVector last;
  device.GetData(last);
  EXPECT_EQ(last.GetType(), ZtSpace::XYZ);
  EXPECT_DOUBLE_EQ(last[0], 11.0);
  EXPECT_DOUBLE_EQ(last[2], 13.0);
}

// The ambient reading against lcms2's xyY to XYZ.
TEST_F(Zti1d3DeviceTest, AmbientReadingAgreesWithLcms) {
  // The simulator puts Y first, lcms2's struct puts it last.
  mSdk.Yxy[0] = 100.0;
  mSdk.Yxy[1] = 0.3127;
  mSdk.Yxy[2] = 0.3290;
  mSdk.diffuser = 1;
  Zti1d3Device device;
  device.SetMode(ZtMeasDevice::kAmbient);
  ZtVector data;
  device.Measure(data);
  device.GetData(data);
  // Converted with Y = 1 and scaled by 100 afterwards: X = 0.3127 / 0.3290 * 100 = 95.05 and Z =
  // (1 - 0.3127 - 0.3290) / 0.3290 * 100 = 108.9.
  const cmsCIExyY xyY{0.3127, 0.3290, 1.0};
  cmsCIEXYZ expected;
  cmsxyY2XYZ(&expected, &xyY);
  EXPECT_EQ(data.GetType(), ZtSpace::XYZ);
  EXPECT_NEAR(data[0], expected.X * 100, 1e-9);
  EXPECT_NEAR(data[1], expected.Y * 100, 1e-9);
  EXPECT_NEAR(data[2], expected.Z * 100, 1e-9);
  EXPECT_NEAR(data[0], 95.05, 0.01);
  EXPECT_NEAR(data[2], 108.9, 0.01);
}

TEST_F(Zti1d3DeviceTest, DiffuserInTheWrongPlaceMeasuresNothing) {
  // Position 1 means the diffuser is in front, which ambient needs and emission forbids; each row
  // pairs a mode with the wrong position.
  struct Case {
    ZtMeasDevice::Modes mode;
    unsigned char position;
    const char* text;
  } cases[] = {
      {ZtMeasDevice::kEmission, 1, "Please remove the diffuser for emmisive measurements."},
      {ZtMeasDevice::kAmbient, 0, "Please enable the diffuser for ambient light measurements."},
  };
  for (const Case& c : cases) {
    mSdk.diffuser = c.position;
    Zti1d3Device device;
    device.SetMode(c.mode);
    ZtVector data;
    const ZtError error = zttest::ErrorOf([&] { device.Measure(data); });
    EXPECT_EQ(error.GetErr(), 70u);
    EXPECT_STREQ(error.GetErrName(), c.text);
  }
  // The position is checked first, so neither refusal has triggered a measurement.
  EXPECT_EQ(mSdk.measurements, 0);
  // The position is still 0 from the last row, which suits the new device's emission mode; only
  // the failing status query can cause this error.
  mSdk.diffuserStatus = 4;
  Zti1d3Device device;
  const ZtError unreadable = zttest::ErrorOf([&] {
    ZtVector data;
    device.Measure(data);
  });
  EXPECT_EQ(unreadable.GetErr(), ZtErr::IOErr);
  EXPECT_STREQ(unreadable.GetErrName(), "eye-one display 3 error=4");
}

TEST_F(Zti1d3DeviceTest, FailedMeasurementKeepsTheLastValue) {
  mSdk.xyz[1] = 50.0;
  Zti1d3Device device;
  ZtVector data;
  device.Measure(data);
  mSdk.measureStatus = 9;
  // Differs from the stored 50, so a failed reading that overwrote the last value would be
  // noticed.
  mSdk.xyz[1] = 70.0;
  const ZtError error = zttest::ErrorOf([&] { device.Measure(data); });
  EXPECT_EQ(error.GetErr(), ZtErr::IllegalMeasurementData);
  EXPECT_STREQ(error.GetErrName(), "eye-one display 3 error=9");
  device.GetData(data);
  EXPECT_DOUBLE_EQ(data[1], 50.0);
}

TEST_F(Zti1d3DeviceTest, CalibrationNamesTakeTechnologyTexts) {
  // The first line ends in CR LF, and the CR must not show up in the name.
  WriteTechnologies("12,LED backlit LCD\r\n13,\n14,Wide gamut CCFL\n");
  // Each entry is a kind, its own name and a technology number. Kind 3 takes the file's text for
  // its number, while "Factory", of kind 1, keeps its name although 12 has a text.
  mSdk.entries = {{3, "Generic", 14}, {1, "Factory", 12}, {3, "Technology 12", 12}};
  // Counts from 0, so the third entry is current and its name is the text for 12.
  mSdk.current = 2;
  Zti1d3Device device;
  device.Open();
  EXPECT_EQ(zttest::InstrumentAnswer(device, "GetDeviceCalibrationNames"),
            "Wide gamut CCFL\tFactory\tLED backlit LCD");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "GetDeviceCalibration"), "LED backlit LCD");
  EXPECT_EQ(zttest::InstrumentAnswer(device, "GetDeviceCalibrationName"), "LED backlit LCD");
  device.ReadWrite("SetDeviceCalibration", "Factory", nullptr, 0);
  EXPECT_EQ(mSdk.current, 1);
  // An unknown name is ignored without an error, and the selection stays as it was.
  device.ReadWrite("SetDeviceCalibration", "No such display", nullptr, 0);
  // With "Factory" current, the next check offers 7 bytes for 7 characters and leaves no room for
  // the terminator.
  EXPECT_EQ(mSdk.current, 1);
  // The names' own length decides: a buffer one byte short is too small.
  EXPECT_ZT_ERROR(zttest::InstrumentAnswer(device, "GetDeviceCalibration", nullptr, 7),
                  ZtErr::BufferTooSmall);
  // The three names and two tabs come to 39 characters.
  EXPECT_ZT_ERROR(zttest::InstrumentAnswer(device, "GetDeviceCalibrationNames", nullptr, 20),
                  ZtErr::BufferTooSmall);
}

TEST_F(Zti1d3DeviceTest, WithoutTheFileEntriesKeepTheirOwnNames) {
  mSdk.entries = {{3, "Generic", 14}, {3, "Phosphor", 99}};
  Zti1d3Device device;
  device.Open();
  EXPECT_EQ(zttest::InstrumentAnswer(device, "GetDeviceCalibrationNames"), "Generic\tPhosphor");
  char text[8] = "keep";
  // When no text is found, the result is false and the caller's buffer keeps its content.
  EXPECT_FALSE(device.GetTechnologyString(14, text, sizeof(text)));
  EXPECT_STREQ(text, "keep");
}

// A long technology text is cut to the buffer it is copied into.
TEST_F(Zti1d3DeviceTest, TechnologyTextsAreCutToTheBuffer) {
  WriteTechnologies("5," + std::string(500, 'A') + "\n");
  Zti1d3Device device;
  char text[8];
  std::memset(text, 'z', sizeof(text));
  // The size passed is 6 although the array has 8 bytes: five characters and the terminator fit,
  // and the untouched 'z' at index 6 shows that nothing was written past the limit.
  ASSERT_TRUE(device.GetTechnologyString(5, text, 6));
  EXPECT_STREQ(text, "AAAAA");
  EXPECT_EQ(text[6], 'z');
  EXPECT_FALSE(device.GetTechnologyString(5, nullptr, 6));
}

// The support files are looked for beside the plug-in, not in the working
// folder.
TEST_F(Zti1d3DeviceTest, SupportFolderIsBesideTheCodeNotTheWorkingFolder) {
  // Removes the fixture's override, so that SupportFolder has to work out the path itself.
  Zti1d3Device::SetSupportFolder(ZtString());
  const std::string folder = Zti1d3Device::SupportFolder().c_str();
  EXPECT_EQ(folder.find("./"), std::string::npos);
  EXPECT_EQ(folder.front(), '/');
  EXPECT_NE(folder.find("/i1d3 Support Files/"), std::string::npos);
}

TEST_F(Zti1d3DeviceTest, CalibrationCommandsFail) {
  mSdk.entries = {{1, "Factory", 0}};
  Zti1d3Device device;
  // No device open: out untouched.
  EXPECT_EQ(zttest::InstrumentAnswer(device, "GetDeviceCalibration"), "untouched");
  device.Open();
  mSdk.getStatus = 3;
  EXPECT_ZT_ERROR(zttest::InstrumentAnswer(device, "GetDeviceCalibration"), ZtErr::UnexpectedErr);
  // Cleared so that the next failure comes from the missing current entry and not from the status.
  mSdk.getStatus = 0;
  EXPECT_ZT_ERROR(zttest::InstrumentAnswer(device, "GetDeviceCalibration"),
                  ZtErr::UnexpectedErr);  // no current entry
  // "Factory" is a known name, so the call reaches the SDK and its status becomes an error, unlike
  // an unknown name, which is ignored.
  mSdk.setStatus = 4;
  EXPECT_ZT_ERROR(device.ReadWrite("SetDeviceCalibration", "Factory", nullptr, 0), ZtErr::UnexpectedErr);
}

TEST_F(Zti1d3DeviceTest, SerialNumberNeedsTwentyTwoBytes) {
  Zti1d3Device device;
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SerialNumber", nullptr, 22), "untouched");
  device.Open();
  // The number has 21 characters, so 22 bytes are just enough and 21 are refused.
  EXPECT_EQ(zttest::InstrumentAnswer(device, "SerialNumber", nullptr, 22), "I1D3-0000012345678901");
  EXPECT_ZT_ERROR(zttest::InstrumentAnswer(device, "SerialNumber", nullptr, 21), ZtErr::BufferTooSmall);
}

TEST_F(Zti1d3DeviceTest, BufferChecks) {
  Zti1d3Device device;
  // This test does not call Open, so the arguments are checked even without a connection.
  // "SupportsDeviceCalibrations" reports a short buffer as ArgErr, where "Name" and "SupportsMode"
  // use BufferTooSmall.
  zttest::ExpectReadWriteFailures(device,
                                  {
                                      {"Name", nullptr, 100, ZtErr::ArgErr, true},
                                      {"Name", nullptr, 49, ZtErr::BufferTooSmall},
                                      {"SupportsMode", "2", 1, ZtErr::BufferTooSmall},
                                      {"SupportsMode", nullptr, 100, ZtErr::ArgErr},
                                      {"SupportsMode", "2", 100, ZtErr::ArgErr, true},
                                      {"SerialNumber", nullptr, 100, ZtErr::ArgErr, true},
                                      {"SupportsDeviceCalibrations", nullptr, 1, ZtErr::ArgErr},
                                      {"GetDeviceCalibration", nullptr, 100, ZtErr::ArgErr, true},
                                      {"GetDeviceCalibrationNames", nullptr, 100, ZtErr::ArgErr, true},
                                      {nullptr, nullptr, 100, ZtErr::ArgErr, true},
                                  });
}

}  // namespace zti1d3device_test
