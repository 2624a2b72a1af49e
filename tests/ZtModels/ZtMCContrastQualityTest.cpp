/*
 * Checks a score that compares the luminance of a near-white gray with that of the white: 0 when
 * the two are clearly apart, 1 when they merge. The score also stays at 1 while the readings are
 * unusable or the white is still moving. Measurements are kept between calls, so the order of
 * calls in the second test matters.
 */
#include "ZtModels/ZtMCContrastQuality.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtVector.h"

namespace ztmccontrastquality_test {

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

TEST(ZtMCContrastQualityTest, GrayAgainstAStableWhite) {
  const ZtVector white = XYZ(95, 100, 80);
  struct Case {
    double ratio;
    double quality;
  };
  // The expected values fit a ramp from 0 at 0.96 to 1 at 0.985: a ratio of 0.97 gives 0.01 /
  // 0.025 = 0.4.
  for (const Case c :
       {Case{0.90, 0.0}, Case{0.96, 0.0}, Case{0.97, 0.4}, Case{0.985, 1.0}, Case{0.99, 1.0}}) {
    ZtMCContrastQuality q;
    q.WhiteMeasurement(white);
    q.Gray95Measurement(white * c.ratio);
    EXPECT_NEAR(q.GetQuality(), c.quality, 1e-9) << c.ratio;
  }
}

TEST(ZtMCContrastQualityTest, OneUntilTheMeasurementsAreUsable) {
  ZtMCContrastQuality q;
  EXPECT_EQ(q.GetQuality(), 1.0);
  q.WhiteMeasurement(XYZ(95, 100, 80));
  q.Gray95Measurement(XYZ(0.5, 0.9, 0.5));  // a gray of 1 cd/m² or less
  EXPECT_EQ(q.GetQuality(), 1.0);
  q.Gray95Measurement(XYZ(95, 101, 80));  // brighter than the white
  EXPECT_EQ(q.GetQuality(), 1.0);
  q.Gray95Measurement(XYZ(85.5, 90, 72));
  EXPECT_EQ(q.GetQuality(), 0.0);
  // The white moved by 2 or more since the previous measurement.
  q.WhiteMeasurement(XYZ(95, 102, 80));
  EXPECT_EQ(q.GetQuality(), 1.0);
  // This white moved by only 0.5, so the stored gray counts again: 90 / 102.5 is about 0.88, well
  // below the ramp.
  q.WhiteMeasurement(XYZ(95, 102.5, 80));
  EXPECT_EQ(q.GetQuality(), 0.0);
  q.Init();
  EXPECT_EQ(q.GetQuality(), 1.0);
}

}  // namespace ztmccontrastquality_test
