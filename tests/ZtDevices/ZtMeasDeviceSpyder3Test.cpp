// The Spyder 3 class over its driver and a simulated Spyder 3 on the USB
// stand-in (support/ZtSpyder3Responder.h); the one-second waits run on
// ScopedSleep.
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "ZtMeasDeviceSpyder3.h"
#include "support/ZtInstrumentTestKit.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtSpyder3Responder.h"
#include "support/ZtTestKit.h"

namespace ztmeasdevicespyder3_test {

// X is the component under test. With Y and Z at 100 it stays the smallest for the values used
// here, and the smallest decides measuring time and repetition.
ZtVector Expected(double smallest) {
  return ZtVector(3, ZtSpace::XYZ, smallest, 100.0, 100.0);
}

class ZtMeasDeviceSpyder3Test : public zttest::QuietTest {
 protected:
  // The simulated instrument is attached before any test opens the device, and reads XYZ 10, 20,
  // 40 unless a test sets other frequencies.
  ZtMeasDeviceSpyder3Test() : mPeer(zttest::AttachSpyder3(mUSB.standIn)) { mPeer->SetXYZ(10, 20, 40); }
  std::string TextOf(const ZtError& e) { return e.what(); }

  ZtUSBScopedStandIn mUSB;
  std::shared_ptr<zttest::Spyder3Peer> mPeer;
  zttest::ScopedSleep mSleep;
  ZtMeasDeviceSpyder3 mDevice;
};

TEST_F(ZtMeasDeviceSpyder3Test, MeasuresThroughTheDriver) {
  mDevice.Open();
  // A second Open must be harmless: it adds no measurement, and the single Close below still
  // closes the device.
  mDevice.Open();
  ZtVector expected = Expected(50);
  mDevice.Measure(expected);
  ZtVector reading;
  mDevice.GetData(reading);
  EXPECT_EQ(reading.GetType(), ZtSpace::XYZ);
  EXPECT_NEAR(reading[0], 10, 0.002);
  EXPECT_NEAR(reading[1], 20, 0.002);
  EXPECT_NEAR(reading[2], 40, 0.002);
  // The 500 belongs to Open and appears once despite the two calls. The colour takes one second,
  // as 5 − 50/2 is raised to the lower limit of 1.
  EXPECT_EQ(mPeer->measureTimes, (std::vector<uint32_t>{500, 1000000}));
  EXPECT_TRUE(zttest::ScopedSleep::Log().empty());
  mDevice.Close();
  EXPECT_FALSE(mPeer->device->IsOpen());
}

// Factor 5 − m/2 limited to 1 .. 3 of 60 sixtieths; no colour counts as
// black.
TEST_F(ZtMeasDeviceSpyder3Test, DarkColoursMeasureUpToThreeSeconds) {
  mDevice.Open();
  struct Case {
    double smallest;
    uint32_t us;
  };
  // Worked through: 5 gives 5 − 2.5 = 2.5 seconds, 7 gives 1.5 and 8 exactly 1. For 4 the factor
  // is just 3, and for 0 it would be 5 but is cut to 3.
  for (const Case& c :
       {Case{0, 3000000}, Case{4, 3000000}, Case{5, 2500000}, Case{7, 1500000}, Case{8, 1000000}}) {
    SCOPED_TRACE(c.smallest);
    ZtVector expected = Expected(c.smallest);
    mDevice.Measure(expected);
    EXPECT_EQ(mPeer->measureTimes.back(), c.us);
  }
  ZtVector none;
  mDevice.Measure(none);
  EXPECT_EQ(mPeer->measureTimes.back(), 3000000u);
}

// A reading with an empty component is taken once more after a second for
// a colour brighter than black (smallest component above 0.1), not for
// black.
TEST_F(ZtMeasDeviceSpyder3Test, AnEmptyReadingIsRepeatedOnceForANonBlackColour) {
  mDevice.Open();
  // Only the first frequency is zero, which is enough to make X empty while the other components
  // keep a value.
  const std::array<double, 8> dark = {0, 2000, 4000, 0, 0, 0, 0, 0};
  struct Case {
    double smallest;
    int darkReadings;
    size_t measurements;
    double X;
  };
  // With 50 the one dark reading is replaced by a good one, so X is 10. With 0.2 the repeat is
  // dark too and is accepted, as there is no third attempt. 0.1 lies on the limit and not above
  // it, so it counts as black.
  for (const Case& c : {Case{50, 1, 2, 10}, Case{0.2, 2, 2, 0}, Case{0.1, 1, 1, 0}, Case{0, 1, 1, 0}}) {
    SCOPED_TRACE(c.smallest);
    zttest::ScopedSleep::Clear();
    // Drops the measurement made by Open and those of the previous case, so the size below counts
    // this case alone.
    mPeer->measureTimes.clear();
    mPeer->nextFrequencies.assign(size_t(c.darkReadings), dark);
    ZtVector expected = Expected(c.smallest);
    mDevice.Measure(expected);
    EXPECT_EQ(mPeer->measureTimes.size(), c.measurements);
    // Each repeat is preceded by one wait of 1000 ms, so the log is one entry shorter than the
    // list of measurements.
    EXPECT_EQ(zttest::ScopedSleep::Log(), std::vector<unsigned long>(c.measurements - 1, 1000));
    ZtVector reading;
    mDevice.GetData(reading);
    EXPECT_NEAR(reading[0], c.X, 0.002);
    mPeer->nextFrequencies.clear();
  }
}

TEST_F(ZtMeasDeviceSpyder3Test, AmbientLightInLux) {
  mDevice.Open();
  mDevice.SetMode(ZtMeasDevice::kAmbient);
  EXPECT_EQ(mDevice.GetMode(), ZtMeasDevice::kAmbient);
  mPeer->timing = 0x12;
  mPeer->channel0 = 1000;
  mPeer->channel1 = 100;
  // Ambient light needs no expected colour, so an empty vector will do.
  ZtVector none;
  mDevice.Measure(none);
  // The sensor is switched on with 3 and off again with 0 within a single Measure.
  EXPECT_EQ(mPeer->controlWrites, (std::vector<uint8_t>{3, 0}));
  EXPECT_EQ(zttest::ScopedSleep::Log(), std::vector<unsigned long>{1000});
  ZtVector reading;
  mDevice.GetData(reading);
  // The illuminance is returned as Y; X and Z stay zero, so the reading has no chromaticity.
  EXPECT_DOUBLE_EQ(reading[0], 0);
  EXPECT_DOUBLE_EQ(reading[1], 28);
  EXPECT_DOUBLE_EQ(reading[2], 0);
}

// Driver failures never carry code 0: opening 39, measuring 60, with the
// driver's result, last error and system-error flag in the text.
TEST_F(ZtMeasDeviceSpyder3Test, DriverFailuresCarryCodesAndTheDriversAccount) {
  ZtVector expected = Expected(50);
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::function<void()> call;
    unsigned long code;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"not started", [] {}, [&] { mDevice.Measure(expected); }, ZtErr::MeasureCommunicationError,
       "rVal 0, lastError 65537, sysError 0"},
      {"no device", [&] { mPeer->device->Remove(); }, [&] { mDevice.Open(); }, ZtErr::MeasDeviceNotFound,
       "rVal 0, lastError 97333, sysError 0"},
  };
  // The cases share one device and depend on their order: the first needs it never opened, the
  // second removes the instrument for good.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    const ZtError e = zttest::ErrorOf(c.call);
    EXPECT_EQ(e.GetErr(), c.code);
    EXPECT_NE(TextOf(e).find(c.text), std::string::npos) << e.what();
  }
}

TEST_F(ZtMeasDeviceSpyder3Test, MeasuringFailuresOfAnOpenDevice) {
  mDevice.Open();
  ZtVector expected = Expected(50);
  struct Case {
    const char* what;
    std::function<void()> setUp;
    ZtMeasDevice::Modes mode;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"no first reply",
       [&] {
         mPeer->emptyReads = {{0, 5}};
       },
       ZtMeasDevice::kEmission, "lastError -78911"},
      {"stalled start", [&] { mPeer->requestFaults[0xC1] = {kZtUSBPipeStalled}; }, ZtMeasDevice::kEmission,
       "lastError 749, sysError 1"},
      {"repeat fails",
       [&] {
         // An all-zero first reading forces the repeat, as the colour of 50 is not black. The
         // first start then succeeds and the second one stalls, so the error must come from the
         // repeat.
         mPeer->nextFrequencies = {{0, 0, 0, 0, 0, 0, 0, 0}};
         mPeer->requestFaults[0xC1] = {kZtUSBSuccess, kZtUSBPipeStalled};
       },
       ZtMeasDevice::kEmission, "lastError 749"},
      {"sensor on", [&] { mPeer->requestFaults[0xF3] = {kZtUSBPipeStalled}; }, ZtMeasDevice::kAmbient,
       "lastError 749"},
      {"sensor read", [&] { mPeer->replyLength[0xF1] = 1; }, ZtMeasDevice::kAmbient, "lastError 65540"},
      {"sensor off",
       [&] {
         // The first request, switching on, succeeds; the fault waits for the second one, which
         // switches off. A failure there fails the measurement even though the value was read.
         mPeer->requestFaults[0xF3] = {kZtUSBSuccess, kZtUSBPipeStalled};
       },
       ZtMeasDevice::kAmbient, "lastError 749"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets only the fault it needs, so what the previous one left must go first. The
    // device itself stays open throughout and has to go on working after a failed measurement.
    mPeer->emptyReads.clear();
    mPeer->requestFaults.clear();
    mPeer->replyLength.clear();
    c.setUp();
    mDevice.SetMode(c.mode);
    const ZtError e = zttest::ErrorOf([&] { mDevice.Measure(expected); });
    EXPECT_EQ(e.GetErr(), ZtErr::MeasureCommunicationError);
    EXPECT_NE(TextOf(e).find(c.text), std::string::npos) << e.what();
  }
}

TEST_F(ZtMeasDeviceSpyder3Test, ModesAndAnswers) {
  EXPECT_EQ(mDevice.GetPort(), 1);
  EXPECT_EQ(mDevice.GetMode(), ZtMeasDevice::kEmission);
  EXPECT_ZT_ERROR(mDevice.SetMode(ZtMeasDevice::kSingleReflectance), ZtErr::IllegalMeasureMode);
  // A rejected mode leaves the previous one in force.
  EXPECT_EQ(mDevice.GetMode(), ZtMeasDevice::kEmission);
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Name"), "Spyder 3");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SupportsMode", "4"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SupportsMode", "2"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SupportsMode", "1"), "0");
  zttest::ExpectReadWriteFailures(mDevice, {
                                               {nullptr, nullptr, 100, ZtErr::ArgErr},
                                               {"Name", nullptr, 49, ZtErr::BufferTooSmall},
                                               {"Name", nullptr, 100, ZtErr::ArgErr, true},
                                               {"SupportsMode", "4", 4, ZtErr::BufferTooSmall},
                                               {"SupportsMode", nullptr, 100, ZtErr::ArgErr},
                                               {"SupportsMode", "4", 100, ZtErr::ArgErr, true},
                                           });
  // Calibrations are the instrument's own.
  mDevice.BlackCalibration();
  mDevice.WhiteCalibration();
  // The device was never opened, so modes, answers and both calibrations must work without sending
  // the instrument a single request.
  EXPECT_TRUE(mPeer->requests.empty());
}

}  // namespace ztmeasdevicespyder3_test
