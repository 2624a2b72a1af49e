/*
 * Checks how a separation is split onto more inks, such as CMYK onto six channels where two of
 * them repeat a source ink. Init sizes a matrix and one curve per destination, CopyChannel routes
 * a source into a further destination, and CalcCurves or CalcAllCurves replace identity curves
 * with sampled ones. GetTrafo then packs the current matrix and curves into a chain that colours
 * run through. Init has to come first, and a refused call must leave the earlier state as it was.
 */
#include "ZtGamut/ZtInkSplitting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztinksplitting_test {

using namespace ZtSpace;

const unsigned long k6CLR = MultiColor(6);

// Returns the samples of one destination channel's curve as fractions, where 1 is full ink. A
// channel that still has its identity curve has no samples, so the vector then has dimension 0.
ZtVector Samples(const ZtInkSplitting& split, int channel) {
  return split.GetCurves().GetCurve(channel).GetInterpolationCurve();
}

// Squares every value of a colour: a per-channel response of any type.
class Square : public ZtTrafo {
 public:
  explicit Square(unsigned long type) : mType(type) {}
  unsigned long GetSrcType() const override { return mType; }
  unsigned long GetDstType(unsigned long) const override { return mType; }
  int GetSrcDim() const override { return ZtColorType::GetDim(mType); }
  int GetDstDim(int) const override { return ZtColorType::GetDim(mType); }
  ZtVector Transform(const ZtVector& v) override {
    ZtVector r = v;
    for (int i = 0; i < r.GetDim(); ++i) r[i] = v[i] * v[i] / 100;
    return r;
  }

 private:
  unsigned long mType;
};

using ZtInkSplittingTest = zttest::QuietTest;

TEST_F(ZtInkSplittingTest, InitShapesTheMatrix) {
  ZtInkSplitting split;
  EXPECT_EQ(split.GetMatrix().Height(), 0);
  split.Init(4, 6);
  const ZtMatrix& m = split.GetMatrix();
  ASSERT_EQ(m.Height(), 6);
  ASSERT_EQ(m.Width(), 4);
  EXPECT_EQ(m.GetType(), k6CLR);
  EXPECT_EQ(split.GetCurves().GetSrcType(), k6CLR);
  EXPECT_EQ(split.GetCurves().GetDim(), 6);
  // Rows 4 and 5 lie below the diagonal and start out all zero, so the added channels stay empty
  // until CopyChannel feeds them.
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m(j, i), i == j ? 1 : 0) << j << " " << i;

  // More sources than destinations: refused, the shape stays.
  EXPECT_ZT_ERROR(split.Init(4, 3), ZtErr::ArgErr);
  EXPECT_EQ(split.GetMatrix().Height(), 6);
  EXPECT_EQ(split.GetCurves().GetDim(), 6);
}

TEST_F(ZtInkSplittingTest, CopiedChannelsFeedTheChain) {
  ZtInkSplitting split;
  split.Init(4, 6);
  split.CopyChannel(0, 4);
  split.CopyChannel(1, 5);
  // The first argument is a source from 0 to 3 and the second a destination from 0 to 5, so 4 and
  // 6 are just out of range.
  EXPECT_ZT_ERROR(split.CopyChannel(4, 0), ZtErr::IndexError);
  EXPECT_ZT_ERROR(split.CopyChannel(0, 6), ZtErr::IndexError);
  EXPECT_ZT_ERROR(split.CopyChannel(-1, 4), ZtErr::IndexError);

  ZtTrafoList* chain = split.GetTrafo();
  ASSERT_EQ(chain->Size(), 4);
  const ZtVector out = chain->Transform(ZtVector(4, CMYK, 10.0, 20.0, 30.0, 40.0));
  EXPECT_EQ(out.GetType(), k6CLR);
  EXPECT_TRUE(zttest::VectorNear(out, ZtVector(6, k6CLR, 10.0, 20.0, 30.0, 40.0, 10.0, 20.0), 1e-9));

  // The chain keeps what it had: later changes do not reach it.
  split.CalcCurves(0, 4, 50, 100, 50, 50);
  // A chain that shared the splitter's matrix would now return five values instead of six.
  split.Init(4, 5);
  EXPECT_TRUE(zttest::VectorNear(chain->Transform(ZtVector(4, CMYK, 10.0, 20.0, 30.0, 40.0)),
                                 ZtVector(6, k6CLR, 10.0, 20.0, 30.0, 40.0, 10.0, 20.0), 1e-9));
  chain->Delete();
}

TEST_F(ZtInkSplittingTest, CurvesOfALightAndADarkInk) {
  ZtInkSplitting split;
  split.Init(4, 6);
  // The percentages mean that the second ink sets in at 30 and ends at 100, while the first peaks
  // at 60 and falls back to 20.
  split.CalcCurves(0, 4, 30, 100, 60, 20);
  const ZtVector first = Samples(split, 0), second = Samples(split, 4);
  ASSERT_EQ(first.GetDim(), 256);
  ASSERT_EQ(second.GetDim(), 256);

  // The first ink: the parabola through 0 and 0.2 whose top is 0.6, worked
  // out here as A(x) = u x + w x^2 with u + w = 0.2 and -u^2 / (4 w) = 0.6.
  const double u = 1.2 + std::sqrt(1.44 - 0.48), w = 0.2 - u;
  // The larger root gives u = 2.180 and w = -1.980, so the top is at x = 0.5505, or sample 140.4.
  // The smaller root, u = 0.220, would put it near x = 5.45, beyond full input.
  const double top = -u / (2 * w);
  int peak = 0;
  for (int k = 1; k < 256; ++k)
    if (first[k] > first[peak]) peak = k;
  EXPECT_EQ(peak, std::lround(top * 255));
  EXPECT_EQ(peak, 140);
  EXPECT_NEAR(first[peak], 0.6, 1e-4);
  EXPECT_EQ(first[0], 0);
  EXPECT_NEAR(first[255], 0.2, 1e-12);
  for (int k = 0; k < 256; k += 15)
    EXPECT_NEAR(first[k], u * k / 255.0 + w * std::pow(k / 255.0, 2), 1e-12) << k;

  // The second ink sets in at x = 0.3, reaches 1 at full input and dips a
  // little below 0 before it sets in.
  EXPECT_NEAR(second[76], 0, 0.01);
  EXPECT_NEAR(second[77], 0, 0.01);
  // x = 0.3 is position 76.5 of 255, so the sign changes between samples 76 and 77.
  EXPECT_LT(second[76], 0);
  EXPECT_GT(second[77], 0);
  EXPECT_NEAR(second[255], 1.0, 1e-12);
  EXPECT_NEAR(second.Min(), -0.035, 0.005);
  // The other channels keep their identity curves.
  for (int c : {1, 2, 3, 5}) EXPECT_EQ(split.GetCurves().GetCurve(c).GetKind(), 0) << c;
}

// With peak and end both 0.5 the equation has the double root u = 1, w = -0.5, which puts the top
// exactly at full input.
TEST_F(ZtInkSplittingTest, EqualPeakAndEndGiveAHalfParabola) {
  ZtInkSplitting split;
  split.Init(1, 2);
  split.CopyChannel(0, 1);
  split.CalcCurves(0, 1, 50, 100, 50, 50);
  const ZtVector first = Samples(split, 0);
  for (int k = 0; k < 256; ++k) {
    const double x = k / 255.0;
    EXPECT_NEAR(first[k], 0.5 * (2 * x - x * x), 1e-12) << k;
  }
}

TEST_F(ZtInkSplittingTest, CurvesStartAtZero) {
  struct Case {
    double p1, p2, p3, p4;
  };
  // Several sets sit right beside refused ones: an onset of 99 rather than 100, and an end equal
  // to the peak rather than above it.
  for (const Case& c : {Case{0, 100, 60, 20}, Case{30, 100, 60, 20}, Case{99, 50, 100, 100},
                        Case{10, 0, 40, 0}, Case{50, 100, 1, 1}, Case{70, 80, 30, 0}}) {
    ZtInkSplitting split;
    split.Init(4, 6);
    split.CalcCurves(0, 4, c.p1, c.p2, c.p3, c.p4);
    EXPECT_EQ(Samples(split, 0)[0], 0) << c.p1 << " " << c.p3 << " " << c.p4;
    EXPECT_EQ(Samples(split, 4)[0], 0) << c.p1 << " " << c.p3 << " " << c.p4;
    EXPECT_NEAR(Samples(split, 4)[255], c.p2 / 100, 1e-9);
    EXPECT_NEAR(Samples(split, 0)[255], c.p4 / 100, 1e-9);
  }
}

TEST_F(ZtInkSplittingTest, BadParametersChangeNoCurve) {
  struct Case {
    int i, j;
    double p1, p2, p3, p4;
    unsigned long error;
  };
  const Case cases[] = {
      {0, 4, 30, 101, 60, 20, ZtErr::ArgErr},
      {0, 4, -1, 100, 60, 20, ZtErr::ArgErr},
      {0, 4, 30, 100, 60, 100.5, ZtErr::ArgErr},
      {0, 4, 30, 100, 60, NAN, ZtErr::ArgErr},
      // Accepted ranges whose samples would not be finite numbers.
      {0, 4, 30, 100, 40, 60, ZtErr::ArgErr},   // p4 above p3
      {0, 4, 30, 100, 0, 0, ZtErr::ArgErr},     // p3 = 0
      {0, 4, 100, 100, 60, 20, ZtErr::ArgErr},  // p1 = 100
      {0, 4, 80, 100, 50, 0, ZtErr::ArgErr},    // 1 - d A falls through 0
      // A channel outside the curve set: checked before the first curve.
      {0, 6, 30, 100, 60, 20, ZtErr::IndexError},
      {6, 0, 30, 100, 60, 20, ZtErr::IndexError},
  };
  for (const Case& c : cases) {
    ZtInkSplitting split;
    split.Init(4, 6);
    // Channels 0 and 5 get real samples first, so that a reset to identity would show as well as
    // an overwrite. For the pair 0 and 6, channel 0 must not be written before 6 is refused.
    split.CalcCurves(0, 5, 50, 100, 50, 50);
    const ZtVector before0 = Samples(split, 0), before5 = Samples(split, 5);
    EXPECT_ZT_ERROR(split.CalcCurves(c.i, c.j, c.p1, c.p2, c.p3, c.p4), c.error)
        << c.i << " " << c.j << " " << c.p1 << " " << c.p2 << " " << c.p3 << " " << c.p4;
    EXPECT_TRUE(zttest::VectorNear(Samples(split, 0), before0, 0));
    EXPECT_TRUE(zttest::VectorNear(Samples(split, 5), before5, 0));
    EXPECT_EQ(Samples(split, 4).GetDim(), 0);
  }
}

TEST_F(ZtInkSplittingTest, AllCurvesFromAResponse) {
  ZtInkSplitting split;
  split.Init(4, 6);
  Square cmyk(CMYK);
  EXPECT_ZT_ERROR(split.CalcAllCurves(cmyk), ZtErr::ArgErr);
  EXPECT_EQ(split.GetCurves().GetCurve(0).GetKind(), 0);

  Square six(k6CLR);
  split.CalcAllCurves(six);
  for (int c = 0; c < 6; ++c) {
    const ZtCurveLinearization& curve = split.GetCurves().GetCurve(c);
    // Curves work in fractions and the response in percent: 0.5 goes in as 50, comes back as 25
    // and is stored as 0.25.
    EXPECT_NEAR(curve.Linearize(0.5), 0.25, 1e-3) << c;
    EXPECT_NEAR(curve.Linearize(1), 1, 1e-9) << c;
  }
  ZtTrafoList* chain = split.GetTrafo();
  EXPECT_NEAR(chain->Transform(ZtVector(4, CMYK, 50.0, 0.0, 0.0, 100.0))[0], 25, 0.1);
  chain->Delete();
}

}  // namespace ztinksplitting_test
