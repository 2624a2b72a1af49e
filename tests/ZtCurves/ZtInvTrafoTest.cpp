#include "ZtCurves/ZtInvTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>

#include "ZtCurves/ZtMinimizeHookePlus.h"
#include "ZtMath/ZtRandom.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztinvtrafo_test {

using zttest::CountingTrafo;
using zttest::Vec;
using ZtInvTrafoTest = zttest::QuietTest;

// A transform of 3 to 4 values with its own type codes.
class ThreeToFour : public ZtTrafo {
 public:
  int GetSrcDim() const override { return 3; }
  int GetDstDim(int) const override { return 4; }
  unsigned long GetSrcType() const override { return 11; }
  unsigned long GetDstType(unsigned long) const override { return 22; }
  ZtVector Transform(const ZtVector& v) override {
    ++calls;
    return ZtVector(4, 22, v[0] + 1, v[1], v[2], v[0] + v[1]);
  }
  int calls = 0;
};

TEST_F(ZtInvTrafoTest, DimensionsTypesAndStart) {
  ThreeToFour* reference = new ThreeToFour();
  ZtInvTrafo inverse;
  EXPECT_EQ(inverse.GetSrcDim(), 0);
  EXPECT_ZT_ERROR(inverse.Transform(Vec({1, 0, 0, 0})), ZtErr::PtrInvalid);
  inverse.SetRefTrafo(reference, true);
  EXPECT_EQ(inverse.GetSrcDim(), 4);
  EXPECT_EQ(inverse.GetDstDim(0), 3);
  EXPECT_EQ(inverse.GetSrcType(), 22u);
  EXPECT_EQ(inverse.GetDstType(0), 11u);
  EXPECT_EQ(inverse.GetStartPt(Vec({9, 9, 9, 9})), Vec({0, 0, 0}, 11));
  // A target within 0.01 of the image of 0 gives 0 after one evaluation.
  EXPECT_EQ(inverse.Transform(Vec({1.005, 0, 0, 0})), Vec({0, 0, 0}, 11));
  EXPECT_EQ(reference->calls, 1);
  EXPECT_EQ(inverse.Cast("ZtInvTrafo"), &inverse);
  EXPECT_EQ(inverse.Cast("ZtTrafo"), &inverse);
  EXPECT_EQ(inverse.Cast("ZtRefTrafo"), nullptr);
  EXPECT_STREQ(inverse.GetTypeName(), "ZtInvTrafo");
  const ZtVector x = inverse.Transform(Vec({2, 0.5, -0.5, 1.5}));
  EXPECT_NEAR((reference->Transform(x) - Vec({2, 0.5, -0.5, 1.5})).Length(), 0, 0.01);
}

// XYZ to CIELAB under D50, written out here as the reference to invert.
ZtVector XYZToLab(const ZtVector& xyz) {
  const double white[3] = {96.42, 100, 82.49};
  double f[3];
  for (int i = 0; i < 3; ++i) {
    const double t = xyz[i] / white[i];
    f[i] = t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
  }
  return Vec({116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])});
}

// The inverse of XYZ -> Lab finds XYZ values whose Lab lies within the
// minimiser's error limit (0.01) of the target; lcms2's cmsLab2XYZ gives the
// exact inverse. The XYZ tolerance follows from the slope of Lab in XYZ:
// 0.05 in XYZ units (Y up to 100) for targets at L* 20 and above.
TEST_F(ZtInvTrafoTest, InverseOfLabAgainstLcms2) {
  CountingTrafo* lab = new CountingTrafo(3, 3, XYZToLab);
  ZtInvTrafo inverse;
  inverse.SetRefTrafo(lab, true);
  ZtRandom random(31);
  const cmsCIEXYZ d50 = {0.9642, 1.0, 0.8249};
  for (int i = 0; i < 10; ++i) {
    const cmsCIELab target = {random.Uniform(20, 90), random.Uniform(-40, 40), random.Uniform(-40, 40)};
    cmsCIEXYZ expected;
    cmsLab2XYZ(&d50, &expected, &target);
    const ZtVector x = inverse.Transform(Vec({target.L, target.a, target.b}));
    EXPECT_LE((XYZToLab(x) - Vec({target.L, target.a, target.b})).Length(), 0.01);
    EXPECT_NEAR(x[0], 100 * expected.X, 0.05);
    EXPECT_NEAR(x[1], 100 * expected.Y, 0.05);
    EXPECT_NEAR(x[2], 100 * expected.Z, 0.05);
  }
}

// A spectrum-sized search (36 parameters) ends: no 2^36 corner sampling.
TEST_F(ZtInvTrafoTest, ManyParametersSkipTheCornerSampling) {
  class Bowl : public ZtErrorFunc {
   public:
    double CalcError(ZtVector& e, ZtVector& x) const override {
      ++calls;
      e = x;
      for (int i = 0; i < e.GetDim(); ++i) e[i] -= 0.5;
      return e.Length();
    }
    mutable long calls = 0;
  } bowl;
  ZtMinimizeHookePlus search;
  ZtVector x(36, 0);
  x.Fill(0);
  const double e = search.MinimizeError(bowl, x);
  EXPECT_LE(e, 0.01);
  EXPECT_LT(bowl.calls, 100000);
}

}  // namespace ztinvtrafo_test
