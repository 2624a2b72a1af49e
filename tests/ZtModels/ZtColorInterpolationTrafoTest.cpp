/*
 * Tests the builders that turn charts into colour models against a synthetic printer whose
 * spectrum can be computed for any ink values, so a model can be judged between its patches as
 * well as on them. A chart of device values goes through Measure to get its Lab or spectral
 * columns, a builder under test turns the pair into a model, and DeltaLab compares the model's
 * output with the printer in Lab, whatever type comes out. Column j of the device matrix and
 * column j of the measurements describe the same patch throughout. Corner completion extends both
 * matrices in place, and one of its tests switches a global setting that has to be restored
 * afterwards.
 */
#include "ZtModels/ZtColorInterpolationTrafo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtCharts/ZtColorGrid.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtInterpolationPointSet.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolorinterpolationtrafo_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;

// A made-up ink printer: each ink absorbs its own part of the spectrum with
// a dot gain; black absorbs everywhere; inks 4 and 5 (when present) are an
// orange and a green. Reflectance in 36 bands, 380 to 730 nm.
ZtVector PrinterSpectrum(const ZtVector& inks) {
  // Keeps 0 and 1 fixed and lifts what lies between: 0.5 becomes 0.5 + 0.15 * 0.25 = 0.5375. Paper
  // and solids are therefore unaffected, while the midtones bend away from a straight line.
  auto gain = [](double v) { return v + 0.15 * v * (1 - v); };
  ZtVector r(36, Remission);
  for (int b = 0; b < 36; ++b) {
    const double nm = 380 + 10 * b;
    auto band = [&](double centre, double width) { return std::exp(-std::pow((nm - centre) / width, 2)); };
    // Indexed by ink channel, so the order must match the device columns. Black, at index 3, is
    // the one entry that does not depend on the wavelength.
    const double absorb[6] = {band(640, 70), band(540, 50), band(440, 50), 0.9, band(480, 40), band(620, 40)};
    double value = 0.9;
    // A CMY vector stops before black, and channels past the sixth have no effect.
    for (int i = 0; i < inks.GetDim() && i < 6; ++i) {
      const double a = i == 3 ? absorb[3] : 0.92 * absorb[i];
      // The inks multiply like stacked filters on a paper of reflectance 0.9: solid black alone
      // gives 0.9 * (1 - 0.9) = 0.09 in every band. With inks from 0 to 100 no factor falls below
      // 0.08, so the reflectance stays positive.
      value *= 1 - a * gain(inks[i] / 100);
    }
    r[b] = value;
  }
  return r;
}

ZtVector PrinterLab(const ZtVector& inks) {
  return ZtColorConversion(Lab, PrinterSpectrum(inks));
}

// Every type except Remission yields Lab, so a caller that wants XYZ has to convert the result.
ZtMatrix Measure(const ZtMatrix& device, unsigned long type) {
  ZtMatrix m;
  for (int j = 0; j < device.Width(); ++j) {
    const ZtVector c =
        type == Remission ? PrinterSpectrum(device.GetColVector(j)) : PrinterLab(device.GetColVector(j));
    // The height depends on what is measured, 36 for spectra and 3 for Lab, so the matrix is
    // created once the first column is known. A chart without columns returns the default matrix,
    // with no type set here.
    if (j == 0) m = ZtMatrix(c.GetDim(), device.Width(), c.GetType());
    m.SetColVector(j, c);
  }
  return m;
}

// Both sides are converted first, so spectra, XYZ and Lab can be mixed and the bounds of the tests
// are all in Lab units.
double DeltaLab(const ZtVector& a, const ZtVector& b) {
  return ZtColorConversion(Lab, a).Distance(ZtColorConversion(Lab, b));
}

// A grid chart of the type with its corners (and every other grid point).
ZtMatrix GridChart(unsigned long type, int steps) {
  return ZtGetColorGrid(type, steps);
}

// The setting is global. The initialiser saves the old value before the body overwrites it, and
// the destructor puts it back even when a failed ASSERT leaves the test early.
struct ScopedEvaluationCorners {
  explicit ScopedEvaluationCorners(bool on) : before(ZtGetDisplayEvaluationCorners()) {
    ZtSetDisplayEvaluationCorners(on);
  }
  ~ScopedEvaluationCorners() { ZtSetDisplayEvaluationCorners(before); }
  bool before;
};

// --- AddColorCorners ---------------------------------------------------------

TEST(AddColorCorners, AppendsAMissingRGBBlackAndLeavesACompleteChartAlone) {
  TypedTrafo estimate(RGB, 3, Lab, 3, [](const ZtVector& rgb) { return ZtColorConversion(Lab, rgb); });
  ZtMatrix complete = GridChart(RGB, 3);
  ZtMatrix completeLab = ZtColorConversionMatrix(Lab, complete);
  AddColorCorners(&estimate, complete, completeLab, 0);
  EXPECT_EQ(complete.Width(), 27);

  ZtMatrix noBlack = GridChart(RGB, 3);
  // Takes the black patch out of the 27. The completed chart gets it back at the end, as column
  // 26, so existing columns keep their places.
  noBlack.RmvColVector(0);
  ZtMatrix lab = ZtColorConversionMatrix(Lab, noBlack);
  AddColorCorners(&estimate, noBlack, lab, 0);
  ASSERT_EQ(noBlack.Width(), 27);
  EXPECT_TRUE(zttest::VectorNear(noBlack.GetColVector(26), Vec({0, 0, 0}), 0));
  EXPECT_TRUE(zttest::VectorNear(lab.GetColVector(26), Vec({0, 0, 0}), 1e-9));
  EXPECT_EQ(lab.GetType(), Lab);

  // A patch within 0.1 stands for its corner; a null model changes nothing.
  ZtMatrix near = GridChart(RGB, 2);
  near(0, 0) = 0.09;
  ZtMatrix nearLab = ZtColorConversionMatrix(Lab, near);
  AddColorCorners(&estimate, near, nearLab, 0);
  EXPECT_EQ(near.Width(), 8);
  noBlack.RmvColVector(26);
  AddColorCorners(nullptr, noBlack, lab, 0);
  EXPECT_EQ(noBlack.Width(), 26);
}

// 250 CMYK patches inside the cube: more than 50 per channel, no corner.
ZtMatrix InteriorCMYK(int count) {
  // Values run from 5 to below 95, which keeps every patch off the corners: for j = 3, i = 0 the
  // remainder of 111 by 90 is 21, giving 26. The pattern repeats after 90 columns, so a chart of
  // 250 contains duplicate patches.
  ZtMatrix m(4, count, CMYK);
  for (int j = 0; j < count; ++j)
    for (int i = 0; i < 4; ++i) m(i, j) = 5 + std::fmod(37.0 * j * (i + 1) + 11 * i, 90);
  return m;
}

// The three colour inks at 0 or 100 make 2^3 = 8 corners without black. With evaluation corners
// switched on, the 8 with full black join them, making 16.
TEST(AddColorCorners, AFittedCMYKChartGetsTheBlackFreeCornersOnly) {
  struct Case {
    bool evaluation;
    int added;
  };
  for (const Case& c : {Case{false, 8}, Case{true, 16}}) {
    SCOPED_TRACE(c.evaluation);
    ScopedEvaluationCorners setting(c.evaluation);
    ZtMatrix device = InteriorCMYK(250);
    ZtMatrix lab = Measure(device, Lab);
    AddColorCorners(device, lab);
    ASSERT_EQ(device.Width(), 250 + c.added);
    ASSERT_EQ(lab.Width(), device.Width());
    int withBlack = 0;
    for (int j = 250; j < device.Width(); ++j) {
      // The comparison adds 1 for each appended patch at full black, so the count ends at 0 or 8.
      withBlack += device(3, j) == 100;
      // The estimate is a fit of the chart: near the printer's own corner.
      EXPECT_LT(DeltaLab(lab.GetColVector(j), PrinterLab(device.GetColVector(j))), 25) << j;
    }
    EXPECT_EQ(withBlack, c.added - 8);
  }
  // The scoped settings are gone by now, so this also confirms that the switch was restored.
  EXPECT_FALSE(ZtGetDisplayEvaluationCorners()) << "off by default";
}

// Paper and three solids are 4 of the 8 CMY corners. The three two-ink overprints and the
// three-ink black have to be estimated, and the black is expected in the last column.
TEST(AddColorCorners, ASmallChartIsCompletedByMixingItsPrimaries) {
  ZtMatrix device(3, 4, CMY);
  const double patches[4][3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 100}};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 3; ++i) device(i, j) = patches[j][i];
  ZtMatrix lab = Measure(device, Lab);
  AddColorCorners(device, lab);
  ASSERT_EQ(device.Width(), 8);
  // The mixed black is darker than every primary.
  EXPECT_LT(lab(0, 7), std::min({lab(0, 1), lab(0, 2), lab(0, 3)}));
}

// --- ColorInterpolationTrafo -------------------------------------------------

struct MethodCase {
  int method;
  double patchBound;  // largest Delta E at the chart's patches
};

class ColorInterpolationMethods : public ::testing::TestWithParam<MethodCase> {};

// The model must take over the type of its measurements, not settle on Lab.
TEST_P(ColorInterpolationMethods, ModelsACMYChartIntoItsMeasurementType) {
  const MethodCase& c = GetParam();
  const ZtMatrix device = GridChart(CMY, 5);
  for (unsigned long type : {Lab, XYZ}) {
    SCOPED_TRACE(type == Lab ? "Lab" : "XYZ");
    // Measure does not produce XYZ, so both targets start from the same Lab values and differ only
    // in their encoding.
    const ZtMatrix measured = ZtCIEConversionMatrix(type, Measure(device, Lab));
    ZtSmartPtr<ZtTrafoList> model;
    model.Set(ColorInterpolationTrafo(device, measured, c.method, nullptr), true);
    EXPECT_EQ(model->GetSrcType(), CMY);
    EXPECT_EQ(model->GetDstType(CMY), type);
    double worst = 0;
    for (int j = 0; j < device.Width(); ++j) {
      const ZtVector out = model->Transform(device.GetColVector(j));
      EXPECT_EQ(out.GetType(), type);
      worst = std::max(worst, DeltaLab(out, measured.GetColVector(j)));
    }
    EXPECT_LT(worst, c.patchBound);
  }
}

// Method 3 keeps only the corners and interpolates between them.
INSTANTIATE_TEST_SUITE_P(Methods, ColorInterpolationMethods,
                         ::testing::Values(MethodCase{0, 0.5}, MethodCase{1, 0.5}, MethodCase{2, 0.5},
                                           MethodCase{3, 12}, MethodCase{4, 0.5}, MethodCase{7, 0.5}));

// The chart has 5 steps per ink, but only its 8 corners are checked, because the corner method has
// to be accurate just there. Its deviation at the other patches is what the wide bound of 12 in
// the parameter list allows.
TEST(ColorInterpolationTrafo, TheCornerModelReproducesTheCorners) {
  const ZtMatrix device = GridChart(CMY, 5);
  const ZtMatrix lab = Measure(device, Lab);
  ZtSmartPtr<ZtTrafoList> model;
  model.Set(ColorInterpolationTrafo(device, lab, 3, nullptr), true);
  const ZtMatrix corners = GridChart(CMY, 2);
  for (int j = 0; j < 8; ++j)
    EXPECT_LT(DeltaLab(model->Transform(corners.GetColVector(j)), PrinterLab(corners.GetColVector(j))), 0.5)
        << j;
}

// The structure of the returned list is part of the contract here: one plain point set for six
// inks, against curves followed by a combined point set for CMYK.
TEST(ColorInterpolationTrafo, SixChannelsArePointsAndCMYKIsALinearizedFunction) {
  const ZtMatrix six = GridChart(ZtColorType::Dim2InkSpace(6), 2);
  ZtSmartPtr<ZtTrafoList> sixModel;
  sixModel.Set(ColorInterpolationTrafo(six, Measure(six, Lab), 0, nullptr), true);
  ASSERT_EQ(sixModel->Size(), 1);
  EXPECT_NE(dynamic_cast<ZtInterpolationPointSet*>(sixModel->GetTrafo(0)), nullptr);
  EXPECT_EQ(dynamic_cast<ZtCombinedInterpolationPointSet*>(sixModel->GetTrafo(0)), nullptr);

  const ZtMatrix cmyk = GridChart(CMYK, 3);
  ZtSmartPtr<ZtTrafoList> cmykModel;
  cmykModel.Set(ColorInterpolationTrafo(cmyk, Measure(cmyk, Lab), 0, nullptr), true);
  ASSERT_EQ(cmykModel->Size(), 2);
  EXPECT_NE(dynamic_cast<ZtColorLinearization*>(cmykModel->GetTrafo(0)), nullptr);
  EXPECT_NE(dynamic_cast<ZtCombinedInterpolationPointSet*>(cmykModel->GetTrafo(1)), nullptr);
  // No channel is at 0 or 100, so this tests interpolation rather than stored patches.
  const ZtVector inside = Vec({30, 60, 10, 40}, CMYK);
  EXPECT_LT(DeltaLab(cmykModel->Transform(inside), PrinterLab(inside)), 3);
}

TEST(ColorInterpolationTrafo, SpectraEndInLabUnderMethodOneAndStaySpectraUnderFive) {
  const ZtMatrix device = GridChart(CMY, 3);
  const ZtMatrix spectra = Measure(device, Remission);
  ASSERT_EQ(spectra.Height(), 36);
  ZtSmartPtr<ZtTrafoList> lab, kept;
  lab.Set(ColorInterpolationTrafo(device, spectra, 1, nullptr), true);
  kept.Set(ColorInterpolationTrafo(device, spectra, 5, nullptr), true);
  EXPECT_EQ(lab->GetDstType(CMY), Lab);
  EXPECT_EQ(kept->GetDstType(CMY), Remission);
  const ZtVector patch = device.GetColVector(13);
  const ZtVector spectrum = kept->Transform(patch);
  ASSERT_EQ(spectrum.GetDim(), 36);
  // This distance is summed over 36 reflectances, not Lab units, hence the much smaller bound.
  EXPECT_LT(spectrum.Distance(spectra.GetColVector(13)), 0.01);
  EXPECT_LT(DeltaLab(lab->Transform(patch), spectra.GetColVector(13)), 0.5);
}

// --- OptimizeColorTrafo ------------------------------------------------------

TEST(OptimizeColorTrafo, FollowsTheModelAndPassesThroughTheMeasurements) {
  // The model is the printer with too little cyan.
  TypedTrafo drifted(CMY, 3, Lab, 3, [](const ZtVector& cmy) {
    ZtVector c(cmy);
    // Full cyan is answered as if it were 80, while patches without cyan are already right. The
    // refinement therefore needs a correction that varies over the ink space.
    c[0] *= 0.8;
    return PrinterLab(c);
  });
  const ZtMatrix device = GridChart(CMY, 3);
  const ZtMatrix lab = Measure(device, Lab);
  ZtSmartPtr<ZtTrafo> refined;
  refined.Set(OptimizeColorTrafo(&drifted, device, lab), true);
  for (int j = 0; j < device.Width(); ++j)
    EXPECT_LT(DeltaLab(refined->Transform(device.GetColVector(j)), lab.GetColVector(j)), 0.3) << j;
  const ZtVector between = Vec({70, 30, 20}, CMY);
  // Away from the patches an exact match is not required, but the refinement must remove more than
  // half of the model's error.
  EXPECT_LT(DeltaLab(refined->Transform(between), PrinterLab(between)),
            0.5 * DeltaLab(drifted.Transform(between), PrinterLab(between)));
}

// With nothing to fit, the model itself comes back with one more reference, which the caller must
// release. Without a model, the chart alone has to be enough.
TEST(OptimizeColorTrafo, AnEmptyChartReturnsTheModelAndNoModelBuildsOne) {
  TypedTrafo model(CMY, 3, Lab, 3, PrinterLab);
  const long before = model.RefCount();
  ZtTrafo* same = OptimizeColorTrafo(&model, ZtMatrix(3, 0, CMY), ZtMatrix(3, 0, Lab));
  EXPECT_EQ(same, &model);
  EXPECT_EQ(model.RefCount(), before + 1);
  same->Delete();

  const ZtMatrix device = GridChart(CMY, 3);
  ZtSmartPtr<ZtTrafo> built;
  built.Set(OptimizeColorTrafo(nullptr, device, Measure(device, Lab)), true);
  EXPECT_LT(DeltaLab(built->Transform(device.GetColVector(5)), PrinterLab(device.GetColVector(5))), 0.5);
}

class OptimizeColorTrafoErrors : public zttest::QuietTest {};

// RGB and CMY both have three channels, so a check of dimensions would let this chart through.
TEST_F(OptimizeColorTrafoErrors, AChartOfAnotherTypeIsRefused) {
  TypedTrafo model(CMY, 3, Lab, 3, PrinterLab);
  const ZtMatrix rgb = GridChart(RGB, 2);
  EXPECT_ZT_ERROR(OptimizeColorTrafo(&model, rgb, ZtColorConversionMatrix(Lab, rgb)), ZtErr::WrongDataType);
}

TEST_F(OptimizeColorTrafoErrors, AFailingModelPassesItsErrorAndIsReleased) {
  TypedTrafo failing(CMY, 3, Lab, 3, [](const ZtVector& v) -> ZtVector {
    // Patches with up to 50 cyan are still answered, so the error depends on the patch and does
    // not come from every call.
    if (v[0] > 50) ZT_THROW(ZtErr::UnexpectedErr);
    return PrinterLab(v);
  });
  const long before = failing.RefCount();
  const ZtMatrix device = GridChart(CMY, 3);
  EXPECT_ZT_ERROR(OptimizeColorTrafo(&failing, device, Measure(device, Lab)), ZtErr::UnexpectedErr);
  EXPECT_EQ(failing.RefCount(), before) << "the chain that held the model was released";
}

}  // namespace ztcolorinterpolationtrafo_test
