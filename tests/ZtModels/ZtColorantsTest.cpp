/*
 * Checks how the three primaries held by a colorant model respond to new chromaticities,
 * luminances and a white. A test loads known XYZ primaries or keeps the defaults, changes one
 * aspect, and reads the result back through GetColorants. The expected numbers rest on one rule:
 * scaling X, Y and Z by a common factor changes luminance but not chromaticity.
 */
#include "ZtModels/ZtColorants.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolorants_test {

using zttest::VectorNear;
using ZtColorantsTest = zttest::QuietTest;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

TEST_F(ZtColorantsTest, StartsWithTheFixedRGBPrimaries) {
  ZtColorants c;
  ZtVector r, g, b;
  c.GetColorants(r, g, b);
  EXPECT_TRUE(VectorNear(r, ZtColorConversion(ZtSpace::XYZ, RedRGB()), 1e-12));
  EXPECT_TRUE(VectorNear(g, ZtColorConversion(ZtSpace::XYZ, GreenRGB()), 1e-12));
  EXPECT_TRUE(VectorNear(b, ZtColorConversion(ZtSpace::XYZ, BlueRGB()), 1e-12));
  EXPECT_TRUE(VectorNear(c.GetIntensity2YScaling(), ZtVector(3, 0, 1.0, 1.0, 1.0), 0));
}

TEST_F(ZtColorantsTest, PhosphorsTakeChromaticityAndKeepLuminance) {
  ZtColorants c;
  c.SetColorants(XYZ(40, 20, 2), XYZ(30, 60, 10), XYZ(15, 6, 80));
  // Only the ratios of these inputs count. Red keeps Y = 20, so (4, 3, 1) is multiplied by 20 / 3;
  // blue keeps Y = 6, giving (6, 6, 48).
  c.SetPhosphors(XYZ(4, 3, 1), ZtVector(3, ZtSpace::Yxy, 1, 0.3, 0.6), XYZ(1, 1, 8));
  ZtVector r, g, b;
  c.GetColorants(r, g, b);
  EXPECT_TRUE(VectorNear(r, XYZ(80.0 / 3, 20, 20.0 / 3), 1e-9));
  EXPECT_NEAR(g[1], 60, 1e-9);
  EXPECT_NEAR(g[0] / g.Sum(), 0.3, 1e-9);
  EXPECT_TRUE(VectorNear(b, XYZ(6, 6, 48), 1e-9));
}

TEST_F(ZtColorantsTest, IntensitiesSetLuminanceThroughTheScaling) {
  ZtColorants c;
  c.SetColorants(XYZ(40, 20, 2), XYZ(30, 60, 10), XYZ(15, 6, 80));
  c.SetIntensity2YScaling(ZtVector(3, 0, 2.0, 1.0, 0.5));
  // Luminance is intensity times scaling: red 2 * 10 = 20 stays as it was, green 1 * 30 halves its
  // 60, blue 0.5 * 4 = 2 is a third of its 6.
  c.SetPhosphorIntensity(ZtVector(3, 0, 10.0, 30.0, 4.0));
  ZtVector r, g, b;
  c.GetColorants(r, g, b);
  EXPECT_TRUE(VectorNear(r, XYZ(40, 20, 2), 1e-9));
  EXPECT_TRUE(VectorNear(g, XYZ(15, 30, 5), 1e-9));
  EXPECT_TRUE(VectorNear(b, XYZ(5, 2, 80.0 / 3), 1e-9));
}

TEST_F(ZtColorantsTest, NormalizeScalesToTheWhite) {
  ZtColorants c;
  c.SetColorants(XYZ(40, 20, 2), XYZ(30, 60, 10), XYZ(15, 6, 80));
  c.NormalizePhosphors(D50XYZ());
  ZtVector r, g, b;
  c.GetColorants(r, g, b);
  EXPECT_TRUE(VectorNear(r + g + b, D50XYZ(), 1e-9));
  // The sum alone would not show that red kept its chromaticity; a common factor cancels out of X
  // / (X + Y + Z).
  EXPECT_NEAR(r[0] / r.Sum(), 40.0 / 62, 1e-9);
}

TEST_F(ZtColorantsTest, BadInput) {
  ZtColorants c;
  for (int dim : {2, 4}) {
    EXPECT_ZT_ERROR(c.SetIntensity2YScaling(ZtVector(dim, 0)), ZtErr::DimMismatch);
    EXPECT_TRUE(VectorNear(c.GetIntensity2YScaling(), ZtVector(3, 0, 1.0, 1.0, 1.0), 0));
  }
  // A primary without luminance has no scale.
  ZtVector r, g, b;
  c.GetColorants(r, g, b);
  EXPECT_ZT_ERROR(c.SetPhosphors(XYZ(1, 0, 1), g, b), ZtErr::ArgErr);
  ZtVector r2, g2, b2;
  c.GetColorants(r2, g2, b2);
  // The refused call must leave the stored red untouched.
  EXPECT_TRUE(VectorNear(r2, r, 0));
}

}  // namespace ztcolorants_test
