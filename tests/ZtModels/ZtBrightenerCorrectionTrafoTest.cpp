/*
 * Checks a correction that makes a bluish paper white less blue and takes colours along according
 * to their own blueness. SetWhitepoint accepts the white as XYZ or as a spectrum, with a strength
 * from 0 to 1 in these tests. An XYZ white yields only a source and a target white; a spectral one
 * also yields a factor per wavelength, which Transform applies to spectra. The expected values are
 * worked out again in the tests, with the weight computed from the colour's XYZ against the source
 * white.
 */
#include "ZtModels/ZtBrightenerCorrectionTrafo.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztbrightenercorrectiontrafo_test {

using zttest::VectorNear;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

ZtVector WhiteWithB(double b) {
  return ZtColorConversion(ZtSpace::XYZ, ZtVector(3, ZtSpace::Lab, 95, 1, b));
}

// A paper spectrum, 380 to 730 nm: a blue fluorescence peak at 440 nm over a
// short-wave end of 0.7 at 410 nm, a valley at 480 nm, then slowly rising.
ZtVector BrightenedPaper() {
  // In steps of 10 nm from 380 nm, index 3 is 410 nm, index 6 the peak and index 10 the valley.
  // The table ends at 500 nm, and the formula below continues from 0.911 to 0.933.
  const double head[13] = {0.5, 0.55, 0.6, 0.7, 0.85, 0.98, 1.05, 1.0, 0.95, 0.91, 0.89, 0.9, 0.91};
  ZtVector v(36, ZtSpace::Remission);
  for (int i = 0; i < 36; ++i) v[i] = i < 13 ? head[i] : 0.91 + 0.001 * (i - 12);
  return v;
}

// Rising from 0.5 to 0.95: no peak.
ZtVector PlainPaper() {
  ZtVector v(36, ZtSpace::Remission);
  for (int i = 0; i < 36; ++i) v[i] = 0.5 + 0.45 * i / 35;
  return v;
}

ZtVector Sample(double value) {
  ZtVector v(36, ZtSpace::Remission);
  for (int i = 0; i < 36; ++i) v[i] = value * (0.6 + 0.01 * i);
  return v;
}

TEST(ZtBrightenerCorrectionTrafoTest, TargetWhiteLosesHalfOfItsBlueAtMostFiveUnits) {
  struct Case {
    double b, strength, target;
  };
  // The shift is half of a negative b, at most 5, times the strength: -8 moves by 4 to -4, -20 by
  // 5 instead of 10 to -15, and -8 at strength 0.5 by 2 to -6. A b of zero or above stays.
  const Case cases[] = {{-8, 1, -4}, {-20, 1, -15}, {3, 1, 3}, {-8, 0.5, -6}, {-8, 0, -8}, {0, 1, 0}};
  for (const Case& c : cases) {
    ZtBrightenerCorrectionTrafo trafo;
    trafo.SetWhitepoint(WhiteWithB(c.b), c.strength);
    EXPECT_NEAR(ZtColorConversion(ZtSpace::Lab, trafo.GetDstWhite())[2], c.target, 1e-9)
        << c.b << " " << c.strength;
    EXPECT_TRUE(VectorNear(trafo.GetSrcWhite(), WhiteWithB(c.b), 1e-12));
    // An XYZ white says nothing about single wavelengths, so there is no correction curve, and
    // spectra can only come out as XYZ.
    EXPECT_EQ(trafo.GetCorrection().GetDim(), 0);
    EXPECT_EQ(trafo.GetDstType(ZtSpace::Remission), ZtSpace::XYZ);
  }
}

TEST(ZtBrightenerCorrectionTrafoTest, StrengthZeroAndWhitesWithoutBlueChangeNothing) {
  const ZtVector colours[] = {XYZ(20, 21, 30), XYZ(50, 40, 10), XYZ(80, 85, 95)};
  struct Case {
    ZtVector white;
    double strength;
  };
  const Case cases[] = {{WhiteWithB(-12), 0}, {BrightenedPaper(), 0}, {PlainPaper(), 1}, {WhiteWithB(4), 1}};
  for (const Case& c : cases) {
    ZtBrightenerCorrectionTrafo trafo;
    trafo.SetWhitepoint(c.white, c.strength);
    for (const ZtVector& colour : colours)
      EXPECT_TRUE(VectorNear(trafo.Transform(colour), colour, 1e-9))
          << c.white.GetType() << " " << c.strength;
    if (c.white.GetType() == ZtSpace::Remission) {
      // A spectral white has a curve even when there is nothing to correct; it then consists of
      // ones.
      EXPECT_TRUE(VectorNear(trafo.GetCorrection(), EqualSpectrum(ZtSpace::Remission, 1), 1e-12));
      EXPECT_TRUE(VectorNear(trafo.Transform(Sample(0.8)), Sample(0.8), 1e-12));
    }
  }
  // Never given a white, as the factory makes it: D50 to D50.
  ZtBrightenerCorrectionTrafo fresh;
  EXPECT_TRUE(VectorNear(fresh.Transform(colours[0]), colours[0], 1e-12));
}

TEST(ZtBrightenerCorrectionTrafoTest, BlueColoursMoveTowardsTheTargetWhiteByTheirBlueness) {
  ZtBrightenerCorrectionTrafo trafo;
  trafo.SetWhitepoint(WhiteWithB(-10), 1);
  const ZtVector sw = trafo.GetSrcWhite(), dw = trafo.GetDstWhite();
  // Plain XYZ scaling weighted by w = 1 - (1 - Z/Zw)^2, times X/Z when X < Z.
  auto expected = [&](const ZtVector& c) {
    // Held to 1 because the weight would fall again beyond the white: t = 1.4 would give 1 - 0.16
    // = 0.84. XYZ(90, 96, 120) covers this.
    const double t = std::clamp(c[2] / sw[2], 0.0, 1.0);
    double w = 1 - (1 - t) * (1 - t);
    // For XYZ(20, 22, 60) the weight is cut to a third. The test for Z > 0 keeps the division away
    // from black.
    if (c[2] > 0 && c[0] < c[2]) w *= c[0] / c[2];
    ZtVector r = XYZ(0, 0, 0);
    for (int i = 0; i < 3; ++i) r[i] = (1 - w) * c[i] + w * c[i] * dw[i] / sw[i];
    return r;
  };
  const ZtVector colours[] = {XYZ(20, 22, 60), XYZ(50, 45, 20), XYZ(30, 30, 0), XYZ(90, 96, 120), sw};
  for (const ZtVector& c : colours)
    EXPECT_TRUE(VectorNear(trafo.Transform(c), expected(c), 1e-9)) << c[0] << " " << c[1] << " " << c[2];
  EXPECT_TRUE(VectorNear(trafo.Transform(XYZ(30, 30, 0)), XYZ(30, 30, 0), 0)) << "Z = 0: weight 0";
  // A matrix of XYZ gets the weights too, not the bare adaptation matrix.
  ZtMatrix m(3, 5, ZtSpace::XYZ);
  for (int k = 0; k < 5; ++k) m.SetColVector(k, colours[k]);
  const ZtMatrix out = trafo.TransformMatrix(m, nullptr);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(VectorNear(out.GetColVector(k), expected(colours[k]), 1e-9)) << k;
}

TEST(ZtBrightenerCorrectionTrafoTest, SpectralWhiteFlattensTheFluorescencePeakOfSpectra) {
  const ZtVector paper = BrightenedPaper();
  const double strength = 0.8;
  ZtBrightenerCorrectionTrafo trafo;
  trafo.SetWhitepoint(paper, strength);
  // Peak at index 6, valley at 10: from 410 nm to the valley the factors
  // bring the spectrum to the valley's level times 0.8 + 0.6 t / (2 t^2 + 1),
  // t = i / 10, held to 0.5..2 and mixed with 1 by the strength.
  ZtVector correction = EqualSpectrum(ZtSpace::Remission, 1);
  for (int i = 3; i <= 10; ++i) {
    const double t = i / 10.0;
    // At the peak, i = 6, this is 0.89 / 1.05 * 1.0093 = 0.8555, and strength 0.8 makes it 0.8844.
    // At the valley t = 1 gives exactly 1, so the curve joins the untouched part without a step.
    // This paper's factors stay well inside the limits 0.5 and 2.
    const double f = std::clamp(paper[10] / paper[i] * (0.8 + 0.6 * t / (2 * t * t + 1)), 0.5, 2.0);
    correction[i] = strength * f + 1 - strength;
  }
  EXPECT_TRUE(VectorNear(trafo.GetCorrection(), correction, 1e-12));
  // With a correction curve present, spectra stay spectra, unlike after an XYZ white.
  EXPECT_EQ(trafo.GetDstType(ZtSpace::Remission), ZtSpace::Remission);
  EXPECT_EQ(trafo.GetDstType(ZtSpace::XYZ), ZtSpace::XYZ);

  ZtVector target = paper;
  for (int i = 0; i < 36; ++i) target[i] *= correction[i];
  // The target white is the corrected paper itself, seen as XYZ, and not a shift of b as with an
  // XYZ white.
  EXPECT_TRUE(VectorNear(trafo.GetDstWhite(), ZtColorConversion(ZtSpace::XYZ, target), 1e-9));

  const ZtVector sample = Sample(0.7);
  const ZtVector xyz = ZtCIEConversion(ZtSpace::XYZ, sample);
  const double t = std::clamp(xyz[2] / trafo.GetSrcWhite()[2], 0.0, 1.0);
  double w = 1 - (1 - t) * (1 - t);
  if (xyz[0] < xyz[2]) w *= xyz[0] / xyz[2];
  ZtVector expected = sample;
  // One weight serves the whole spectrum. Outside indices 3 to 10 the correction is 1, so both
  // parts add up to the sample's own value there.
  for (int i = 0; i < 36; ++i) expected[i] = (1 - w) * sample[i] + w * correction[i] * sample[i];
  const ZtVector out = trafo.Transform(sample);
  EXPECT_EQ(out.GetType(), ZtSpace::Remission);
  EXPECT_TRUE(VectorNear(out, expected, 1e-12));
}

}  // namespace ztbrightenercorrectiontrafo_test
