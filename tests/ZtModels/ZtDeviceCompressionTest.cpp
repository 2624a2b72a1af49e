#include "ZtModels/ZtDeviceCompression.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"

namespace ztdevicecompression_test {

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

// A device that only knows lightness: every colour is a D50 gray of the
// channels' mean.
class GrayOnlyDevice : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override {
    const double level = (v[0] + v[1] + v[2]) / (3 * 255);
    ZtVector xyz = D50XYZ();
    for (int i = 0; i < 3; ++i) xyz[i] *= level * level;
    return xyz;
  }
};

// A device that shows nothing: every colour is the same dark gray.
class DarkDevice : public ZtTrafo {
 public:
  ZtVector Transform(const ZtVector&) override { return ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0); }
};

class ZtDeviceCompressionTest : public ::testing::Test {
 protected:
  void SetUp() override { mCompression.SetTrafo(new ZtDefaultColorTrafo(ZtSpace::RGB, ZtSpace::XYZ), true); }
  ZtDeviceCompression mCompression;
};

// Lightness of the device colour in the perceptual space the compression
// works in, 0 at the device black and 100 at its white.
double DeviceLightness(const ZtVector& rgb) {
  auto l = [](const ZtVector& c) {
    return ZtColorConversion(ZtSpace::Lcs, ZtColorConversion(ZtSpace::XYZ, c))[0];
  };
  const double black = l(RGB(0, 0, 0));
  return 100 * (l(rgb) - black) / (l(RGB(255, 255, 255)) - black);
}

TEST_F(ZtDeviceCompressionTest, NeutralsKeepNoChromaAndTakeTheirLightness) {
  double previous = -1;
  for (double level : {0.0, 64.0, 128.0, 200.0, 255.0}) {
    const ZtVector out = mCompression.Transform(RGB(level, level, level));
    EXPECT_EQ(out.GetType(), ZtSpace::RGB);
    const double expected = 255 * DeviceLightness(RGB(level, level, level)) / 100;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], expected, 0.05) << level << ' ' << i;
    EXPECT_GT(out[0], previous);
    previous = out[0];
  }
  // The device black is RGB black, the device white RGB white.
  EXPECT_NEAR(previous, 255, 1e-6);
}

// A colour that is its own saturated and full-value reference becomes fully
// saturated at full value; darker and paler colours of the hue stay inside.
TEST_F(ZtDeviceCompressionTest, SaturatedColoursReachTheRGBGamutBorder) {
  const ZtVector cases[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  for (const ZtVector& c : cases) {
    const ZtVector out = mCompression.Transform(c);
    const double hi = std::max({out[0], out[1], out[2]});
    const double lo = std::min({out[0], out[1], out[2]});
    EXPECT_NEAR(hi, 255, 0.05) << c[0] << ' ' << c[1] << ' ' << c[2];
    EXPECT_NEAR(lo, 0, 0.05) << c[0] << ' ' << c[1] << ' ' << c[2];
  }
  const ZtVector pale = mCompression.Transform(RGB(255, 200, 200));
  EXPECT_GT(std::min({pale[0], pale[1], pale[2]}), 1.0);
}

TEST_F(ZtDeviceCompressionTest, ReferencesOfAnRGBColour) {
  ZtVector full, gray, saturated, black;
  mCompression.GetRefColors(RGB(100, 50, 20), full, gray, saturated, black);
  const ZtVector hsvFull = ZtColorConversion(ZtSpace::HSV, full);
  const ZtVector hsvSaturated = ZtColorConversion(ZtSpace::HSV, saturated);
  const ZtVector hsvGray = ZtColorConversion(ZtSpace::HSV, gray);
  EXPECT_NEAR(hsvFull[2], 100, 1e-9);
  EXPECT_NEAR(hsvSaturated[1], 100, 1e-9);
  EXPECT_NEAR(hsvGray[1], 0, 1e-9);
  EXPECT_NEAR(gray[0], 100, 1e-9);  // the value (brightest channel) stays
  for (int i = 0; i < 3; ++i) EXPECT_EQ(black[i], 0);
}

TEST_F(ZtDeviceCompressionTest, ReferencesOfAnInkColourDropOrKeepTheBlack) {
  ZtVector full, gray, saturated, black;
  const ZtVector cmyk(4, ZtSpace::CMYK, 60.0, 30.0, 10.0, 40.0);
  mCompression.GetRefColors(cmyk, full, gray, saturated, black);
  const ZtVector* refs[] = {&full, &gray, &saturated, &black};
  for (const ZtVector* r : refs) {
    EXPECT_EQ(r->GetType(), ZtSpace::CMYK);
    EXPECT_EQ(r->GetDim(), 4);
  }
  EXPECT_EQ(full[3], 0);
  EXPECT_EQ(saturated[3], 0);
  EXPECT_EQ(gray[3], 40);
  // The CMY part of each reference: gray has equal inks, full value leaves
  // the lightest ink at 0, full saturation puts the heaviest at 100.
  EXPECT_NEAR(gray[0], gray[1], 1e-6);
  EXPECT_NEAR(gray[1], gray[2], 1e-6);
  EXPECT_NEAR(std::min({full[0], full[1], full[2]}), 0, 1e-6);
  EXPECT_NEAR(std::max({saturated[0], saturated[1], saturated[2]}), 100, 1e-6);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(black[i], GetBlack(ZtSpace::CMYK, 0)[i]);
}

TEST(ZtDeviceCompressionEdgeTest, GrayOnlyDeviceGetsNoChromaScaling) {
  ZtDeviceCompression compression;
  compression.SetTrafo(new GrayOnlyDevice(), true);
  for (const ZtVector& c : {RGB(200, 40, 40), RGB(10, 250, 90)}) {
    const ZtVector out = compression.Transform(c);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(out[i]));
    EXPECT_NEAR(out[0], out[1], 0.05);
    EXPECT_NEAR(out[1], out[2], 0.05);
  }
}

TEST(ZtDeviceCompressionEdgeTest, FullValueAsDarkAsTheBlackGivesLightnessZero) {
  ZtDeviceCompression compression;
  compression.SetTrafo(new DarkDevice(), true);
  const ZtVector out = compression.Transform(RGB(120, 80, 30));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], 0) << i;
}

TEST(ZtDeviceCompressionEdgeTest, WithoutATransformIsAnArgumentError) {
  ZtDeviceCompression compression;
  EXPECT_EQ(compression.GetDstType(0), ZtSpace::RGB);
  EXPECT_ZT_ERROR(compression.Transform(RGB(1, 2, 3)), ZtErr::ArgErr);
}

}  // namespace ztdevicecompression_test
