#include "ZtGamut/ZtInkLimitTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <limits>
#include <random>

#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztinklimittrafo_test {

using namespace ZtSpace;
using zttest::Vec;
using zttest::VectorNear;

ZtVector Cmyk(double c, double m, double y, double k) {
  return ZtVector(4, CMYK, c, m, y, k);
}

struct TotalCase {
  double total;
  double stored;
};

TEST(ZtInkLimitTrafoTest, SetTotalInkRaisesSmallAndReplacesNonPositiveTotals) {
  for (const TotalCase& c : {TotalCase{0, 200}, TotalCase{-5, 200}, TotalCase{50, 100}, TotalCase{300, 300}}) {
    ZtInkLimitTrafo t;
    t.SetTotalInk(c.total, 1);
    EXPECT_DOUBLE_EQ(t.GetTotalInk(), c.stored) << c.total;
  }
}

TEST(ZtInkLimitTrafoTest, NaNTotalIsRefusedAndKeepsTheLimit) {
  ZtInkLimitTrafo t;
  t.SetTotalInk(300, 0);
  EXPECT_ZT_ERROR(t.SetTotalInk(std::numeric_limits<double>::quiet_NaN(), 0), ZtErr::ArgErr);
  EXPECT_DOUBLE_EQ(t.GetTotalInk(), 300);
  const ZtVector r = t.Transform(Cmyk(80, 70, 70, 90));
  EXPECT_TRUE(VectorNear(r, Cmyk(76.363636, 66.818182, 66.818182, 90), 1e-5));
}

TEST(ZtInkLimitTrafoTest, InactiveLimiterPassesEveryColour) {
  ZtInkLimitTrafo t;
  t.Setup(CMYK);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(VectorNear(t.Transform(Cmyk(100, 100, 100, 100)), Cmyk(100, 100, 100, 100), 0));
  const ZtVector rgb(3, RGB, 10.0, 128.0, 250.0);
  EXPECT_TRUE(VectorNear(t.Transform(rgb), rgb, 1e-9));
}

TEST(ZtInkLimitTrafoTest, CIEColoursPassWhateverTheLimits) {
  ZtInkLimitTrafo t;
  t.SetTotalInk(150, 1);
  t.SetInkLimit(20);
  for (const ZtVector& v : {ZtVector(3, Lab, 50.0, 200.0, -300.0), ZtVector(3, XYZ, 96.0, 100.0, 82.0)}) {
    EXPECT_TRUE(VectorNear(t.Transform(v), v, 0));
    EXPECT_EQ(t.Transform(v).GetType(), v.GetType());
  }
}

struct TacCase {
  int flags;
  ZtVector blackLimits;
  ZtVector limited;
};

TEST(ZtInkLimitTrafoTest, TotalInk300LowersBlackLimitsAndColours) {
  const TacCase cases[] = {
      {0, Cmyk(66.666667, 66.666667, 66.666667, 100), Cmyk(76.363636, 66.818182, 66.818182, 90)},
      {1, Cmyk(72.222222, 63.888889, 63.888889, 100), Cmyk(76.669, 66.666, 66.666, 90)},
  };
  for (const TacCase& c : cases) {
    ZtInkLimitTrafo t;
    t.SetTotalInk(300, c.flags);
    t.Setup(CMYK);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(VectorNear(t.GetBlack(), c.blackLimits, 1e-5)) << c.flags;
    const ZtVector r = t.Transform(Cmyk(80, 70, 70, 90));
    EXPECT_TRUE(VectorNear(r, c.limited, 2e-3)) << c.flags;
    EXPECT_NEAR(r.Sum(), 300, 1e-9);
  }
}

TEST(ZtInkLimitTrafoTest, BlackLimitIsLinearBetweenLightAndDarkColours) {
  ZtInkLimitTrafo t;
  t.SetBlack(Cmyk(100, 100, 100, 85));
  t.Setup(CMYK);
  const double expected[][2] = {{10, 95}, {60, 92.5}, {100, 85}};
  for (const auto& e : expected) {
    const ZtVector r = t.Transform(Cmyk(e[0], e[0], e[0], 95));
    EXPECT_NEAR(r[3], e[1], 1e-9) << e[0];
  }
}

TEST(ZtInkLimitTrafoTest, TotalLimitFallsTowardsTheBlackLimitsSum) {
  // Black limits summing to 315, total 350: the limit for a colour whose
  // larger of K and min(C, M, Y) is w·100 is 350 − 35·w (curved with bit 1).
  const double cases[][3] = {{0, 60, 329}, {2, 60, 341.9230769}, {0, 100, 315}, {2, 100, 315}};
  for (const auto& c : cases) {
    ZtInkLimitTrafo t;
    t.SetBlack(Cmyk(75, 80, 80, 80));
    t.SetTotalInk(350, static_cast<int>(c[0]));
    t.Setup(CMYK);
    // K and min(C, M, Y) at w·100; M and Y beyond range (nothing checks
    // ranges) so that the sum exceeds every limit.
    const ZtVector r = t.LimitTotalInk(Cmyk(c[1], 150, 150, c[1]));
    EXPECT_NEAR(r.Sum(), c[2], 1e-6) << c[0] << " " << c[1];
  }
}

TEST(ZtInkLimitTrafoTest, DoLimitTACNeverMakesNegativeInks) {
  // Black alone above the limit: C, M, Y go to 0 and black stays.
  EXPECT_TRUE(VectorNear(ZtInkLimitTrafo::DoLimitTAC(Cmyk(30, 20, 10, 100), 80, false), Cmyk(0, 0, 0, 100), 0));
  EXPECT_TRUE(VectorNear(ZtInkLimitTrafo::DoLimitTAC(Cmyk(30, 20, 10, 100), 80, true), Cmyk(0, 0, 0, 100), 0));
  // No C, M, Y at all: nothing to scale, no 0/0.
  const ZtVector k = ZtInkLimitTrafo::DoLimitTAC(Cmyk(0, 0, 0, 100), 80, true);
  EXPECT_TRUE(VectorNear(k, Cmyk(0, 0, 0, 100), 0));
  // Below the limit: unchanged; three channels: scaled by limit/sum.
  EXPECT_TRUE(VectorNear(ZtInkLimitTrafo::DoLimitTAC(Cmyk(10, 10, 10, 10), 80, true), Cmyk(10, 10, 10, 10), 0));
  EXPECT_TRUE(VectorNear(ZtInkLimitTrafo::DoLimitTAC(Vec({60, 60, 30}, CMY), 75, false), Vec({30, 30, 15}, CMY),
                         1e-12));
}

TEST(ZtInkLimitTrafoTest, LimitOfAnotherTypeFailsAndTransformSetsUpAgain) {
  ZtInkLimitTrafo t;
  t.SetTotalInk(200, 0);
  t.Setup(CMYK);
  EXPECT_ZT_ERROR(t.Limit(Vec({90, 90, 90}, CMY)), ZtErr::WrongDataType);
  EXPECT_EQ(t.GetInkLimits().GetType(), CMYK);
  const ZtVector r = t.Transform(Vec({90, 90, 90}, CMY));
  EXPECT_EQ(t.GetInkLimits().GetType(), CMY);
  EXPECT_NEAR(r.Sum(), 200, 1e-9);
  EXPECT_EQ(r.GetType(), CMY);
}

TEST(ZtInkLimitTrafoTest, NonDeviceSetupFailsAndLeavesTheTransform) {
  ZtInkLimitTrafo t;
  t.Setup(CMYK);
  EXPECT_ZT_ERROR(t.Setup(Lab), ZtErr::WrongDataType);
  EXPECT_EQ(t.GetInkLimits().GetType(), CMYK);
  EXPECT_EQ(t.GetSrcType(), CMYK);
}

TEST(ZtInkLimitTrafoTest, MoreChannelsThanLimitsWithoutSetupIsAnIndexError) {
  ZtInkLimitTrafo t;
  EXPECT_ZT_ERROR(t.LimitSingleInk(ZtVector(6, MultiColor(6), 10.0, 10.0, 10.0, 10.0, 10.0, 10.0)),
                  ZtErr::IndexError);
}

TEST(ZtInkLimitTrafoTest, TotalNeverExceedsTheLimitOnRandomColours) {
  std::mt19937 rng(52);
  std::uniform_real_distribution<double> ink(0, 100);
  for (int flags = 0; flags < 4; ++flags) {
    ZtInkLimitTrafo t;
    t.SetTotalInk(260, flags);
    t.SetBlack(Cmyk(90, 80, 80, 95));
    for (int i = 0; i < 2000; ++i) {
      const ZtVector r = t.Transform(Cmyk(ink(rng), ink(rng), ink(rng), ink(rng)));
      EXPECT_LE(r.Sum(), 260 + 1e-9);
      for (int c = 0; c < 4; ++c) EXPECT_GE(r[c], -1e-9);
    }
  }
}

TEST(ZtInkLimitTrafoTest, ScaledLimitingRescalesTheCube) {
  ZtScaledInkLimitTrafo t;
  t.SetInkLimits(Vec({80, 100, 100}, CMY));
  t.Setup(CMY);
  EXPECT_TRUE(VectorNear(t.Transform(Vec({50, 50, 50}, CMY)), Vec({40, 50, 50}, CMY), 1e-9));
  EXPECT_TRUE(VectorNear(t.Transform(Vec({100, 100, 100}, CMY)), Vec({80, 100, 100}, CMY), 1e-9));
  EXPECT_ZT_ERROR(t.Limit(Cmyk(1, 2, 3, 4)), ZtErr::WrongDataType);
}

TEST(ZtInkLimitTrafoTest, ScaledLimitingKeepsTheTotalOfTheCorners) {
  ZtScaledInkLimitTrafo t;
  t.SetTotalInk(280, 0);
  t.Setup(CMYK);
  EXPECT_TRUE(t.IsActive());
  EXPECT_NEAR(t.Transform(Cmyk(100, 100, 100, 100)).Sum(), 280, 1e-6);
  EXPECT_NEAR(t.Transform(Cmyk(100, 100, 100, 0)).Sum(), 280, 1e-6);
  EXPECT_TRUE(VectorNear(t.Transform(Cmyk(0, 0, 0, 0)), Cmyk(0, 0, 0, 0), 1e-12));
}

// lcms2's ink limiter: black stays and C, M, Y are scaled to the limit, the
// same as flags 0 with default black limits. lcms2 samples its limiter into a
// table, so the two differ by the table's interpolation: up to about 1.3 %
// at the limit's kink, far less on average.
TEST(ZtInkLimitTrafoTest, MatchesLcmsInkLimitingDeviceLink) {
  cmsHPROFILE link = cmsCreateInkLimitingDeviceLink(cmsSigCmykData, 300);
  ASSERT_NE(link, nullptr);
  cmsHTRANSFORM xf = cmsCreateTransform(link, TYPE_CMYK_DBL, nullptr, TYPE_CMYK_DBL, INTENT_PERCEPTUAL, 0);
  ASSERT_NE(xf, nullptr);
  ZtInkLimitTrafo t;
  t.SetTotalInk(300, 0);
  t.SetBlack(Cmyk(100, 100, 100, 100));
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> ink(0, 100);
  double worst = 0, total = 0;
  for (int i = 0; i < 1000; ++i) {
    const ZtVector v = Cmyk(ink(rng), ink(rng), ink(rng), ink(rng));
    double in[4] = {v[0], v[1], v[2], v[3]}, out[4];
    cmsDoTransform(xf, in, out, 1);
    // Black limits (100, 100, 100, 100) lowered to the total keep the limit
    // flat for every colour (their sum equals the total).
    const ZtVector r = t.Transform(v);
    for (int c = 0; c < 4; ++c) {
      worst = std::max(worst, std::fabs(r[c] - out[c]));
      total += std::fabs(r[c] - out[c]);
    }
  }
  cmsDeleteTransform(xf);
  cmsCloseProfile(link);
  EXPECT_LT(worst, 2.0) << "largest channel difference to lcms2, in percent";
  EXPECT_LT(total / 4000, 0.2) << "mean channel difference to lcms2, in percent";
}

}  // namespace ztinklimittrafo_test
