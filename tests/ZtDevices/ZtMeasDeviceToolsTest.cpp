/*
 * Checks how a colour is measured several times and the readings are averaged into one XYZ value.
 * A scripted device plays back a series of readings and keeps the colours it was told to expect,
 * so each case can compare the number of measurements, the mean and what the device was given. A
 * count of 0 lets the averaging decide for itself when it has enough light. Errors from the device
 * must come through unchanged.
 */
#include "ZtDevices/ZtMeasDeviceTools.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "support/ZtTestKit.h"

namespace ztmeasdevicetools_test {

// Answers a scripted series of XYZ readings (the last one repeats).
class ScriptedDevice : public ZtMeasDevice {
 public:
  explicit ScriptedDevice(std::vector<ZtVector> readings) : mReadings(std::move(readings)) {}
  void Open() override {}
  void Close() override {}
  Modes GetMode() override { return kEmission; }
  void Measure(ZtVectorData& data) override {
    // Stores a copy, so the check after the run does not depend on the caller's vector.
    expected.push_back(ZtVector(data));
    ++measured;
  }
  void GetData(ZtVectorData& data) override {
    // The index follows the number of measurements, so GetData belongs after Measure; past the end
    // it stays on the last reading. The series needs at least one entry.
    const size_t i = std::min(static_cast<size_t>(measured - 1), mReadings.size() - 1);
    data = mReadings[i];
  }
  int measured = 0;
  std::vector<ZtVector> expected;

 private:
  std::vector<ZtVector> mReadings;
};

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

struct Case {
  const char* name;
  std::vector<ZtVector> readings;
  int count;
  int skipFirst;
  // Counts all measurements made, including those left out of the mean.
  int wantReadings;
  ZtVector wantMean;
};

using ZtMeasDeviceToolsTest = zttest::QuietTest;

TEST_F(ZtMeasDeviceToolsTest, ReadsAndAveragesAsTheCountSays) {
  std::vector<ZtVector> dark;
  dark.push_back(XYZ(0.9, 0.9, 0.9));  // unsettled first reading
  // X runs from 0.0 to 0.9 and averages 4.5 / 10 = 0.45. With the unsettled first reading included
  // it would be 5.4 / 11, about 0.49.
  for (int i = 0; i < 10; ++i) dark.push_back(XYZ(0.1 * i, 0.2, 0.1));
  // A count of 3 includes the skipped reading: the second case averages 1 and 3 to 2. A single
  // reading is kept even when the first should be skipped. In automatic mode 50, 60, 70 is enough
  // at once, two readings of 2 sum to 4, and the black series ends after 11 measurements, with its
  // first one dropped although skipFirst is 0.
  const Case cases[] = {
      {"one reading", {XYZ(1, 2, 3), XYZ(9, 9, 9)}, 1, 1, 1, XYZ(1, 2, 3)},
      {"three, first skipped", {XYZ(9, 9, 9), XYZ(1, 2, 3), XYZ(3, 4, 5)}, 3, 1, 3, XYZ(2, 3, 4)},
      {"three, all kept", {XYZ(3, 3, 3), XYZ(0, 0, 0), XYZ(0, 0, 0)}, 3, 0, 3, XYZ(1, 1, 1)},
      {"auto, bright at once", {XYZ(50, 60, 70), XYZ(0, 0, 0)}, 0, 0, 1, XYZ(50, 60, 70)},
      {"auto, black", dark, 0, 0, 11, XYZ(0.45, 0.2, 0.1)},
      // The sum passes 3.0 in every component after the second reading.
      {"auto, dim", {XYZ(2, 2, 2), XYZ(2, 2, 2), XYZ(9, 9, 9)}, 0, 0, 2, XYZ(2, 2, 2)},
  };
  for (const Case& c : cases) {
    ScriptedDevice device(c.readings);
    const ZtVector shown(3, ZtSpace::RGB, 10.0, 20.0, 30.0);
    const ZtVector mean = ZtMeasDeviceTools::MeasureEmission(&device, shown, c.count, c.skipFirst);
    EXPECT_EQ(device.measured, c.wantReadings) << c.name;
    EXPECT_EQ(mean.GetType(), ZtSpace::XYZ) << c.name;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(mean[i], c.wantMean[i], 1e-12) << c.name << " " << i;
    // The shown colour must reach the device unconverted in every repetition, with its RGB type
    // intact.
    for (const ZtVector& e : device.expected) {
      EXPECT_EQ(e.GetType(), ZtSpace::RGB) << c.name;
      EXPECT_DOUBLE_EQ(e[2], 30.0) << c.name;
    }
  }
}

TEST_F(ZtMeasDeviceToolsTest, DeviceErrorsPassAndANullDeviceIsRefused) {
  class Failing : public ScriptedDevice {
   public:
    // The reading is there only because the base class needs one; Measure throws before it is
    // used.
    Failing() : ScriptedDevice({XYZ(1, 1, 1)}) {}
    void Measure(ZtVectorData&) override { ZT_THROW(ZtErr::MeasureCommunicationError); }
  } failing;
  EXPECT_ZT_ERROR(ZtMeasDeviceTools::MeasureEmission(&failing, XYZ(1, 1, 1), 1, 0),
                  ZtErr::MeasureCommunicationError);
  EXPECT_ZT_ERROR(ZtMeasDeviceTools::MeasureEmission(nullptr, XYZ(1, 1, 1), 1, 0), ZtErr::ArgErr);
}

}  // namespace ztmeasdevicetools_test
