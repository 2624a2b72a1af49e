/*
 * Tests the display model, which turns device RGB into XYZ through calibration, curves, a matrix
 * of primaries with a black, and an optional fitted correction. Most tests measure a chart on a
 * simulated sRGB display, give the readings to SetColors, CalcCurve and CalcCorrection in that
 * order, and compare predictions with the display as ΔE2000. The order matters because the curves
 * are fitted to readings taken back through the primaries, and the correction to what both leave
 * over. Other tests cover the inverse, the limits at which patches are accepted, the two ways of
 * handling black, and the files written for diagnosis.
 */
#include "ZtModels/ZtMonitorTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtGamut/ZtInvColorTrafo.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtCalcColorLinearization.h"
#include "ZtModels/ZtRGBMinSqrCorrectionTrafo.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtSyntheticDisplay.h"
#include "support/ZtTestKit.h"

namespace ztmonitortrafo_test {

using zttest::RGB;
using zttest::VectorNear;
using zttest::XYZ;

const char* const kSRGBProfile = zttest::LcmsSRGBDisplay::kProfile;

using SimulatedDisplay = zttest::LcmsSRGBDisplay;
using zttest::DeltaE2000;
using zttest::DisplayChart;

// Chromatic patches with black and white among them, in a fixed order, so
// that the first n of them span the device range.
ZtMatrix ChromaticPatches(int n) {
  // Patch 2 is (37 * 2 + 11, 91 * 2 + 53, 151 * 2 + 29) modulo 256, that is (85, 235, 75). Values
  // depend on the index alone, so a shorter chart is the beginning of a longer one.
  ZtMatrix rgb(3, n, ZtSpace::RGB);
  rgb.SetColVector(0, RGB(0, 0, 0));
  if (n > 1) rgb.SetColVector(1, RGB(255, 255, 255));
  for (int i = 2; i < n; ++i) {
    // Fixed pseudo-random levels with distinct channels.
    const double r = std::fmod(37.0 * i + 11, 256), g = std::fmod(91.0 * i + 53, 256),
                 b = std::fmod(151.0 * i + 29, 256);
    rgb.SetColVector(i, RGB(r, g, b));
  }
  return rgb;
}

class ZtMonitorTrafoTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    // Without the system's sRGB profile there is no display to measure, so the tests of this
    // fixture are skipped, not failed.
    if (!display.Ready()) ZT_SKIP_WITHOUT_TOOL() << "no sRGB profile at " << kSRGBProfile;
  }

  // Primaries, black, white and curves from the chart, without correction.
  void BuildFrom(ZtMonitorTrafo& model, const ZtMatrix& rgb) const {
    const ZtMatrix xyz = display.MeasureAll(rgb);
    // Init comes first to clear what an earlier build left. SetColors must precede CalcCurve,
    // which needs the primaries to turn the gray readings into linear RGB.
    model.Init();
    model.SetColors(rgb, xyz);
    model.CalcCurve(rgb, xyz);
  }

  SimulatedDisplay display;
};

TEST_F(ZtMonitorTrafoTest, FreshModelMapsWhiteToD50AndBlackToZero) {
  ZtMonitorTrafo model;
  EXPECT_TRUE(VectorNear(model.RGB2XYZ(RGB(255, 255, 255)), D50XYZ(), 1e-9));
  EXPECT_TRUE(VectorNear(model.RGB2XYZ(RGB(0, 0, 0)), ZeroXYZ(), 1e-9));
  // Gamma 2.0 curves: half level gives a quarter of the white.
  EXPECT_NEAR(model.RGB2XYZ(RGB(127.5, 127.5, 127.5))[1], 25.0, 1e-9);
  EXPECT_EQ(model.GetRGB2LinRGBTrafo(), nullptr);
  EXPECT_EQ(model.GetLinRGB2RGBTrafo(), nullptr);
  ASSERT_NE(model.GetCalibrationTrafo(), nullptr);
  EXPECT_TRUE(model.GetCalibrationTrafo()->isUnit(1e-9));
  // Convert goes through the model both ways.
  EXPECT_TRUE(VectorNear(model.Convert(ZtSpace::RGB, D50XYZ()), RGB(255, 255, 255), 1e-6));
}

TEST_F(ZtMonitorTrafoTest, ModelOfTheDisplayChartReproducesEveryPatch) {
  const ZtMatrix rgb = DisplayChart();
  ASSERT_EQ(rgb.Width(), 128);
  const ZtMatrix xyz = display.MeasureAll(rgb);
  ZtMonitorTrafo model;
  model.SetColors(rgb, xyz);
  model.CalcCurve(rgb, xyz);
  model.CalcCorrection(rgb, xyz);
  ASSERT_NE(model.GetRGB2LinRGBTrafo(), nullptr);
  // The width of the parameter matrix is the number of terms in the fit; 128 patches are enough
  // for the larger set of 24.
  EXPECT_EQ(model.GetRGB2LinRGBTrafo()->GetSrc2ParamMatrix().Width(), 24);

  const ZtVector white = display.Measure(RGB(255, 255, 255));
  double worst = 0;
  for (int i = 0; i < rgb.Width(); ++i) {
    const double de = DeltaE2000(model.RGB2XYZ(rgb.GetColVector(i)), xyz.GetColVector(i), white);
    worst = std::max(worst, de);
  }
  EXPECT_LT(worst, 0.1);

  // The inverse, through the correction's numerical inverse, finds the
  // patches again; compared as colours, since a search stops at a colour
  // difference.
  double worstBack = 0;
  // Each step is a numerical search, so just every seventh patch is inverted.
  for (int i = 0; i < rgb.Width(); i += 7) {
    const ZtVector back = model.XYZ2RGB(xyz.GetColVector(i));
    worstBack =
        std::max(worstBack, DeltaE2000(model.RGB2XYZ(back), model.RGB2XYZ(rgb.GetColVector(i)), white));
    // Device values may differ by up to 2 levels where the colour hardly changes; the ΔE2000 bound
    // after the loop is the stricter test.
    EXPECT_TRUE(VectorNear(back, rgb.GetColVector(i), 2.0)) << "patch " << i;
  }
  EXPECT_LT(worstBack, 0.1);
}

TEST_F(ZtMonitorTrafoTest, WithoutCorrectionTheModelEqualsAnLcmsMatrixTRCProfile) {
  ZtMonitorTrafo model;
  BuildFrom(model, DisplayChart());
  // A matrix and curve profile has no black offset, so the model's black must be 0 for the two to
  // agree.
  model.SetBlack(ZeroXYZ());
  ZtVector red, green, blue;
  model.GetMatrixTrafo()->GetXYZColorants(red, green, blue);
  const double whiteY = model.RGB2XYZ(RGB(255, 255, 255))[1];

  // The profile wants its white at Y = 1, so the primaries are divided by the model's white, and
  // the results are scaled likewise before the comparison.
  const ZtVector colorants[3] = {red * (1.0 / whiteY), green * (1.0 / whiteY), blue * (1.0 / whiteY)};
  ZtVector curves[3];
  for (int c = 0; c < 3; ++c) curves[c] = model.GetCurveTrafo()->GetCurve(c).GetInterpolationCurve();
  // The profile is given the model's sampled curves, so both sides interpolate the same 256
  // points.
  ASSERT_EQ(curves[0].GetDim(), 256);
  cmsHPROFILE profile = zttest::LcmsMatrixTRCProfile(colorants, curves);
  ASSERT_NE(profile, nullptr);
  const zttest::LcmsRGBToXYZ toXYZ(profile);
  cmsCloseProfile(profile);
  ASSERT_TRUE(toXYZ.Ready());
  double worst = 0;
  // Fractional levels such as 33.3 fall between the curve samples and so compare the interpolation
  // as well.
  for (const ZtVector& rgb : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128), RGB(10, 200, 90),
                              RGB(250, 3, 17), RGB(64, 64, 200), RGB(33.3, 180.5, 240)}) {
    ZtVector ours = model.RGB2XYZ(rgb);
    ours *= 1.0 / whiteY;
    worst = std::max(worst, ours.Distance(toXYZ(rgb, 1.0)));
  }
  EXPECT_LT(worst, 1e-3);
}

TEST_F(ZtMonitorTrafoTest, CorrectionNeedsThirtyUsablePatchesAndUses24TermsFromFifty) {
  struct Case {
    int patches;
    int terms;  // 0: no correction
  };
  // The cases stand on both sides of each threshold: 29 gives no correction, 30 to 49 gives 12
  // terms, and 50 or more gives 24.
  for (const Case& c : {Case{29, 0}, Case{30, 12}, Case{49, 12}, Case{50, 24}}) {
    SCOPED_TRACE(c.patches);
    ZtMonitorTrafo model;
    const ZtMatrix rgb = ChromaticPatches(c.patches);
    // Primaries and curves come from the full chart, so the number of patches affects the
    // correction alone.
    BuildFrom(model, DisplayChart());
    model.CalcCorrection(rgb, display.MeasureAll(rgb));
    if (c.terms == 0) {
      EXPECT_EQ(model.GetRGB2LinRGBTrafo(), nullptr);
      EXPECT_EQ(model.GetLinRGB2RGBTrafo(), nullptr);
    } else {
      ASSERT_NE(model.GetRGB2LinRGBTrafo(), nullptr);
      ASSERT_NE(model.GetLinRGB2RGBTrafo(), nullptr);
      EXPECT_EQ(model.GetRGB2LinRGBTrafo()->GetSrc2ParamMatrix().Width(), c.terms);
      // The inverse refers to the very object of the forward fit, so both directions must be
      // replaced or removed together.
      EXPECT_EQ(model.GetLinRGB2RGBTrafo()->GetRefTrafo(), model.GetRGB2LinRGBTrafo());
    }
  }
}

TEST_F(ZtMonitorTrafoTest, TooFewPatchesRemoveAnEarlierCorrection) {
  ZtMonitorTrafo model;
  BuildFrom(model, DisplayChart());
  const ZtMatrix rgb = ChromaticPatches(40);
  model.CalcCorrection(rgb, display.MeasureAll(rgb));
  ASSERT_NE(model.GetRGB2LinRGBTrafo(), nullptr);
  const ZtMatrix few = ChromaticPatches(29);
  // Keeping the old fit would pair it with readings it does not belong to, so both directions have
  // to disappear.
  model.CalcCorrection(few, display.MeasureAll(few));
  EXPECT_EQ(model.GetRGB2LinRGBTrafo(), nullptr);
  EXPECT_EQ(model.GetLinRGB2RGBTrafo(), nullptr);
}

TEST_F(ZtMonitorTrafoTest, PatchesOfOneValueRemoveTheCorrectionInsteadOfGivingNaN) {
  ZtMonitorTrafo model;
  BuildFrom(model, DisplayChart());
  const ZtMatrix good = ChromaticPatches(40);
  model.CalcCorrection(good, display.MeasureAll(good));
  ASSERT_NE(model.GetRGB2LinRGBTrafo(), nullptr);

  // 35 repeated white patches: no range to normalise by.
  ZtMatrix whites(3, 35, ZtSpace::RGB);
  for (int i = 0; i < whites.Width(); ++i) whites.SetColVector(i, RGB(255, 255, 255));
  model.CalcCorrection(whites, display.MeasureAll(whites));
  EXPECT_EQ(model.GetRGB2LinRGBTrafo(), nullptr);
  const ZtVector xyz = model.RGB2XYZ(RGB(200, 40, 90));
  // A division by the empty range would show up here as NaN or infinity.
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(xyz[k]));
}

TEST_F(ZtMonitorTrafoTest, PatchesUpToOneAboveTheCalibratedWhiteAreUsed) {
  // A calibration whose white output is 80 %: the bound is 204.
  ZtColorLinearization calibration(ZtSpace::RGB);
  calibration.SetDim(3);
  // Two samples, 0 and 0.8, make a straight line, so device 255 becomes 0.8 * 255 = 204. Patches
  // are accepted up to 1 above that, hence 205 in the cases.
  for (int c = 0; c < 3; ++c) calibration.GetCurve(c).SetInterpolationCurve(ZtVector(2, 0, 0.0, 0.8));
  struct Case {
    double red;
    bool fitted;
  };
  for (const Case& c : {Case{205.0, true}, Case{205.01, false}}) {
    SCOPED_TRACE(c.red);
    ZtMonitorTrafo model;
    BuildFrom(model, DisplayChart());
    model.SetCalibration(calibration);
    // 29 patches within the bound and one just above it.
    ZtMatrix rgb = ChromaticPatches(29);
    // Scaling by 0.8 brings the largest possible level down to 204, so these patches are within
    // the bound in both cases.
    for (int i = 0; i < rgb.Width(); ++i)
      for (int k = 0; k < 3; ++k) rgb(k, i) *= 0.8;
    ZtMatrix all(3, 30, ZtSpace::RGB);
    for (int i = 0; i < 29; ++i) all.SetColVector(i, rgb.GetColVector(i));
    all.SetColVector(29, RGB(c.red, 100, 20));
    // The display shows what the calibration makes of each patch.
    ZtMatrix shown = all;
    for (int i = 0; i < shown.Width(); ++i) shown.SetColVector(i, calibration.Transform(all.GetColVector(i)));
    model.CalcCorrection(all, display.MeasureAll(shown));
    EXPECT_EQ(model.GetRGB2LinRGBTrafo() != nullptr, c.fitted);
  }
}

TEST_F(ZtMonitorTrafoTest, CorrectionLeavesNeutralColoursAlone) {
  ZtMonitorTrafo model;
  BuildFrom(model, DisplayChart());
  std::vector<ZtVector> without;
  const double levels[] = {0, 17.5, 64, 128, 200.25, 255};
  // Recorded before the correction exists, as the reference for the neutral colours afterwards.
  for (double v : levels) without.push_back(model.RGB2XYZ(RGB(v, v, v)));
  // A display that differs from the model off the gray axis, so that the
  // fitted correction is far from zero.
  ZtMatrix rgb = ChromaticPatches(60);
  ZtMatrix xyz = display.MeasureAll(rgb);
  // Starts at 2 because columns 0 and 1 are black and white, which keep their readings; the others
  // get 5 % more X.
  for (int i = 2; i < xyz.Width(); ++i) xyz(0, i) *= 1.05;
  model.CalcCorrection(rgb, xyz);
  ASSERT_NE(model.GetRGB2LinRGBTrafo(), nullptr);
  // The correction must visibly move a chromatic colour. Otherwise the neutral check below would
  // also pass for a correction that does nothing.
  EXPECT_FALSE(VectorNear(
      model.RGB2XYZ(RGB(200, 40, 90)),
      [&] {
        ZtMonitorTrafo plain;
        BuildFrom(plain, DisplayChart());
        return plain.RGB2XYZ(RGB(200, 40, 90));
      }(),
      0.01));
  for (size_t i = 0; i < without.size(); ++i)
    EXPECT_TRUE(VectorNear(model.RGB2XYZ(RGB(levels[i], levels[i], levels[i])), without[i], 1e-9))
        << levels[i];
}

TEST_F(ZtMonitorTrafoTest, InverseReturnsTheDeviceColour) {
  ZtMonitorTrafo model;
  BuildFrom(model, DisplayChart());
  const ZtVector colours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 64, 32), RGB(12, 240, 100)};
  // Without correction the inverse is analytic.
  for (const ZtVector& rgb : colours) EXPECT_TRUE(VectorNear(model.XYZ2RGB(model.RGB2XYZ(rgb)), rgb, 1e-6));
  const ZtMatrix patches = ChromaticPatches(60);
  model.CalcCorrection(patches, display.MeasureAll(patches));
  ASSERT_NE(model.GetLinRGB2RGBTrafo(), nullptr);
  for (const ZtVector& rgb : colours) EXPECT_TRUE(VectorNear(model.XYZ2RGB(model.RGB2XYZ(rgb)), rgb, 1.0));
}

// Neutral gray patches at the given levels, measured on the display.
struct GrayChart {
  ZtMatrix rgb, xyz;
};

class ZtMonitorTrafoCurveTest : public ZtMonitorTrafoTest {
 protected:
  // Measures whatever device colours it is given, so tests can also pass patches that are not
  // quite gray, or not gray at all.
  GrayChart Grays(const std::vector<ZtVector>& devices) const {
    GrayChart chart{ZtMatrix(3, static_cast<int>(devices.size()), ZtSpace::RGB), ZtMatrix()};
    for (int i = 0; i < chart.rgb.Width(); ++i) chart.rgb.SetColVector(i, devices[i]);
    chart.xyz = display.MeasureAll(chart.rgb);
    return chart;
  }
  static ZtVector Samples(const ZtMonitorTrafo& model, int c) {
    return model.GetCurveTrafo()->GetCurve(c).GetInterpolationCurve();
  }
};

TEST_F(ZtMonitorTrafoCurveTest, OnlyPatchesWithinHalfAStepOfGrayAreNeutral) {
  struct Case {
    double blue;
    bool used;
  };
  // The spread between channels may be 0.5 at most: 128.5 beside 128 is still neutral and 128.6 is
  // not.
  for (const Case& c : {Case{128.5, true}, Case{128.6, false}}) {
    SCOPED_TRACE(c.blue);
    GrayChart without = Grays({RGB(0, 0, 0), RGB(255, 255, 255)});
    GrayChart with = Grays({RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, c.blue)});
    ZtMonitorTrafo a, b;
    a.CalcCurve(without.rgb, without.xyz);
    b.CalcCurve(with.rgb, with.xyz);
    // An ignored patch leaves the curve of the black and white fit, so equal samples mean that it
    // was not used.
    EXPECT_EQ(VectorNear(Samples(a, 1), Samples(b, 1), 1e-9), !c.used);
  }
}

TEST_F(ZtMonitorTrafoCurveTest, SmoothFitFromTenNeutralPatchesGammaFitBelow) {
  for (int n : {9, 10}) {
    SCOPED_TRACE(n);
    std::vector<ZtVector> devices;
    for (int i = 0; i < n; ++i) {
      // Equal steps from 0 to 255, so both black and white are in the chart whatever n is.
      const double v = 255.0 * i / (n - 1);
      devices.push_back(RGB(v, v, v));
    }
    GrayChart chart = Grays(devices);
    ZtMonitorTrafo model;
    model.CalcCurve(chart.rgb, chart.xyz);
    const ZtVector samples = Samples(model, 1);
    ASSERT_EQ(samples.GetDim(), 256);

    // The same fit by hand: gray levels and linear green, each on 0..1.
    ZtMonitorTrafo reference;
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
      x.push_back(chart.rgb(1, i) / 255.0);
      // The fresh model's matrix gives linear RGB, as in the tested model, whose primaries are
      // also untouched; index 1 is green.
      y.push_back(reference.GetMatrixTrafo()->Convert(ZtSpace::RGB, chart.xyz.GetColVector(i))[1]);
    }
    const double y0 = y.front(), y1 = y.back();
    // Subtracting the black reading and dividing by the range makes the curve run from 0 to 1.
    for (double& v : y) v = (v - y0) / (y1 - y0);
    // Both fits, with the model's slope limits.
    ZtColorLinearization smooth(ZtSpace::RGB), gamma(ZtSpace::RGB);
    const ZtVector vx(n, 0, x.data()), vy(n, 0, y.data());
    smooth.GetCurve(1).CalcSmoothCurve(vx, vy, 0, 256);
    gamma.GetCurve(1).CalcGammaCurve(vx, vy, 256);
    // The model limits the slope after fitting, so the hand-made curves need the same limits, 0.01
    // and 10, to match.
    ZtCalcColorLinearization::LimitSlope(smooth, 0.01, 10);
    ZtCalcColorLinearization::LimitSlope(gamma, 0.01, 10);
    const ZtColorLinearization& expected = n >= 10 ? smooth : gamma;
    const ZtColorLinearization& other = n >= 10 ? gamma : smooth;
    EXPECT_TRUE(VectorNear(samples, expected.GetCurve(1).GetInterpolationCurve(), 1e-9));
    // The two fits must differ on these grays, or the test could not tell which one the model
    // chose.
    EXPECT_FALSE(VectorNear(samples, other.GetCurve(1).GetInterpolationCurve(), 1e-6));
  }
}

TEST_F(ZtMonitorTrafoCurveTest, FewerThanTwoNeutralLevelsLeaveTheCurves) {
  ZtMonitorTrafo model;
  const ZtVector before = Samples(model, 0);
  // One level, the same level twice, and no gray at all: in none of them is there a second level
  // to fit a curve through.
  for (const auto& devices : {std::vector<ZtVector>{RGB(128, 128, 128)},
                              std::vector<ZtVector>{RGB(200, 200, 200), RGB(200, 200, 200)},
                              std::vector<ZtVector>{RGB(0, 0, 255), RGB(255, 0, 0)}}) {
    GrayChart chart = Grays(devices);
    model.CalcCurve(chart.rgb, chart.xyz);
    EXPECT_TRUE(VectorNear(Samples(model, 0), before, 0));
  }
}

TEST_F(ZtMonitorTrafoTest, SetColorsTakesNearestPatchesAndLeavesCurves) {
  const ZtMatrix rgb = DisplayChart();
  ZtMonitorTrafo model;
  model.SetColors(rgb, display.MeasureAll(rgb));
  const ZtVector white = display.Measure(RGB(255, 255, 255));
  EXPECT_TRUE(VectorNear(model.RGB2XYZ(RGB(255, 255, 255)), white, 1e-6));
  EXPECT_TRUE(VectorNear(model.RGB2XYZ(RGB(0, 0, 0)), display.Measure(RGB(0, 0, 0)), 1e-6));
  // The primaries are rescaled to the white before the black is set.
  EXPECT_TRUE(VectorNear(model.RGB2XYZ(RGB(255, 0, 0)), display.Measure(RGB(255, 0, 0)), 0.01));
  // The curves are still the gamma curves of a fresh model, since SetColors does not fit them.
  EXPECT_EQ(model.GetCurveTrafo()->GetCurve(0).GetKind(), ZtCurveLinearization::kGamma);
}

// A display whose black adds its light to every colour and is warmer than
// its white (an uneven display after calibration): the additive black holds
// it in the shadows above black too, with the primaries as measured; the
// compensated mapping stands the primaries on a black of the white's
// chromaticity and shows the measured black only near black. Init returns
// to the compensated mapping.
class ZtMonitorTrafoBlackTest : public zttest::QuietTest {
 protected:
  // Columns 40 to 42 of the 43 patches are overwritten with the pure primaries, so that SetColors
  // finds exact matches for them. The model's curves get the display's own exponents, which leaves
  // the treatment of black as the remaining source of error.
  ZtMonitorTrafoBlackTest() : mRGB(ChromaticPatches(43)) {
    const ZtVector primaries[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int c = 0; c < 3; ++c) mRGB.SetColVector(40 + c, primaries[c]);
    mXYZ = ZtMatrix(3, mRGB.Width(), ZtSpace::XYZ);
    for (int i = 0; i < mRGB.Width(); ++i) mXYZ.SetColVector(i, mDisplay.Measure(mRGB.GetColVector(i)));
    for (int c = 0; c < 3; ++c) mCurves.GetCurve(c).SetCurve(mDisplay.exponent[c]);
  }

  // The model from the readings with the display's own curves.
  void Build(ZtMonitorTrafo& model, bool additive) {
    // Init goes back to the compensated mapping, so the additive black has to be chosen after it,
    // and before SetColors works out the primaries and the black.
    model.Init();
    if (additive) model.SetAdditiveBlack();
    model.SetColors(mRGB, mXYZ);
    model.SetCurve(mCurves);
  }
  // The largest ΔE2000 of the model against the display.
  double Largest(const ZtMonitorTrafo& model, const std::vector<ZtVector>& colours) const {
    const ZtVector white = mDisplay.Measure(RGB(255, 255, 255));
    double largest = 0;
    // The model is compared with fresh readings of the display, not with the stored matrix, so
    // colours outside the chart can be passed too.
    for (const ZtVector& rgb : colours)
      largest = std::fmax(largest, DeltaE2000(model.RGB2XYZ(rgb), mDisplay.Measure(rgb), white));
    return largest;
  }

  const zttest::PowerDisplay mDisplay{{1.9, 2.3, 2.7}, 1.5, {1.3, 1.0, 0.7}};
  ZtMatrix mRGB;
  ZtMatrix mXYZ;
  ZtColorLinearization mCurves{ZtSpace::RGB};
};

TEST_F(ZtMonitorTrafoBlackTest, AnAdditiveBlackHoldsTheShadowsAboveBlack) {
  std::vector<ZtVector> grays, colours;
  // Steps of 5 give 52 grays from black to white, with many in the shadows where the two mappings
  // differ.
  for (int g = 0; g <= 255; g += 5) grays.push_back(RGB(g, g, g));
  for (int i = 0; i < mRGB.Width(); ++i) colours.push_back(mRGB.GetColVector(i));

  ZtMonitorTrafo model;
  Build(model, true);
  // The primaries must come out as measured, light of the black included.
  for (int i = 40; i < 43; ++i)
    EXPECT_TRUE(VectorNear(model.RGB2XYZ(mRGB.GetColVector(i)), mXYZ.GetColVector(i), 1e-9)) << i;
  std::printf("  additive black: grays %.2e, colours %.2e\n", Largest(model, grays), Largest(model, colours));
  EXPECT_LT(Largest(model, grays), 1e-6);
  EXPECT_LT(Largest(model, colours), 1e-6);

  ZtMonitorTrafo compensated;
  Build(compensated, false);
  const double missed = Largest(compensated, grays);
  std::printf("  compensated black: grays %.3f\n", missed);
  // The error must be visible, more than 1 ΔE2000, or the display would not separate the two
  // mappings.
  EXPECT_GT(missed, 1.0);
  // Init of the additive model returns to the compensated mapping.
  Build(model, false);
  // The same object rebuilt must show the error of the fresh compensated model, so no trace of the
  // additive mode survives Init.
  EXPECT_NEAR(Largest(model, grays), missed, 1e-9);
}

TEST_F(ZtMonitorTrafoTest, BadInput) {
  ZtMonitorTrafo model;
  const ZtVector white = model.RGB2XYZ(RGB(255, 255, 255));
  // With no patches there is no nearest one to take. The error must leave the model as it was,
  // which the white shows.
  EXPECT_ZT_ERROR(model.SetColors(ZtMatrix(), ZtMatrix()), ZtErr::IndexError);
  EXPECT_TRUE(VectorNear(model.RGB2XYZ(RGB(255, 255, 255)), white, 0));

  const ZtMatrix rgb = ChromaticPatches(40);
  // 39 readings for 40 patches: the pairs do not match up, and no correction may result.
  ZtMatrix narrow(3, 39, ZtSpace::XYZ);
  EXPECT_ZT_ERROR(model.CalcCorrection(rgb, narrow), ZtErr::ArgErr);
  EXPECT_EQ(model.GetRGB2LinRGBTrafo(), nullptr);

  // Not three channels: no change, no error.
  model.CalcCorrection(rgb, display.MeasureAll(rgb));
  ASSERT_NE(model.GetRGB2LinRGBTrafo(), nullptr);
  // Four device channels are ignored, and the correction fitted just before stays. This differs
  // from too few RGB patches, which remove it.
  model.CalcCorrection(ZtMatrix(4, 40, 0), ZtMatrix(3, 40, ZtSpace::XYZ));
  EXPECT_NE(model.GetRGB2LinRGBTrafo(), nullptr);
  model.OptimizeColorants(ZtMatrix(4, 40, 0), ZtMatrix(3, 40, ZtSpace::XYZ), false);
  EXPECT_TRUE(VectorNear(model.RGB2XYZ(RGB(255, 255, 255)), white, 1e-9));
}

TEST_F(ZtMonitorTrafoTest, CurveAndCalibrationSetters) {
  ZtMonitorTrafo model;
  model.SetCurve(1.0);
  // Linear curves give half the light at half level, Y = 50 of 100.
  EXPECT_NEAR(model.RGB2XYZ(RGB(127.5, 127.5, 127.5))[1], 50.0, 1e-9);

  ZtCurveLinearization table;
  // The middle one of three samples sits at level 0.5, so 127.5 reads 0.25 and Y becomes 25.
  table.SetInterpolationCurve(ZtVector(3, 0, 0.0, 0.25, 1.0));
  model.SetCurve(table);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(model.GetCurveTrafo()->GetCurve(c).GetKind(), 3);
  EXPECT_NEAR(model.RGB2XYZ(RGB(127.5, 127.5, 127.5))[1], 25.0, 1e-9);

  // A copy is installed: changing the original later changes nothing.
  ZtColorLinearization lin(ZtSpace::RGB);
  lin.SetDim(3);
  for (int c = 0; c < 3; ++c) lin.GetCurve(c).SetCurve(1.0);
  model.SetCurve(lin);
  // Were the object shared, green would now follow an exponent of 3 and the gray would fall well
  // below 50.
  lin.GetCurve(1).SetCurve(3.0);
  EXPECT_NEAR(model.RGB2XYZ(RGB(127.5, 127.5, 127.5))[1], 50.0, 1e-9);

  // Calibration gamma 0.5 before linear curves: half level becomes 0.707.
  model.SetCalibration(ZtVector(3, 0, 0.5, 0.5, 0.5));
  EXPECT_NEAR(model.RGB2XYZ(RGB(127.5, 127.5, 127.5))[1], 100 * std::sqrt(0.5), 1e-9);
  // The round trip shows that the inverse undoes the calibration as well as the curves.
  EXPECT_TRUE(VectorNear(model.XYZ2RGB(model.RGB2XYZ(RGB(30, 90, 200))), RGB(30, 90, 200), 1e-6));
  model.InitCalibration();
  EXPECT_NEAR(model.RGB2XYZ(RGB(127.5, 127.5, 127.5))[1], 50.0, 1e-9);
  // Two exponents for three channels are refused, and the line after it shows that the calibration
  // stayed neutral.
  EXPECT_ZT_ERROR(model.SetCalibration(ZtVector(2, 0, 0.5, 0.5)), ZtErr::IndexError);
  EXPECT_NEAR(model.RGB2XYZ(RGB(127.5, 127.5, 127.5))[1], 50.0, 1e-9);
}

TEST_F(ZtMonitorTrafoTest, OptimizeColorantsRefitsPrimariesThroughTheCurves) {
  const ZtMatrix rgb = DisplayChart();
  const ZtMatrix xyz = display.MeasureAll(rgb);
  ZtMonitorTrafo model;
  model.SetColors(rgb, xyz);
  model.CalcCurve(rgb, xyz);
  // Primaries off by a few percent; the fit brings them back.
  ZtVector red, green, blue;
  model.GetMatrixTrafo()->GetXYZColorants(red, green, blue);
  const ZtVector trueRed = red;
  // The spoilt red is 5 % too strong in X and 2 units too high in Z, enough to show in a saturated
  // red patch.
  red[0] *= 1.05;
  red[2] += 2.0;
  model.SetColorants(red, green, blue);
  const ZtVector whiteXYZ = display.Measure(RGB(255, 255, 255));
  const double before =
      DeltaE2000(model.RGB2XYZ(RGB(200, 30, 30)), display.Measure(RGB(200, 30, 30)), whiteXYZ);
  model.OptimizeColorants(rgb, xyz, false);
  const double after =
      DeltaE2000(model.RGB2XYZ(RGB(200, 30, 30)), display.Measure(RGB(200, 30, 30)), whiteXYZ);
  // The error has to drop to less than half. An exact return is not demanded, because the fit
  // spreads the error over the whole chart.
  EXPECT_LT(after, before / 2) << before;

  // Untyped patches are device RGB too.
  ZtMonitorTrafo untyped;
  untyped.SetColors(rgb, xyz);
  untyped.CalcCurve(rgb, xyz);
  // The same spoilt primaries as above, so both fits start alike and must end alike.
  untyped.SetColorants(red, green, blue);
  ZtMatrix plain = rgb;
  plain.SetType(0);
  untyped.OptimizeColorants(plain, xyz, false);
  EXPECT_TRUE(VectorNear(untyped.RGB2XYZ(RGB(200, 30, 30)), model.RGB2XYZ(RGB(200, 30, 30)), 1e-9));
}

// The names TestTrafo uses for its files; both tests below look for this set in the folder they
// expect.
const char* const kTestFiles[] = {"monitorRGBSet.txt", "CIESet.txt", "noCorrCIE.txt", "CorrCIE.txt"};

// The rows and the first value of column field of an IT8 file, by lcms2.
struct IT8Table {
  // Stays -1 when the file cannot be opened, so a missing file fails the row check.
  int rows = -1;
  double first = 0;
};

IT8Table ReadIT8(const std::string& path, const char* field) {
  IT8Table table;
  cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, path.c_str());
  if (!it8) return table;
  table.rows = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
  // The column is looked up by its field name, so the result does not depend on the order of the
  // columns.
  table.first = cmsIT8GetDataRowColDbl(it8, 0, cmsIT8FindDataFormat(it8, field));
  cmsIT8Free(it8);
  return table;
}

class ZtMonitorTrafoFilesTest : public ZtMonitorTrafoTest {
 protected:
  // Runs before `home` is destroyed, so the debug output is reset while the folder it may point
  // into still exists.
  void TearDown() override { ZtSetDebugOutputFileImpl(ZtString()); }

  zttest::TempHome home;
};

TEST_F(ZtMonitorTrafoFilesTest, TestFilesGoBesideTheDebugLog) {
  ZtMonitorTrafo model;
  BuildFrom(model, DisplayChart());
  const ZtMatrix rgb = ChromaticPatches(40);
  ZtMatrix xyz = display.MeasureAll(rgb);
  // 10 % more Z on the chromatic patches gives the fit something to correct, so the model really
  // holds a correction when the files are written.
  for (int i = 2; i < xyz.Width(); ++i) xyz(2, i) *= 1.1;
  model.CalcCorrection(rgb, xyz);
  ASSERT_NE(model.GetRGB2LinRGBTrafo(), nullptr);

  std::filesystem::create_directories(home.Path("logs"));
  ZtSetDebugOutputFileImpl(zttest::Text(home.Path("logs/debug.txt")));
  const std::filesystem::path cwd = std::filesystem::current_path();
  // A file opened by its bare name would land in the working directory, which is moved to "home"
  // so that the check below can find such strays.
  std::filesystem::current_path(home.Path("home"));
  model.TestTrafo(rgb, xyz, true);
  // The working directory belongs to the whole process, so it is put back before the checks.
  std::filesystem::current_path(cwd);

  for (const char* name : kTestFiles) {
    EXPECT_TRUE(std::filesystem::exists(home.Path(std::string("logs/") + name))) << name;
    EXPECT_FALSE(std::filesystem::exists(home.Path(std::string("home/") + name))) << name;
  }
  EXPECT_EQ(ReadIT8(home.Path("logs/monitorRGBSet.txt"), "RGB_G").rows, 40);
  // Entry (1, 0) is the measured Y of the first patch, so this file holds the readings as they
  // were passed in.
  EXPECT_NEAR(ReadIT8(home.Path("logs/CIESet.txt"), "XYZ_Y").first, xyz(1, 0), 1e-3);
  // The Lab of the model without its correction.
  const ZtVector plainLab = ZtCIEConversion(ZtSpace::Lab, [&] {
    ZtMonitorTrafo plain;
    BuildFrom(plain, DisplayChart());
    return plain.RGB2XYZ(rgb.GetColVector(0));
  }());
  EXPECT_NEAR(ReadIT8(home.Path("logs/noCorrCIE.txt"), "LAB_L").first, plainLab[0], 1e-3);
  EXPECT_EQ(ReadIT8(home.Path("logs/CorrCIE.txt"), "LAB_B").rows, 40);
}

TEST_F(ZtMonitorTrafoFilesTest, WithoutADebugLogTheTemporaryFolderHoldsTheFiles) {
  ZtMonitorTrafo model;
  const ZtMatrix rgb = ChromaticPatches(5);
  // The last argument switches the writing on: the run with false must leave no file, and the same
  // call with true writes the whole set.
  model.TestTrafo(rgb, display.MeasureAll(rgb), false);
  for (const char* name : kTestFiles)
    EXPECT_FALSE(std::filesystem::exists(home.Path(std::string("tmp/") + name)));
  model.TestTrafo(rgb, display.MeasureAll(rgb), true);
  for (const char* name : kTestFiles)
    EXPECT_TRUE(std::filesystem::exists(home.Path(std::string("tmp/") + name)));
}

}  // namespace ztmonitortrafo_test

namespace ztmonitortrafo_test {

// A calibrated display at a magenta white: the card drives green at a few
// hundredths of its light and keeps it dark over the lowest third, while
// red and blue follow gamma 2.2. The model's green curve is a gamma fitted
// to the grays, close but not the knee itself, as a fit from a few grays is.
ZtVector KneeDisplay(const ZtVector& rgb) {
  // Rows are X, Y and Z, columns the light of red, green and blue. The Y row adds up to 100, but
  // with green held to 0.05 the white reaches just 21.26 + 3.58 + 7.22, about 32.
  const double p[3][3] = {{41.24, 35.76, 18.05}, {21.26, 71.52, 7.22}, {1.93, 11.92, 95.05}};
  // Levels up to 0.3 * 255 = 76.5 give 0, and the rest is stretched to reach 1 at 255: a level of
  // 0.65 becomes 0.35 / 0.7 = 0.5.
  const double g = std::fmax(rgb[1] / 255.0 - 0.3, 0.0) / 0.7;
  const double light[3] = {std::pow(std::fmax(rgb[0], 0.0) / 255.0, 2.2), 0.05 * std::pow(g, 2.2),
                           std::pow(std::fmax(rgb[2], 0.0) / 255.0, 2.2)};
  ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) xyz[r] += p[r][c] * light[c];
  return xyz;
}

TEST(ZtMonitorTrafoCorrectionTest, ACorrectionThatMovesThePatchesFartherIsDropped) {
  const ZtMatrix rgb = DisplayChart();
  ZtMatrix xyz(3, rgb.Width(), ZtSpace::XYZ);
  for (int i = 0; i < rgb.Width(); ++i) xyz.SetColVector(i, KneeDisplay(rgb.GetColVector(i)));
  ZtColorLinearization curves(ZtSpace::RGB);
  curves.GetCurve(0).SetCurve(2.2);
  // A single exponent for green cannot follow the dark lower third, so an error remains for the
  // correction to work on.
  curves.GetCurve(1).SetCurve(3.4);
  curves.GetCurve(2).SetCurve(2.2);
  ZtMonitorTrafo model;
  model.Init();
  model.SetColors(rgb, xyz);
  model.SetCurve(curves);
  const ZtVector white = KneeDisplay(RGB(255, 255, 255));
  // Captures the model by reference, so the same call gives the error without the correction first
  // and, after CalcCorrection, with it.
  const auto largest = [&]() {
    double worst = 0;
    for (int i = 0; i < rgb.Width(); ++i)
      worst = std::max(worst, DeltaE2000(model.RGB2XYZ(rgb.GetColVector(i)), xyz.GetColVector(i), white));
    return worst;
  };
  const double without = largest();
  model.CalcCorrection(rgb, xyz);
  const double with = largest();
  std::printf("  largest dE2000 on the patches: %.3f without the correction, %.3f with it\n", without, with);
  // Equality is allowed, because a dropped correction leaves the model exactly as it was; the
  // margin covers rounding.
  EXPECT_LE(with, without + 1e-9);
}

}  // namespace ztmonitortrafo_test
