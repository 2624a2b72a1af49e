/*
 * Feeds an adapter with a fake meter that knows nothing but luminance, and checks that the
 * readings keep that luminance while their chromaticity follows the colour shown. Measure hands
 * the colour over and GetData then combines it with the meter's Y, so the two are called in that
 * order. A "White" set beforehand scales the colour's XYZ against D50 first.
 */
#include "ZtDevices/ZtLumimeter2ColorimeterDevice.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtTestKit.h"

namespace ztlumimeter2colorimeterdevice_test {

// A luminance meter: reads Y = luminance whatever it is shown.
class Lumimeter : public ZtMeasDevice {
 public:
  explicit Lumimeter(double luminance) : mLuminance(luminance) {}
  void Open() override {}
  void Close() override {}
  Modes GetMode() override { return kEmission; }
  void Measure(ZtVectorData& data) override { lastShown = ZtVector(data); }
  // X and Z are zero, so a chromaticity found in the final reading must come from the adapter.
  void GetData(ZtVectorData& data) override { data = ZtVector(3, ZtSpace::XYZ, 0.0, mLuminance, 0.0); }
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    if (key && std::strcmp(key, "Lumimeter") == 0) return ZtMeasDeviceAnswer("1", out, size);
    ZtMeasDevice::ReadWrite(key, in, out, size);
  }
  ZtVector lastShown;

 private:
  double mLuminance;
};

// Compares in Yxy, so the luminance of reference does not matter: XYZ 40, 30, 20 asks for x =
// 40/90 and y = 30/90 at whatever Y is given.
void ExpectChromaticity(const ZtVector& xyz, const ZtVector& reference, double Y) {
  const ZtVector got = ZtCIEBaseConversion::XYZ2Yxy(xyz);
  const ZtVector want = ZtCIEBaseConversion::XYZ2Yxy(reference);
  EXPECT_NEAR(got[0], Y, 1e-9);
  EXPECT_NEAR(got[1], want[1], 1e-9);
  EXPECT_NEAR(got[2], want[2], 1e-9);
}

using ZtLumimeter2ColorimeterDeviceTest = zttest::QuietTest;

TEST_F(ZtLumimeter2ColorimeterDeviceTest, WithoutWhiteKeepsTheExpectedChromaticity) {
  auto* meter = new Lumimeter(42.0);
  ZtLumimeter2ColorimeterDevice adapter(meter);
  ZtVector shown(3, ZtSpace::RGB, 200.0, 100.0, 50.0);
  adapter.Measure(shown);
  EXPECT_EQ(meter->lastShown.GetType(), ZtSpace::RGB);
  ZtVector reading;
  adapter.GetData(reading);
  EXPECT_EQ(reading.GetType(), ZtSpace::XYZ);
  ExpectChromaticity(reading, ZtColorConversion(ZtSpace::XYZ, shown), 42.0);

  char out[10];
  adapter.ReadWrite("Lumimeter", nullptr, out, sizeof out);  // the meter answers
  EXPECT_STREQ(out, "1");
}

TEST_F(ZtLumimeter2ColorimeterDeviceTest, WhiteAdaptsByScalingXYZ) {
  auto* meter = new Lumimeter(10.0);
  ZtLumimeter2ColorimeterDevice adapter(meter);
  adapter.ReadWrite("White", "95.047 100 108.883", nullptr, 0);
  ZtVector shown(3, ZtSpace::XYZ, 40.0, 30.0, 20.0);
  adapter.Measure(shown);
  ZtVector reading;
  adapter.GetData(reading);
  const ZtVector& d50 = D50XYZ();
  // Y stays at 30 because both whites have Y = 100; Z grows by about 108.883/82.49, from 20 to
  // roughly 26.4.
  const ZtVector adapted(3, ZtSpace::XYZ, 40.0 * 95.047 / d50[0], 30.0, 20.0 * 108.883 / d50[2]);
  ExpectChromaticity(reading, adapted, 10.0);

  EXPECT_ZT_ERROR(adapter.ReadWrite("White", nullptr, nullptr, 0), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(adapter.ReadWrite("White", "1 2", nullptr, 0), ZtErr::ArgErr);
}

TEST_F(ZtLumimeter2ColorimeterDeviceTest, TransformWithAWhiteOfAnotherTypeDoesNotAdapt) {
  const ZtVector expected(3, ZtSpace::XYZ, 40.0, 30.0, 20.0);
  const ZtVector reading(3, ZtSpace::XYZ, 0.0, 5.0, 0.0);
  // A white that is not XYZ is ignored, so the result is the expected colour merely scaled by
  // 5/30.
  const ZtVector notXYZ(3, ZtSpace::Lab, 100.0, 0.0, 0.0);
  ExpectChromaticity(ZtLumimeter2ColorimeterDevice::Transform(expected, reading, notXYZ), expected, 5.0);
}

}  // namespace ztlumimeter2colorimeterdevice_test
