/*
 * Checks that a ZtColorLinearization applies one curve per channel to values scaled to 0..1 by the
 * colour's own type, and scales the result back. Small cases with hand-computed numbers come
 * first, then type changes and errors. Gamma and table curves are compared with lcms2, and random
 * colours of many types with a step-by-step reference built from ZtColorTrafo and the single
 * curves. Linearize and DeLinearize are both covered.
 */
#include "ZtColor/ZtColorLinearization.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <random>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCurves/ZtLinearization.h"
#include "support/ZtTestKit.h"

namespace ztcolorlinearization_test {

using namespace ZtSpace;

void ExpectColor(const ZtVector& v, unsigned long type, std::initializer_list<double> values,
                 double tol = 1e-9) {
  EXPECT_EQ(v.GetType(), type);
  // A wrong size ends the helper here, before the loop could index past the end of v.
  ASSERT_EQ(v.GetDim(), static_cast<int>(values.size()));
  int i = 0;
  // The message is built only after the check has advanced i, hence i - 1 for the channel that
  // failed.
  for (double x : values) EXPECT_NEAR(v[i++], x, tol) << "channel " << i - 1;
}

TEST(ZtColorLinearizationTest, CurvesWorkOnNormalisedValues) {
  ZtColorLinearization* lin = new ZtColorLinearization(RGB);
  ASSERT_EQ(lin->GetDim(), 3);
  for (int i = 0; i < 3; ++i) lin->GetCurve(i).SetCurve(2.0);
  EXPECT_EQ(lin->GetSrcType(), RGB);
  // Curves leave the colour space as it is, so the destination is RGB even when Lab is passed.
  EXPECT_EQ(lin->GetDstType(Lab), RGB);
  // 127.5 / 255 = 0.5, squared 0.25, times 255 = 63.75. The ends 0 and 255 are fixed points of a
  // gamma curve.
  ExpectColor(lin->Transform(ZtColor(RGB, 127.5, 255, 0)), RGB, {63.75, 255, 0});
  // The colour's own type decides the scaling.
  ExpectColor(lin->Linearize(ZtColor(CMY, 50, 100, 0)), CMY, {25, 100, 0});
  // Type 0 has no scaling: 0.5 goes straight into the curve and gives 0.25.
  ExpectColor(lin->Linearize(ZtColor(0, 0.5, 1, 0)), 0, {0.25, 1, 0});
  ExpectColor(lin->DeLinearize(ZtColor(RGB, 63.75, 255, 0)), RGB, {127.5, 255, 0});
  lin->Delete();
}

TEST(ZtColorLinearizationTest, TypesAndChannels) {
  const ZtColorLinearization cmyk(CMYK);
  EXPECT_EQ(cmyk.GetDim(), 4);
  EXPECT_TRUE(cmyk.isUnit(0));
  // Fresh curves are the identity, so the values come back unchanged up to the rounding of the
  // scaling.
  ExpectColor(cmyk.Linearize(ZtColor(CMYK, 10, 20, 30, 40)), CMYK, {10, 20, 30, 40}, 1e-12);
  ZtColorLinearization four(CMYK);
  four.GetCurve(0).SetCurve(1.5);
  // Going from four channels to three drops a curve but keeps those already set: curve 0 is still
  // a gamma curve.
  four.SetType(RGB);
  EXPECT_EQ(four.GetDim(), 3);
  EXPECT_TRUE(four.GetCurve(0).IsGammaCurve());
  EXPECT_EQ(ZtColorLinearization().GetDim(), 0);
}

class ZtColorLinearizationErrorTest : public zttest::QuietTest {};

// Two ways to fail: a spectrum, which has no channel ranges to scale by, and a colour with fewer
// values than there are curves. More values than curves are allowed, as the table of cases further
// down shows.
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
    // A smooth S-shaped curve that rises from 0 to 1, so it can't be mistaken for a gamma.
    samples[i] = u * u * (3 - 2 * u);
    table[i] = static_cast<float>(samples[i]);
  }
  lin.GetCurve(1).SetInterpolationCurve(samples);
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  // The table is handed over in floating point; 16-bit entries would be rounded to steps of about
  // 1.5e-5, coarser than the 2e-6 tolerated below.
  cmsToneCurve* tabulated = cmsBuildTabulatedToneCurveFloat(nullptr, 256, table.data());
  // Steps of 1/100 mostly fall between the 256 table nodes (0.01 is node position 2.55), so the
  // interpolation is compared as well as the nodes.
  for (int i = 0; i <= 100; ++i) {
    const double x = i / 100.0;
    // Linearize expects RGB values in 0..255 while lcms2 works on 0..1, hence the factor here and
    // the division below.
    const ZtVector out = lin.Linearize(ZtColor(RGB, 255 * x, 255 * x, 255 * x));
    EXPECT_NEAR(out[0] / 255, cmsEvalToneCurveFloat(gamma, static_cast<float>(x)), 2e-6) << x;
    EXPECT_NEAR(out[1] / 255, cmsEvalToneCurveFloat(tabulated, static_cast<float>(x)), 2e-6) << x;
  }
  cmsFreeToneCurve(gamma);
  cmsFreeToneCurve(tabulated);
}

// What the curves do to a typed colour: its values brought to 0..1 by the
// ranges of its type, curve i on value i, the result spread over the ranges
// of the type again.
ZtVector ThroughNormalisedCurves(const ZtColorLinearization& lin, const ZtVector& colour, bool backward) {
  const ZtVector normalised = ZtColorTrafo::Any2Norm(colour);
  // Starting from a copy lets values without a curve pass through unchanged. The colour needs at
  // least as many values as lin has curves.
  ZtVector curved = normalised;
  for (int i = 0; i < lin.GetDim(); ++i) {
    const ZtCurveLinearization& curve = lin.GetCurve(i);
    curved[i] = backward ? curve.DeLinearize(normalised[i]) : curve.Linearize(normalised[i]);
  }
  return ZtColorTrafo::Norm2Any(curved, colour.GetType());
}

TEST(ZtColorLinearizationTest, TypedColoursGetExactlyTheNormalisedCurves) {
  ZtVector table(256, 0);
  for (int i = 0; i < 256; ++i) table[i] = std::pow(i / 255.0, 2.4);
  struct Case {
    unsigned long linType;
    int curves;    // -1: one per channel of the type
    double curve;  // a gamma or a curve code; 0: the table
    unsigned long colourType;
    int values;
  };
  const Case cases[] = {
      {RGB, -1, 2.2, RGB, 3},                      // the linearization's own type
      {RGB, -1, 0, CMY, 3},                        // another type of the same size
      {CMYK, -1, -4, CMYK, 4},                     // the sRGB curve code
      {Lab, -1, 0.45, Lab, 3},                     // ranges below 0
      {LabX, -1, 1.8, LabX, 4},                    // LabX's own channel rule
      {GRAY, -1, 2.0, GRAY, 1},                    // one channel
      {MultiColor(6), -1, 3.0, MultiColor(6), 6},  // more values than a colour holds inline
      {RGB, 2, 2.2, RGB, 3},                       // fewer curves than values: the last passes
      {RGB, -1, 2.2, RGB, 4},                      // more values than the type has
      {RGB, -1, 2.2, Norm(3), 3},                  // a normalised colour
  };
  std::mt19937 random(41);
  // Reaches a fifth of the range beyond both ends, for RGB from -51 to 306, so out-of-range values
  // must match the reference too.
  std::uniform_real_distribution<double> share(-0.2, 1.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ZtColorType::GetName(c.colourType).c_str() << " on "
                                    << ZtColorType::GetName(c.linType).c_str() << ", " << c.values
                                    << " values");
    ZtColorLinearization lin(c.linType);
    // The number of curves has to be settled before the loop below sets them.
    if (c.curves >= 0) lin.SetDim(c.curves);
    for (int i = 0; i < lin.GetDim(); ++i) {
      if (c.curve == 0)
        lin.GetCurve(i).SetInterpolationCurve(table);
      else
        lin.GetCurve(i).SetCurve(c.curve);
    }
    for (int n = 0; n < 200; ++n) {
      ZtVector colour(c.values, c.colourType);
      for (int i = 0; i < c.values; ++i) {
        // The index may exceed the type's own channels, as in the case of RGB with four values.
        const double lo = ZtColorType::GetMinValue(c.colourType, i),
                     hi = ZtColorType::GetMaxValue(c.colourType, i);
        colour[i] = lo + share(random) * (hi - lo);
      }
      for (bool backward : {false, true}) {
        const ZtVector got = backward ? lin.DeLinearize(colour) : lin.Linearize(colour);
        const ZtVector expected = ThroughNormalisedCurves(lin, colour, backward);
        // Type and size are settled first, so the loop below can index both vectors. The values
        // are then compared for exact equality: a change in the order of the floating-point steps
        // can fail this test.
        ASSERT_EQ(got.GetType(), expected.GetType());
        ASSERT_EQ(got.GetDim(), expected.GetDim());
        for (int i = 0; i < got.GetDim(); ++i)
          ASSERT_EQ(got[i], expected[i]) << "value " << i << " backward " << backward;
      }
    }
  }
}

}  // namespace ztcolorlinearization_test
