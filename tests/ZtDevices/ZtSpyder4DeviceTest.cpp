// The Spyder 4 over a simulated vendor library (support/ZtSpyderSimulators.h).
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "ZtSpyder4Device.h"
#include "support/ZtInstrumentTestKit.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtSpyderSimulators.h"
#include "support/ZtTestKit.h"

namespace ztspyder4device_test {

using Log = std::vector<std::string>;

// Puts the smallest component in X and leaves the others at 100, so that the argument alone
// decides the emission time.
ZtVector Expected(double smallest) {
  return ZtVector(3, ZtSpace::XYZ, smallest, 100.0, 100.0);
}

// Runs the device against a simulated library that writes down each call with its arguments.
// Entries in results are answers used up one by one, 0 being a failure; once they run out, the
// call succeeds again. ScopedSleep records the waits, so timing is checked without spending it.
// The simulation is declared before the device and therefore outlives it.
class ZtSpyder4DeviceTest : public zttest::QuietTest {
 protected:
  zttest::SimulatedSpyder4 mSim;
  zttest::ScopedSleep mSleep;
  ZtSpyder4Device mDevice;
};

TEST_F(ZtSpyder4DeviceTest, OpenSendsTheLEDAndAppliesTheCalibration) {
  mDevice.Open();
  mDevice.Open();
  // The second Open adds nothing. The library counts calibrations from 1, so the 2 is the device's
  // default selection 1.
  EXPECT_EQ(mSim.log, (Log{"DC_Startup 1024", "DC_SetLED 0 0", "DC_UseCalibration 2"}));
  mSim.log.clear();
  mDevice.BlackCalibration();
  EXPECT_TRUE(mSim.log.empty());
  mDevice.Close();
  mDevice.Close();
  // The LED is switched off before the shutdown, while the library can still be reached, and the
  // second Close sends nothing.
  EXPECT_EQ(mSim.log, (Log{"DC_SetLED 0 0", "DC_Shutdown"}));
}

TEST_F(ZtSpyder4DeviceTest, OpeningFailures) {
  mSim.results["DC_Startup"] = {0};
  EXPECT_ZT_ERROR(mDevice.Open(), ZtErr::MeasDeviceNotFound);
  mDevice.Close();
  // A failed startup leaves the device closed, so there is nothing to shut down.
  EXPECT_EQ(mSim.Count("DC_Shutdown"), 0);
  mSim.results["DC_UseCalibration"] = {0};
  EXPECT_ZT_ERROR(mDevice.Open(), ZtErr::CalibrationFailed);
  // Applied at the next chance.
  ZtVector expected = Expected(50);
  mDevice.Measure(expected);
  // One call is the failed one in Open, the other comes from Measure. The device stays open after
  // the failure and keeps the selection pending, so no second Open is needed.
  EXPECT_EQ(mSim.Count("DC_UseCalibration 2"), 2);
}

// A selection is stored while closed and applied (numbered from 1) at the
// next opening; 7 has no name; other values are refused.
TEST_F(ZtSpyder4DeviceTest, DeviceCalibrations) {
  mDevice.ReadWrite("SetDeviceCalibration", "4", nullptr, 0);
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "GetDeviceCalibration"), "4");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "GetDeviceCalibrationName"), "DC_NG_WLED");
  EXPECT_TRUE(mSim.log.empty());
  mDevice.Open();
  EXPECT_EQ(mSim.log.back(), "DC_UseCalibration 5");
  mDevice.ReadWrite("SetDeviceCalibration", "0", nullptr, 0);
  // While the device is open a selection goes out at once instead of waiting for the next opening.
  EXPECT_EQ(mSim.log.back(), "DC_UseCalibration 1");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "GetDeviceCalibrationName"), "DC_TOKYOBLUE");
  mDevice.ReadWrite("SetDeviceCalibration", "7", nullptr, 0);
  EXPECT_EQ(mSim.log.back(), "DC_UseCalibration 8");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "GetDeviceCalibration"), "7");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "GetDeviceCalibrationName"), "");
  // 8 and -1 lie outside 0 to 7, "x" and the empty text hold no number, and "3x" has something
  // behind its number.
  for (const char* bad : {"8", "-1", "x", "", "3x"}) {
    SCOPED_TRACE(bad);
    EXPECT_ZT_ERROR(mDevice.ReadWrite("SetDeviceCalibration", bad, nullptr, 0), ZtErr::ArgErr);
  }
  EXPECT_ZT_ERROR(mDevice.ReadWrite("SetDeviceCalibration", nullptr, nullptr, 0), ZtErr::ArgErr);
  // Refused values leave the earlier selection in place.
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "GetDeviceCalibration"), "7");
  mSim.results["DC_UseCalibration"] = {0};
  // 2 is a valid selection, so a refusal by the library is told apart from a bad argument by its
  // error.
  EXPECT_ZT_ERROR(mDevice.ReadWrite("SetDeviceCalibration", "2", nullptr, 0), ZtErr::CalibrationFailed);
  const std::string names =
      "DC_TOKYOBLUE\tDC_STANDARD\tDC_NG_CCFL\tDC_WG_CCFL\tDC_NG_WLED\tDC_WG_RGBLED\tDC_NG_CCFL2";
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "GetDeviceCalibrationNames"), names);
  // A text that does not fit with its terminator: nothing written.
  char out[100] = "untouched";
  // The names take 82 characters including the six tabs, so 83 bytes are needed and 82 are one too
  // few.
  EXPECT_ZT_ERROR(mDevice.ReadWrite("GetDeviceCalibrationNames", nullptr, out, long(names.size())),
                  ZtErr::BufferTooSmall);
  EXPECT_STREQ(out, "untouched");
}

TEST_F(ZtSpyder4DeviceTest, LEDSwitchAndValue) {
  struct Case {
    const char* in;
    const char* sent;
  };
  mDevice.Open();
  // The first number sent depends on both inputs: switched on with value 0 sends 2, on with
  // another value sends 1, and otherwise 0. A switch text that is not a number, such as "on",
  // counts as off, and the value is still passed along.
  for (const Case& c : {Case{"1\t0", "DC_SetLED 2 0"}, Case{"1\t500", "DC_SetLED 1 500"},
                        Case{"0\t500", "DC_SetLED 0 500"}, Case{"on\t500", "DC_SetLED 0 500"}}) {
    SCOPED_TRACE(c.in);
    mDevice.ReadWrite("SetLED", c.in, nullptr, 0);
    EXPECT_EQ(mSim.log.back(), c.sent);
  }
  // The value missing, not a number, and too large.
  for (const char* bad : {"1", "1\tx", "1\t70000"}) {
    SCOPED_TRACE(bad);
    EXPECT_ZT_ERROR(mDevice.ReadWrite("SetLED", bad, nullptr, 0), ZtErr::ArgErr);
  }
  EXPECT_ZT_ERROR(mDevice.ReadWrite("SetLED", nullptr, nullptr, 0), ZtErr::ArgErr);
  // Stored while closed and sent at the next opening.
  mDevice.ReadWrite("SetLED", "1\t7", nullptr, 0);
  mDevice.Close();
  mSim.log.clear();
  mDevice.ReadWrite("SetLED", "1\t9", nullptr, 0);
  EXPECT_TRUE(mSim.log.empty());
  mDevice.Open();
  // Entry 0 is the startup, so the LED is the second call. The 9 set while closed has replaced the
  // 7 sent before.
  EXPECT_EQ(mSim.log[1], "DC_SetLED 1 9");
}

// Factor 5 − m/2 limited to 1 .. 3 of 60; a reading with an empty component
// is taken once more after a second, not for a black colour.
TEST_F(ZtSpyder4DeviceTest, EmissionTimesAndRepeats) {
  mDevice.Open();
  struct Case {
    double smallest;
    int readings;
    Log calls;
    std::vector<unsigned long> waits;
    double X;
  };
  // Worked through: 8 gives 5 - 4 = 1, so 60; 5 gives 2.5, so 150; 0 gives 5, limited to 3, so
  // 180; 50 gives -20, raised to 1, so 60. The expected colours 0 and 0.1 both count as black, so
  // their empty X is kept without a wait or a second reading.
  const std::vector<Case> cases = {
      {8, 1, {"DC_GetXYZ 60"}, {}, 10},   {0, 1, {"DC_GetXYZ 180"}, {}, 0},
      {5, 1, {"DC_GetXYZ 150"}, {}, 10},  {50, 2, {"DC_GetXYZ 60", "DC_GetXYZ 60"}, {1000}, 10},
      {0.1, 1, {"DC_GetXYZ 180"}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smallest);
    mSim.log.clear();
    zttest::ScopedSleep::Clear();
    // The first reading has no X where a repeat is expected or black is read.
    if (c.readings == 2 || c.X == 0) mSim.readings = {{0, 20000, 40000}};
    ZtVector expected = Expected(c.smallest);
    mDevice.Measure(expected);
    EXPECT_EQ(mSim.log, c.calls);
    EXPECT_EQ(zttest::ScopedSleep::Log(), c.waits);
    ZtVector reading;
    mDevice.GetData(reading);
    EXPECT_DOUBLE_EQ(reading[0], c.X);
    // Raw readings are in thousandths: 20000 becomes 20.
    EXPECT_DOUBLE_EQ(reading[1], 20);
    // An unused reading would otherwise be taken by the next case.
    mSim.readings.clear();
  }
  ZtVector expected = Expected(50);
  mSim.results["DC_GetXYZ"] = {0};
  EXPECT_ZT_ERROR(mDevice.Measure(expected), ZtErr::MeasureCommunicationError);
  mSim.readings = {{0, 0, 0}};
  // The first reading succeeds but is empty, which forces the repeat, and the repeat is what
  // fails.
  mSim.results["DC_GetXYZ"] = {1, 0};
  EXPECT_ZT_ERROR(mDevice.Measure(expected), ZtErr::MeasureCommunicationError);
}

TEST_F(ZtSpyder4DeviceTest, AmbientLightAndItsFailures) {
  mDevice.Open();
  mDevice.SetMode(ZtMeasDevice::kAmbient);
  // The refused mode must not replace the ambient one, which the measurement below still uses.
  EXPECT_ZT_ERROR(mDevice.SetMode(ZtMeasDevice::kScanReflectance), ZtErr::IllegalMeasureMode);
  mSim.lux = 321;
  mSim.log.clear();
  // An ambient measurement needs no expected colour, so an empty vector will do.
  ZtVector none;
  mDevice.Measure(none);
  // The register is set to 3 for the reading and put back to 0 afterwards.
  EXPECT_EQ(mSim.log, (Log{"DC_WriteAmbientLightControlRegVal 3", "DC_ReadAmbientLightLevel",
                           "DC_WriteAmbientLightControlRegVal 0"}));
  EXPECT_EQ(zttest::ScopedSleep::Log(), std::vector<unsigned long>{1000});
  ZtVector reading;
  mDevice.GetData(reading);
  EXPECT_EQ(reading.GetType(), ZtSpace::XYZ);
  EXPECT_DOUBLE_EQ(reading[0], 0);
  // The light level is returned as Y, with X and Z at 0.
  EXPECT_DOUBLE_EQ(reading[1], 321);
  EXPECT_DOUBLE_EQ(reading[2], 0);
  mSim.detailedError = 0xABCD;
  mSim.sysErr = 7;
  for (const char* step : {"DC_WriteAmbientLightControlRegVal 3", "DC_ReadAmbientLightLevel",
                           "DC_WriteAmbientLightControlRegVal 0"}) {
    SCOPED_TRACE(step);
    // The key includes the argument, so the two writes to the same register can be made to fail
    // separately. Each failure is used up by its own round, which lets the next round get as far
    // as the next step.
    mSim.results[step] = {0};
    const ZtError e = zttest::ErrorOf([&] { mDevice.Measure(none); });
    EXPECT_EQ(e.GetErr(), ZtErr::MeasureCommunicationError);
    // The detailed error is printed with eight hexadecimal digits, the system error in decimal.
    EXPECT_NE(std::string(e.what()).find("err 0x0000ABCD, sysErr 7"), std::string::npos) << e.what();
  }
}

TEST_F(ZtSpyder4DeviceTest, Answers) {
  mDevice.Open();
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Name"), "Spyder 4");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SupportsMode", "4"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SupportsMode", "1"), "0");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "NeedsBlackCalibration"), "0");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SupportsDeviceCalibrations"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SerialNumber"), "S4-0042");
  // Some answers ask for more room than their text takes: "Spyder 4" would fit into 9 bytes, yet
  // 49 are refused, and so are 4 bytes for the one digit of SupportsMode. The serial number goes
  // by its length: seven characters and the terminator need 8 bytes, so 7 fail.
  zttest::ExpectReadWriteFailures(mDevice,
                                  {
                                      {nullptr, nullptr, 100, ZtErr::ArgErr},
                                      {"Name", nullptr, 49, ZtErr::BufferTooSmall},
                                      {"Name", nullptr, 100, ZtErr::ArgErr, true},
                                      {"SupportsMode", "4", 4, ZtErr::BufferTooSmall},
                                      {"SupportsMode", nullptr, 100, ZtErr::ArgErr},
                                      {"SupportsDeviceCalibrations", nullptr, 1, ZtErr::ArgErr},
                                      {"SupportsDeviceCalibrations", nullptr, 100, ZtErr::ArgErr, true},
                                      {"GetDeviceCalibration", nullptr, 100, ZtErr::ArgErr, true},
                                      {"GetDeviceCalibrationName", nullptr, 5, ZtErr::BufferTooSmall},
                                      {"GetDeviceCalibrationNames", nullptr, 100, ZtErr::ArgErr, true},
                                      {"SerialNumber", nullptr, 7, ZtErr::BufferTooSmall},
                                      {"SerialNumber", nullptr, 100, ZtErr::ArgErr, true},
                                  });
}

}  // namespace ztspyder4device_test
