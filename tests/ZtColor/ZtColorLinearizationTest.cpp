#include "ZtColor/ZtColorLinearization.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "support/ZtTestKit.h"

namespace ztcolorlinearization_test {

using namespace ZtSpace;

void ExpectColor(const ZtVector& v, unsigned long type, std::initializer_list<double> values,
                 double tol = 1e-9) {
  EXPECT_EQ(v.GetType(), type);
  ASSERT_EQ(v.GetDim(), static_cast<int>(values.size()));
  int i = 0;
  for (double x : values) EXPECT_NEAR(v[i++], x, tol) << "channel " << i - 1;
}

TEST(ZtColorLinearizationTest, CurvesWorkOnNormalisedValues) {
  ZtColorLinearization* lin = new ZtColorLinearization(RGB);
  ASSERT_EQ(lin->GetDim(), 3);
  for (int i = 0; i < 3; ++i) lin->GetCurve(i).SetCurve(2.0);
  EXPECT_EQ(lin->GetSrcType(), RGB);
  EXPECT_EQ(lin->GetDstType(Lab), RGB);
  ExpectColor(lin->Transform(ZtColor(RGB, 127.5, 255, 0)), RGB, {63.75, 255, 0});
  // The colour's own type decides the scaling.
  ExpectColor(lin->Linearize(ZtColor(CMY, 50, 100, 0)), CMY, {25, 100, 0});
  ExpectColor(lin->Linearize(ZtColor(0, 0.5, 1, 0)), 0, {0.25, 1, 0});
  ExpectColor(lin->DeLinearize(ZtColor(RGB, 63.75, 255, 0)), RGB, {127.5, 255, 0});
  lin->Delete();
}

TEST(ZtColorLinearizationTest, TypesAndChannels) {
  const ZtColorLinearization cmyk(CMYK);
  EXPECT_EQ(cmyk.GetDim(), 4);
  EXPECT_TRUE(cmyk.isUnit(0));
  ExpectColor(cmyk.Linearize(ZtColor(CMYK, 10, 20, 30, 40)), CMYK, {10, 20, 30, 40}, 1e-12);
  ZtColorLinearization four(CMYK);
  four.GetCurve(0).SetCurve(1.5);
  four.SetType(RGB);
  EXPECT_EQ(four.GetDim(), 3);
  EXPECT_TRUE(four.GetCurve(0).IsGammaCurve());
  EXPECT_EQ(ZtColorLinearization().GetDim(), 0);
}

class ZtColorLinearizationErrorTest : public zttest::QuietTest {};

TEST_F(ZtColorLinearizationErrorTest, SpectraCannotBeNormalised) {
  const ZtColorLinearization lin(RGB);
  EXPECT_ZT_ERROR(lin.Linearize(EqualSpectrum(Remission, 0.5)), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(lin.Linearize(ZtColor(RGB, 1, 2)), ZtErr::IndexError);
}

TEST(ZtColorLinearizationTest, GammaAndTableCurvesAgreeWithLcms) {
  ZtColorLinearization lin(RGB);
  lin.GetCurve(0).SetCurve(2.2);
  std::vector<float> table(256);
  ZtVector samples(256, 0);
  for (int i = 0; i < 256; ++i) {
    const double u = i / 255.0;
    samples[i] = u * u * (3 - 2 * u);
    table[i] = static_cast<float>(samples[i]);
  }
  lin.GetCurve(1).SetInterpolationCurve(samples);
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsToneCurve* tabulated = cmsBuildTabulatedToneCurveFloat(nullptr, 256, table.data());
  for (int i = 0; i <= 100; ++i) {
    const double x = i / 100.0;
    const ZtVector out = lin.Linearize(ZtColor(RGB, 255 * x, 255 * x, 255 * x));
    EXPECT_NEAR(out[0] / 255, cmsEvalToneCurveFloat(gamma, static_cast<float>(x)), 2e-6) << x;
    EXPECT_NEAR(out[1] / 255, cmsEvalToneCurveFloat(tabulated, static_cast<float>(x)), 2e-6) << x;
  }
  cmsFreeToneCurve(gamma);
  cmsFreeToneCurve(tabulated);
}

}  // namespace ztcolorlinearization_test
