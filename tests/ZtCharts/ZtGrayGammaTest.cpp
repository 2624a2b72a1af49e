/*
 * Checks how a display's gray gamma is estimated per XYZ component, from a callable transform and
 * from pairs of device and measured patches. Synthetic displays with known exponents feed both
 * routes, so the expected gamma follows from the formula that made the data. Further cases remove
 * what the estimate needs, such as a white above black or usable grays, and expect a fixed
 * default. The last tests cover the choice of black and white patches, from which contrast is
 * measured.
 */
#include "ZtCharts/ZtGrayGamma.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <functional>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztgraygamma_test {

using zttest::CountingTrafo;
using zttest::VectorNear;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

// Comparisons with this vector use tolerance 0, so the fallback must be exactly 2.0 in each
// component, not an estimate that lands near it.
const ZtVector kDefault(3, 0, 2.0, 2.0, 2.0);

// RGB to XYZ with every component 100 (rgb_c / 255)^gamma_c plus black.
ZtVector PowerDisplay(const ZtVector& rgb, const double gamma[3], double black) {
  ZtVector xyz(3, ZtSpace::XYZ);
  for (int c = 0; c < 3; ++c) xyz[c] = black + 100 * std::pow(rgb[c] / 255.0, gamma[c]);
  return xyz;
}

// The lambdas passed in capture locals by reference, so those locals must outlive the returned
// transform.
CountingTrafo Display(std::function<ZtVector(const ZtVector&)> f) {
  return CountingTrafo(3, 3, std::move(f));
}

TEST(ZtGrayGammaTest, IdealPowerTransformGivesItsGamma) {
  const double gamma[3] = {2.2, 2.2, 2.2};
  CountingTrafo ideal = Display([&](const ZtVector& rgb) { return PowerDisplay(rgb, gamma, 0); });
  // A pure power has the same exponent at every level, so averaging over levels cannot move the
  // result away from 2.2.
  EXPECT_TRUE(VectorNear(TrafoToAvgGrayGamma(ideal), ZtVector(3, 0, 2.2, 2.2, 2.2), 1e-9));
  // Black, white and the nine levels 0.1 .. 0.9.
  EXPECT_EQ(ideal.calls, 11);

  // Per component, and measured above a black.
  const double mixed[3] = {1.8, 2.2, 2.6};
  // The black offset must be subtracted before taking logarithms. At level 0.1 with gamma 2.2 the
  // value is 0.631 + 0.5 = 1.131, and log(1.131 / 100.5) / log(0.1) would give about 1.95.
  CountingTrafo withBlack = Display([&](const ZtVector& rgb) { return PowerDisplay(rgb, mixed, 0.5); });
  EXPECT_TRUE(VectorNear(TrafoToAvgGrayGamma(withBlack), ZtVector(3, 0, 1.8, 2.2, 2.6), 1e-9));
}

TEST(ZtGrayGammaTest, BlackNotDarkerThanWhiteGivesTheDefault) {
  struct Case {
    const char* name;
    ZtVector black, white;
  };
  // One bad component is enough: in the first two cases X and Y have a normal range, yet the whole
  // vector falls back to the default.
  const Case cases[] = {
      {"equal in one component", XYZ(1, 1, 1), XYZ(95, 100, 1)},
      {"brighter in one component", XYZ(1, 1, 2), XYZ(95, 100, 1.5)},
      {"all equal", XYZ(5, 5, 5), XYZ(5, 5, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingTrafo t = Display([&](const ZtVector& rgb) {
      const double s = rgb[0] / 255.0;
      // A linear blend reproduces black exactly at s = 0 and white exactly at s = 1.
      return c.black * (1 - s) + c.white * s;
    });
    EXPECT_TRUE(VectorNear(TrafoToAvgGrayGamma(t), kDefault, 0));
  }
}

TEST(ZtGrayGammaTest, LevelAtBlacksComponentIsSkippedNotInfinite) {
  // X stays at black up to half level, then rises linearly.
  CountingTrafo t = Display([](const ZtVector& rgb) {
    const double s = rgb[0] / 255.0;
    // At level 0.1, X equals black, and the logarithm of a zero ratio is infinite. X is checked
    // only for being finite because its rise is no power law: level 0.6 gives 20, an exponent near
    // 3.15, and level 0.9 gives 80, near 2.12.
    return XYZ(s <= 0.5 ? 0 : 100 * (2 * s - 1), 100 * s * s, 100 * s * s);
  });
  const ZtVector g = TrafoToAvgGrayGamma(t);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(g[c])) << c;
  EXPECT_NEAR(g[1], 2.0, 1e-9);
}

TEST(ZtGrayGammaTest, AdaptorOverAnLcmsGammaProfileGivesItsGamma) {
  cmsCIExyY d50;
  cmsXYZ2xyY(&d50, cmsD50_XYZ());
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  // All three channels share one curve, so it is freed once at the end.
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE rgb = cmsCreateRGBProfile(&d50, &primaries, curves);
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsHTRANSFORM transform = cmsCreateTransform(rgb, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL,
                                               INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  ASSERT_NE(transform, nullptr);
  CountingTrafo adaptor = Display([&](const ZtVector& v) {
    // lcms takes floating-point RGB as 0 to 1 and returns XYZ with white at Y = 1, hence the
    // scaling on both sides.
    const double in[3] = {v[0] / 255, v[1] / 255, v[2] / 255};
    cmsCIEXYZ out;
    cmsDoTransform(transform, in, &out, 1);
    return XYZ(100 * out.X, 100 * out.Y, 100 * out.Z);
  });
  const ZtVector g = TrafoToAvgGrayGamma(adaptor);
  cmsDeleteTransform(transform);
  cmsCloseProfile(xyz);
  cmsCloseProfile(rgb);
  cmsFreeToneCurve(gamma);
  EXPECT_TRUE(VectorNear(g, ZtVector(3, 0, 2.2, 2.2, 2.2), 1e-4));
}

// Device RGB and measurements of an ideal gamma-2.2 display, with extra
// patches whose measurements are wrong on purpose.
struct Chart {
  ZtMatrix rgb, xyz;
};

Chart ChartWith(const std::vector<ZtVector>& extraDevices) {
  const double gamma[3] = {2.2, 2.2, 2.2};
  std::vector<ZtVector> devices;
  for (double v : {0.0, 30.0, 60.0, 90.0, 120.0, 150.0, 180.0, 210.0, 240.0, 255.0})
    devices.push_back(ZtVector(3, ZtSpace::RGB, v, v, v));
  Chart chart{ZtMatrix(3, static_cast<int>(devices.size() + extraDevices.size()), ZtSpace::RGB),
              ZtMatrix(3, static_cast<int>(devices.size() + extraDevices.size()), ZtSpace::XYZ)};
  int i = 0;
  for (const ZtVector& d : devices) {
    chart.rgb.SetColVector(i, d);
    chart.xyz.SetColVector(i++, PowerDisplay(d, gamma, 0));
  }
  for (const ZtVector& d : extraDevices) {
    chart.rgb.SetColVector(i, d);
    // The flat 50 is far off the curve: gray 100 should measure about 12.75, and 50 there means an
    // exponent of about 0.74 instead of 2.2. A wrongly accepted patch therefore shows in the
    // average.
    chart.xyz.SetColVector(i++, XYZ(50, 50, 50));
  }
  return chart;
}

TEST(ZtGrayGammaTest, MeasuredGammaIgnoresColouredAndOutOfRangePatches) {
  const Chart chart =
      ChartWith({ZtVector(3, ZtSpace::RGB, 100, 100, 101.5), ZtVector(3, ZtSpace::RGB, 9, 9, 9),
                 ZtVector(3, ZtSpace::RGB, 246, 246, 246)});
  EXPECT_TRUE(VectorNear(GetAvgGrayGamma(chart.rgb, chart.xyz), ZtVector(3, 0, 2.2, 2.2, 2.2), 1e-9));
  // A patch that is still neutral (spread 1) counts.
  const Chart near = ChartWith({ZtVector(3, ZtSpace::RGB, 100, 100, 101)});
  // A plain mean of eight levels at 2.2 and this one at 0.74 is about 2.04, well outside the
  // tolerance.
  EXPECT_FALSE(VectorNear(GetAvgGrayGamma(near.rgb, near.xyz), ZtVector(3, 0, 2.2, 2.2, 2.2), 1e-3));
}

TEST(ZtGrayGammaTest, MeasuredGammaWithoutUsablePatchesIsTheDefault) {
  ZtMatrix rgb(3, 2, ZtSpace::RGB), xyz(3, 2, ZtSpace::XYZ);
  // White cannot supply a gamma itself: its level is 1, whose logarithm is 0.
  rgb.SetColVector(1, ZtVector(3, ZtSpace::RGB, 255, 255, 255));
  xyz.SetColVector(1, XYZ(95, 100, 108));
  EXPECT_TRUE(VectorNear(GetAvgGrayGamma(rgb, xyz), kDefault, 0));
  EXPECT_TRUE(VectorNear(GetAvgGrayGamma(ZtMatrix(), ZtMatrix()), kDefault, 0));
}

TEST(ZtGrayGammaTest, BlackAndWhiteOfTheNearestPatches) {
  // Far from the device black and white, the nearest patches still count.
  ZtMatrix rgb(3, 3, ZtSpace::RGB), xyz(3, 3, ZtSpace::XYZ);
  rgb.SetColVector(0, ZtVector(3, ZtSpace::RGB, 180, 180, 180));
  rgb.SetColVector(1, ZtVector(3, ZtSpace::RGB, 60, 60, 60));
  // This patch is a decoy. Its channel sum of 140 is below the 180 of the 60 gray, but its
  // Euclidean distance to device black is larger, 120.8 against 103.9. Its measured Y of 1 is also
  // the lowest, so choosing by measurement would fail too.
  rgb.SetColVector(2, ZtVector(3, ZtSpace::RGB, 120, 10, 10));
  xyz.SetColVector(0, XYZ(40, 42, 44));
  xyz.SetColVector(1, XYZ(5, 6, 7));
  xyz.SetColVector(2, XYZ(80, 1, 1));
  ZtVector black, white;
  GetBlackWhite(rgb, xyz, black, white);
  EXPECT_TRUE(VectorNear(black, XYZ(5, 6, 7), 0));
  EXPECT_TRUE(VectorNear(white, XYZ(40, 42, 44), 0));

  // Ink charts: the black has the first four channels full, the white none.
  ZtMatrix cmyk(4, 2, ZtSpace::CMYK);
  // Ink values run opposite to RGB, so treating large numbers as light would swap the two results.
  cmyk.SetColVector(0, ZtVector(4, ZtSpace::CMYK, 90, 90, 90, 90));
  cmyk.SetColVector(1, ZtVector(4, ZtSpace::CMYK, 5, 0, 0, 0));
  ZtMatrix lab(3, 2, ZtSpace::Lab);
  lab.SetColVector(0, ZtVector(3, ZtSpace::Lab, 10, 0, 0));
  lab.SetColVector(1, ZtVector(3, ZtSpace::Lab, 95, 0, -2));
  GetBlackWhite(cmyk, lab, black, white);
  EXPECT_TRUE(VectorNear(black, lab.GetColVector(0), 0));
  EXPECT_TRUE(VectorNear(white, lab.GetColVector(1), 0));
}

TEST(ZtGrayGammaTest, OneDevicePatchUsesTheLightnessSearch) {
  // The lone device patch is nearest to both ends; the measurements decide.
  ZtMatrix rgb(3, 1, ZtSpace::RGB);
  rgb.SetColVector(0, ZtVector(3, ZtSpace::RGB, 128, 128, 128));
  // Columns 1 and 2 have no device patch, so the expected ends can come only from the
  // measurements: Y = 2 for black and Y = 95 for white.
  ZtMatrix xyz(3, 3, ZtSpace::XYZ);
  xyz.SetColVector(0, XYZ(40, 42, 44));
  xyz.SetColVector(1, XYZ(90, 95, 100));
  xyz.SetColVector(2, XYZ(2, 2, 2));
  ZtVector black, white;
  GetBlackWhite(rgb, xyz, black, white);
  EXPECT_TRUE(VectorNear(black, XYZ(2, 2, 2), 0));
  EXPECT_TRUE(VectorNear(white, XYZ(90, 95, 100), 0));
}

}  // namespace ztgraygamma_test
