/*
 * Checks blending of two colours, pushing an RGB colour towards the edge of its range, and the
 * repeatable random colour lists. A blend comes back in the type of its first colour, and the
 * shape number bends the blend factor before it is used. CMYK blends get an extra correction that
 * keeps the gray component in step with the two ends. The random lists can begin with the corners
 * of the colour space, which sets a minimum length.
 */
#include "ZtCharts/ZtMergeColors.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztmergecolors_test {

using zttest::VectorNear;

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

ZtVector CMYK(double c, double m, double y, double k) {
  return ZtVector(4, ZtSpace::CMYK, c, m, y, k);
}

TEST(ZtMergeColorsTest, ShapedFactors) {
  const struct {
    int shape;
    double f;
    double used;
  } cases[] = {
      {0, 0.25, 0.25}, {1, 0.25, 0.125}, {1, 0.75, 0.875}, {1, 0.5, 0.5},
      {2, 0.5, 0.25},  {3, 0.5, 0.75},   {7, 0.3, 0.3},
  };
  // Shape 1 is an S-curve: 0.25 gives 2 * 0.25² = 0.125 and 0.75 gives 1 - 0.125. At 0.5, shape 2
  // gives 0.25 and shape 3 gives 0.75; the unknown shape 7 leaves the factor as it is.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " f " << c.f);
    const ZtVector r = ZtMergeColors(RGB(0, 100, 200), RGB(200, 100, 0), c.f, c.shape);
    EXPECT_EQ(r.GetType(), ZtSpace::RGB);
    EXPECT_TRUE(VectorNear(r, RGB(200 * c.used, 100, 200 - 200 * c.used), 1e-12));
  }
}

TEST(ZtMergeColorsTest, EndsAreTheColoursThemselves) {
  const ZtVector from = RGB(10, 20, 30);
  const ZtVector to(3, ZtSpace::Lab, 50.0, 20.0, -10.0);
  EXPECT_TRUE(VectorNear(ZtMergeColors(from, to, 0, 0), from, 1e-12));
  // The Lab end is converted to RGB, the type of the first colour, even when the factor takes all
  // of the second.
  EXPECT_TRUE(VectorNear(ZtMergeColors(from, to, 1, 0), ZtColorConversion(ZtSpace::RGB, to), 1e-9));
}

TEST(ZtMergeColorsTest, InkColoursKeepTheirGrayComponent) {
  // Both ends have a gray component: the blend (60, 35, 45, 10) has g 41.5
  // against 52 and 20 at the ends, so q = 36 / 41.5 scales its black and
  // moves its CMY by 35 (q - 1).
  const ZtVector from = CMYK(40, 50, 60, 20);
  const ZtVector to = CMYK(80, 20, 30, 0);
  // The gray component joins the smallest of CMY with black as m + k - m * k / 100: 40 and 20 give
  // 52, 20 and 0 give 20, and the blend's 35 and 10 give 41.5. Halfway between the ends is 36, so
  // q is about 0.867 and the CMY shift about -4.6.
  const double q = (52 + 0.5 * (20 - 52)) / 41.5;
  const double shift = 35 * (q - 1);
  EXPECT_TRUE(
      VectorNear(ZtMergeColors(from, to, 0.5, 0), CMYK(60 + shift, 35 + shift, 45 + shift, 10 * q), 1e-9));
  // The ends are limited to 0..100 (q is 1 there).
  EXPECT_TRUE(VectorNear(ZtMergeColors(CMYK(120, 50, 60, 10), to, 0, 0), CMYK(100, 50, 60, 10), 1e-12));
  EXPECT_TRUE(VectorNear(ZtMergeColors(from, CMYK(80, 20, 30, 130), 1, 0), CMYK(80, 20, 30, 100), 1e-9));
  // No common CMY part and no black: the plain blend, not limited.
  EXPECT_TRUE(
      VectorNear(ZtMergeColors(CMYK(120, 0, 0, 0), CMYK(0, 50, 0, 0), 0.5, 0), CMYK(60, 25, 0, 0), 1e-12));
  EXPECT_TRUE(VectorNear(ZtMergeColors(CMYK(-20, 0, 50, 0), CMYK(-20, 0, 50, 0), 0.5, 0), CMYK(-20, 0, 50, 0),
                         1e-12));
}

TEST(ZtMergeColorsTest, MoveToBorder) {
  const struct {
    ZtVector v;
    double d;
    ZtVector expected;
  } cases[] = {
      {RGB(128, 100, 200), 10, RGB(128 + 0.5 * 10 / 72.5, 100 - 27.5 * 10 / 72.5, 210)},
      {RGB(128, 100, 200), 0, RGB(128, 100, 200)},
      {RGB(127.5, 127.5, 127.5), 10, RGB(255, 255, 255)},
      {RGB(250, 127.5, 127.5), 10, RGB(255, 127.5, 127.5)},
      {RGB(227.5, 127.5, 27.5), -10, RGB(217.5, 127.5, 37.5)},
  };
  // The offset from the middle 127.5 is stretched so that its largest part grows by d. In the
  // first case the offsets are 0.5, -27.5 and 72.5, so each grows by 10 / 72.5 of itself. The
  // middle has no direction and goes to white, 260 is cut to 255, and a negative d pulls inwards.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v[0] << " " << c.v[1] << " " << c.v[2] << " by " << c.d);
    const ZtVector r = ZtMoveColorToBorder(c.v, c.d);
    EXPECT_EQ(r.GetType(), ZtSpace::RGB);
    EXPECT_TRUE(VectorNear(r, c.expected, 1e-9));
  }
}

TEST(ZtMergeColorsTest, RandomReferenceRepeatsAndStartsWithCorners) {
  const ZtMatrix a = ZtGetRandomReference(ZtSpace::RGB, 1000, false);
  const ZtMatrix b = ZtGetRandomReference(ZtSpace::RGB, 1000, false);
  ASSERT_EQ(a.Width(), 1000);
  ASSERT_EQ(a.Height(), 3);
  EXPECT_EQ(a.GetType(), ZtSpace::RGB);
  for (int c = 0; c < 1000; ++c) {
    for (int k = 0; k < 3; ++k) ASSERT_EQ(a.Value(k, c), b.Value(k, c));
  }
  EXPECT_GE(a.Min(), 0);
  EXPECT_LE(a.Max(), 255);
  EXPECT_GT(a.Max() - a.Min(), 250);

  const ZtMatrix corners = ZtGetRandomReference(ZtSpace::RGB, 20, true);
  // The eight corners come twice, with bit 0 of the index for R, bit 1 for G and bit 2 for B;
  // index 5 is (255, 0, 255).
  for (int j = 0; j < 16; ++j) {
    const int corner = j % 8;
    EXPECT_TRUE(VectorNear(corners.GetColVector(j),
                           RGB(corner & 1 ? 255 : 0, corner & 2 ? 255 : 0, corner & 4 ? 255 : 0), 1e-12))
        << j;
  }
  // The random part starts the same sequence after the corners.
  EXPECT_EQ(corners.GetColVector(16), a.GetColVector(0));

  const ZtMatrix lab = ZtGetRandomReference(ZtSpace::Lab, 100, false);
  EXPECT_EQ(lab.GetType(), ZtSpace::Lab);
  EXPECT_GE(lab.GetRowVector(1).Min(), -128);
}

TEST(ZtMergeColorsTest, TooFewColumnsForTheCorners) {
  const struct {
    unsigned long type;
    int count;
  } cases[] = {{ZtSpace::CMYK, 20},
               {ZtSpace::CMYK, 31},
               {ZtSpace::RGB, 15},
               {ZtSpace::MultiColor(15), 65535},
               {ZtSpace::Remission, 1000}};
  // Two rounds of corners need 2 * 2^n columns for n channels: 32 for CMYK, 16 for RGB and 65536
  // for 15 channels, so these counts fall one or more short.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_ZT_ERROR(ZtGetRandomReference(c.type, c.count, true), ZtErr::IndexError);
  }
  // Exactly 32 columns are enough; no random part is left.
  EXPECT_EQ(ZtGetRandomReference(ZtSpace::CMYK, 32, true).Width(), 32);
}

}  // namespace ztmergecolors_test
