#include "ZtModels/ZtMCBrightnessQuality.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace ztmcbrightnessquality_test {

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

TEST(ZtMCBrightnessQualityTest, ZeroUntilBlackAndDarkGrayWereMeasured) {
  ZtMCBrightnessQuality q;
  EXPECT_EQ(q.GetQuality(), 0.0);
  q.BlackMeasurement(XYZ(0.1, 0.1, 0.1));
  EXPECT_EQ(q.GetQuality(), 0.0);
  q.DarkGrayMeasurement(XYZ(0.1, 0.1, 0.1));
  EXPECT_EQ(q.GetQuality(), -1.0);
  q.Init();
  EXPECT_EQ(q.GetQuality(), 0.0);
}

TEST(ZtMCBrightnessQualityTest, DarkGrayDistanceFromBlack) {
  const ZtVector black = XYZ(0.2, 0.2, 0.2);
  struct Case {
    double dy;  // dark gray above black, in Y only
    double quality;
  };
  const Case cases[] = {
      {0.0, -1.0},  // equal: cannot be told apart
      {0.075, -0.55}, {0.15, -0.1}, {0.5, 0.0}, {1.75, 0.05}, {4.0, 0.55}, {5.0, 1.0}, {20.0, 1.0},
  };
  for (const Case& c : cases) {
    ZtMCBrightnessQuality q;
    q.BlackMeasurement(black);
    q.DarkGrayMeasurement(XYZ(0.2, 0.2 + c.dy, 0.2));
    EXPECT_NEAR(q.GetQuality(), c.quality, 1e-9) << c.dy;
  }
  ZtMCBrightnessQuality below;
  below.BlackMeasurement(black);
  below.DarkGrayMeasurement(XYZ(5, 0.1, 5));  // darker than black in Y
  EXPECT_EQ(below.GetQuality(), -1.0);
}

TEST(ZtMCBrightnessQualityTest, ABlackTooBrightOrRisenAddsToTheQuality) {
  // A black 6 units long adds 0.5 (dark gray 0.5 away: 0 of its own).
  ZtMCBrightnessQuality bright;
  bright.BlackMeasurement(XYZ(0, 6, 0));
  bright.DarkGrayMeasurement(XYZ(0, 6.5, 0));
  EXPECT_NEAR(bright.GetQuality(), 0.5, 1e-9);

  // A black that rose 2.3 above the darkest one seen adds 0.3.
  ZtMCBrightnessQuality risen;
  risen.BlackMeasurement(XYZ(0, 0.2, 0));
  risen.BlackMeasurement(XYZ(0, 2.5, 0));
  risen.DarkGrayMeasurement(XYZ(0, 3.0, 0));
  EXPECT_NEAR(risen.GetQuality(), 0.3, 1e-9);
}

TEST(ZtMCBrightnessQualityTest, DarkGrayPatchFollowsTheEstimatedGamma) {
  ZtMCBrightnessQuality fresh;  // white D50, 25 % gray D50 / 8: gamma 1.5
  ZtVector rgb = fresh.GetDarkGrayRGB();
  EXPECT_EQ(rgb.GetType(), ZtSpace::RGB);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rgb[i], 8.0);  // 4.70 raised to 8

  ZtMCBrightnessQuality gamma22;
  gamma22.WhiteMeasurement(XYZ(95, 100, 80));
  gamma22.Gray25Measurement(XYZ(95, 100, 80) * std::pow(0.25, 2.2));
  const double level = std::pow(0.0025, 1 / 2.2) * 255;
  EXPECT_NEAR(gamma22.GetDarkGrayRGB()[1], level, 1e-9);
  gamma22.Init();  // keeps white and gray
  EXPECT_NEAR(gamma22.GetDarkGrayRGB()[1], level, 1e-9);

  ZtMCBrightnessQuality steep;  // 34.6 at gamma 3, limited to 30
  steep.WhiteMeasurement(XYZ(95, 100, 80));
  steep.Gray25Measurement(XYZ(0.001, 0.001, 0.001));
  EXPECT_EQ(steep.GetDarkGrayRGB()[0], 30.0);
  ZtMCBrightnessQuality unmeasuredGray;  // a gray as bright as white: gamma 3
  unmeasuredGray.Gray25Measurement(D50XYZ());
  EXPECT_EQ(unmeasuredGray.GetDarkGrayRGB()[0], 30.0);
}

}  // namespace ztmcbrightnessquality_test
