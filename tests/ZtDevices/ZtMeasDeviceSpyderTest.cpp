// The Spyder 2 over a simulated vendor library (support/ZtSpyderSimulators.h).
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "ZtMeasDeviceSpyder.h"
#include "support/ZtInstrumentTestKit.h"
#include "support/ZtSpyderSimulators.h"
#include "support/ZtTestKit.h"

namespace ztmeasdevicespyder_test {

// The two fixed components are 100, so for arguments up to 100 the argument is the smallest
// component, and it alone decides how long a measurement takes.
ZtVector Expected(double smallest) {
  return ZtVector(3, ZtSpace::XYZ, smallest, 100.0, 100.0);
}

class ZtMeasDeviceSpyderTest : public zttest::QuietTest {
 protected:
  // Type 1 takes the CRT factory, any other value the LCD one. The caller owns the device and
  // hands it to ZtMeasDevice::Delete.
  static ZtMeasDeviceSpyder* Make(int displayType) {
    return static_cast<ZtMeasDeviceSpyder*>(static_cast<ZtMeasDevice*>(
        displayType == 1 ? ZtMeasDeviceSpyder::NewCRT(0) : ZtMeasDeviceSpyder::NewLCD(0)));
  }
  // Records the vendor calls in log and takes return values from results, one queue for each
  // function name. When a queue is used up, calls succeed again. As a fixture member it outlives
  // the devices that the tests declare locally.
  zttest::SimulatedSpyder2 mSim;
};

TEST_F(ZtMeasDeviceSpyderTest, OpenTriesOnceMoreThenFailsWithACodeThatIsNotSuccess) {
  ZtMeasDeviceSpyder device(2);
  // One queued 0 makes the first CV_Startup fail. The second try finds the queue empty and
  // succeeds, so a single Open leaves two entries in the log.
  mSim.results["CV_Startup"] = {0};
  device.Open();
  // Opening an open device must not reach the library: the log still holds the two startups of the
  // first call. The repeated Close below likewise adds no second shutdown.
  device.Open();
  EXPECT_EQ(mSim.log, (std::vector<std::string>{"CV_Startup", "CV_Startup"}));
  device.Close();
  device.Close();
  EXPECT_EQ(mSim.Count("CV_Shutdown"), 1);

  mSim.log.clear();
  // Now both tries fail. The result 0 cannot serve as the error code, since it would read as
  // success, so MeasDeviceNotFound stands in for it and the raw value appears only in the text.
  // The library is shut down even though no startup succeeded.
  mSim.results["CV_Startup"] = {0, 0};
  const ZtError failed = zttest::ErrorOf([&] { device.Open(); });
  EXPECT_EQ(failed.GetErr(), ZtErr::MeasDeviceNotFound);
  EXPECT_NE(std::string(failed.what()).find("rVal 0"), std::string::npos) << failed.what();
  EXPECT_EQ(mSim.log, (std::vector<std::string>{"CV_Startup", "CV_Startup", "CV_Shutdown"}));
  // Another failing result is the error's code.
  mSim.results["CV_Startup"] = {4, 12};
  // The first try returns 4 and the second 12; the error carries the result of the last try.
  const ZtError other = zttest::ErrorOf([&] { device.Open(); });
  EXPECT_EQ(other.GetErr(), 12u);
  EXPECT_NE(std::string(other.what()).find("rVal"), std::string::npos);
  // The queue is empty, so this Open succeeds. The two shutdowns counted since the log was cleared
  // come from the two failed calls to Open.
  device.Open();
  EXPECT_EQ(mSim.Count("CV_Shutdown"), 2);
}

// The period is the refresh rate in whole hertz, limited to 60 .. 120; the
// display type picks the calibration.
TEST_F(ZtMeasDeviceSpyderTest, RefreshRateGivesTheMeasuringPeriod) {
  struct Case {
    float rate;
    int result;
    int displayType;
    const char* measure;
  };
  // The simulated rate is in thousandths of a hertz: 75000 gives 75, 50000 gives 50 and is raised
  // to 60, 144000 is cut to 120, and 120999 also ends at 120. In the last row the query itself
  // fails, so its 85000 is ignored and the period is 60.
  for (const Case& c : {Case{75000, 1, 2, "CV_GetXYZ 75"}, Case{50000, 1, 2, "CV_GetXYZ 60"},
                        Case{144000, 1, 1, "CV_GetXYZ 120"}, Case{120999, 1, 1, "CV_GetXYZ 120"},
                        Case{85000, 0, 2, "CV_GetXYZ 60"}}) {
    SCOPED_TRACE(c.measure);
    mSim.log.clear();
    mSim.refreshRate = c.rate;
    mSim.results["CV_GetRefreshRate"] = {c.result};
    ZtMeasDeviceSpyder device(c.displayType);
    device.BlackCalibration();
    // With 50 as the smallest component the factor is 5 − 25 = −20, limited to 1, so the logged
    // time is the bare period. The log covers BlackCalibration and Measure together: one rate
    // query, one choice of calibration, one reading.
    ZtVector expected = Expected(50);
    device.Measure(expected);
    EXPECT_EQ(mSim.log,
              (std::vector<std::string>{"CV_GetRefreshRate",
                                        "CV_UseCalibration " + std::to_string(c.displayType), c.measure}));
  }
}

// Factor 5 − m/2 limited to 1 .. 5 of the period (here 60), m the expected
// colour's smallest component; no colour measures longest. The period the
// first measurement fixes is kept.
TEST_F(ZtMeasDeviceSpyderTest, DarkColoursMeasureLonger) {
  ZtMeasDeviceSpyder device(2);
  struct Case {
    double smallest;
    int time;
  };
  // For 0 the time is 5 × 60 = 300, for 1 it is 4.5 × 60 = 270, for 7 it is 1.5 × 60 = 90. At 8
  // the factor reaches its lower limit of 1, and for 40 it would be −15 without that limit.
  for (const Case& c : {Case{0, 300}, Case{1, 270}, Case{7, 90}, Case{8, 60}, Case{40, 60}}) {
    SCOPED_TRACE(c.smallest);
    ZtVector expected = Expected(c.smallest);
    device.Measure(expected);
    EXPECT_EQ(mSim.log.back(), "CV_GetXYZ " + std::to_string(c.time));
    // From the second round on the simulator would report 100 Hz. If the device asked again, the
    // colour with 1 would take 450 instead of 270.
    mSim.refreshRate = 100000;
  }
  ZtVector none;
  device.Measure(none);
  EXPECT_EQ(mSim.log.back(), "CV_GetXYZ 300");
  EXPECT_EQ(mSim.Count("CV_GetRefreshRate"), 1);
}

TEST_F(ZtMeasDeviceSpyderTest, ReadingsInThousandthsAndFailures) {
  ZtMeasDeviceSpyder device(2);
  // Raw readings are whole thousandths: 20000 becomes 20 and 1500 becomes 1.5. The −5 would be
  // −0.005 and is raised to 0, so no negative XYZ value reaches the caller.
  mSim.readings = {{-5, 20000, 1500}};
  ZtVector expected = Expected(50);
  device.Measure(expected);
  ZtVector reading;
  device.GetData(reading);
  EXPECT_EQ(reading.GetType(), ZtSpace::XYZ);
  EXPECT_DOUBLE_EQ(reading[0], 0);
  EXPECT_DOUBLE_EQ(reading[1], 20);
  EXPECT_DOUBLE_EQ(reading[2], 1.5);
  // Each Measure uses up one result, so a failed reading is not tried again as a startup is. The 0
  // becomes MeasureCommunicationError because it cannot be an error code; the 9 is passed on as it
  // is.
  mSim.results["CV_GetXYZ"] = {0, 9};
  const ZtError failed = zttest::ErrorOf([&] { device.Measure(expected); });
  EXPECT_EQ(failed.GetErr(), ZtErr::MeasureCommunicationError);
  EXPECT_NE(std::string(failed.what()).find("rVal 0"), std::string::npos) << failed.what();
  EXPECT_ZT_ERROR(device.Measure(expected), 9);
}

TEST_F(ZtMeasDeviceSpyderTest, NamesModesAndAnswers) {
  ZtMeasDevice* crt = Make(1);
  ZtMeasDevice* lcd = Make(2);
  EXPECT_EQ(zttest::InstrumentAnswer(*crt, "Name"), "Spyder 2 CRT");
  EXPECT_EQ(zttest::InstrumentAnswer(*lcd, "Name"), "Spyder 2 LCD");
  EXPECT_EQ(zttest::InstrumentAnswer(*lcd, "SupportsMode", "2"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(*lcd, "SupportsMode", "4"), "0");
  EXPECT_EQ(zttest::InstrumentAnswer(*lcd, "NeedsBlackCalibration"), "1");
  EXPECT_EQ(lcd->GetPort(), 1);
  EXPECT_EQ(lcd->GetMode(), ZtMeasDevice::kEmission);
  lcd->SetMode(ZtMeasDevice::kEmission);
  // Setting the mode the device already has is accepted above, while another mode is refused and
  // not silently ignored.
  EXPECT_ZT_ERROR(lcd->SetMode(ZtMeasDevice::kAmbient), ZtErr::UndefProc);
  // The size limits are not the length of the answer: "Spyder 2 LCD" has 12 characters, yet 49
  // bytes are refused, and "SupportsMode" refuses 4 bytes for a one-digit answer.
  zttest::ExpectReadWriteFailures(*lcd, {
                                            {nullptr, nullptr, 100, ZtErr::ArgErr},
                                            {"Name", nullptr, 49, ZtErr::BufferTooSmall},
                                            {"Name", nullptr, 100, ZtErr::ArgErr, true},
                                            {"SupportsMode", "2", 4, ZtErr::BufferTooSmall},
                                            {"SupportsMode", nullptr, 100, ZtErr::ArgErr},
                                            {"SupportsMode", "2", 100, ZtErr::ArgErr, true},
                                            {"NeedsBlackCalibration", nullptr, 100, ZtErr::ArgErr, true},
                                            {"NeedsBlackCalibration", nullptr, 1, ZtErr::BufferTooSmall},
                                        });
  ZtMeasDevice::Delete(crt);
  // The CRT device was deleted without having been opened and must not shut the library down.
  // Deleting the open LCD device closes it first, which gives the single shutdown counted below.
  lcd->Open();
  ZtMeasDevice::Delete(lcd);
  EXPECT_EQ(mSim.Count("CV_Shutdown"), 1);
}

}  // namespace ztmeasdevicespyder_test
