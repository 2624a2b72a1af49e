/*
 * Checks how a device transform, the gamma ramps of a graphics card or a pair of transforms become
 * one curve per channel, and how the linearization patches are laid out. The results are held
 * against curves known in closed form: the straight ramp, a power function, or a ramp between a
 * minimum and a maximum. Curves are read either as 256 samples, where entry e belongs to input
 * e/255, or through Linearize at a chosen input. Several tests start from a linearization of
 * another colour space, to see a call replace its type and channel count, or leave them alone when
 * it throws.
 */
#include "ZtModels/ZtTrafoToLinearization.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <memory>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtFigures.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace zttrafotolinearization_test {

// Fractions of the way from white to black, closer together at both ends than in the middle. The
// patch test expects every ramp to take these 21 steps in this order.
constexpr double kSteps[21] = {0,   0.02, 0.03, 0.05, 0.07, 0.1,  0.15, 0.2,  0.25, 0.3, 0.4,
                               0.5, 0.6,  0.7,  0.75, 0.8,  0.85, 0.9,  0.95, 0.98, 1};

// An lcms2 profile handle is a plain void pointer, so unique_ptr needs this deleter to close it;
// it is not called for a null handle.
struct ProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

// A ZtGamma comes from New() and is given back through Delete(), which takes the place of the
// default delete expression.
struct GammaDeleter {
  void operator()(ZtGamma* g) const { g->Delete(); }
};
using GammaPtr = std::unique_ptr<ZtGamma, GammaDeleter>;

// The width is 21 columns for each channel's ramp plus 21 for the combined one: (3 + 1) * 21 = 84
// for RGB, 105 for CMYK and 42 for GRAY.
TEST(ZtCalcLinearizationPatchesTest, RampsPerChannelThenTheCombinedRamp) {
  const struct {
    unsigned long type;
    int rows;
    int columns;
  } cases[] = {{ZtSpace::RGB, 3, 84}, {ZtSpace::CMYK, 4, 105}, {ZtSpace::GRAY, 1, 42}};
  for (const auto& c : cases) {
    const ZtMatrix p = ZtCalcLinearizationPatches(c.type);
    ASSERT_EQ(p.Height(), c.rows);
    ASSERT_EQ(p.Width(), c.columns);
    EXPECT_EQ(p.GetType(), c.type);
    // RGB falls from 255 to 0 while CMYK and GRAY rise from 0 to 100, so the step 0.02 puts a
    // moving channel at 249.9 in RGB and at 2 in the others.
    const double white = c.type == ZtSpace::RGB ? 255 : 0;
    const double black = c.type == ZtSpace::RGB ? 0 : 100;
    // The extra pass, ramp == rows, is the combined ramp. There CMYK keeps its fourth channel at
    // 0, and GRAY, having one channel, repeats its first ramp.
    for (int ramp = 0; ramp <= c.rows; ++ramp) {
      for (int s = 0; s < 21; ++s) {
        const int column = ramp * 21 + s;
        const double moved = white + kSteps[s] * (black - white);
        for (int ch = 0; ch < c.rows; ++ch) {
          // Channel ramps move their own channel; the last ramp the first three.
          const bool moves = ramp < c.rows ? ch == ramp : ch < 3;
          EXPECT_NEAR(p(ch, column), moves ? moved : white, 1e-12)
              << ZtColorType::GetName(c.type).c_str() << " ramp " << ramp << " step " << s << " ch " << ch;
        }
      }
    }
  }
}

TEST(ZtTrafoToLinearizationTest, IdentityGivesTheStraightRamp) {
  ZtColorLinearization identity(ZtSpace::RGB);
  ZtColorLinearization lin(ZtSpace::CMYK);
  ZtTrafoToLinearization(lin, identity);
  EXPECT_EQ(lin.GetSrcType(), ZtSpace::RGB);
  ASSERT_EQ(lin.GetDim(), 3);
  for (int c = 0; c < 3; ++c) {
    const ZtVector curve = lin.GetCurve(c).GetInterpolationCurve();
    ASSERT_EQ(curve.GetDim(), 256);
    for (int e = 0; e < 256; ++e) EXPECT_NEAR(curve[e], e / 255.0, 1e-12) << c << ' ' << e;
  }
}

TEST(ZtTrafoToLinearizationTest, TransformsNotFromADeviceToItselfAreRefused) {
  ZtDefaultColorTrafo toLab(ZtSpace::RGB, ZtSpace::Lab);
  ZtDefaultColorTrafo cmykToRGB(ZtSpace::CMYK, ZtSpace::RGB);
  ZtColorLinearization labIdentity(ZtSpace::Lab);
  // Three ways not to qualify: ending in Lab, ending in another device's space, and staying within
  // one space that is no device's.
  ZtTrafo* refused[] = {&toLab, &cmykToRGB, &labIdentity};
  for (ZtTrafo* trafo : refused) {
    ZtColorLinearization lin(ZtSpace::CMYK);
    // A gamma curve set beforehand marks the old contents; finding it after the error shows that
    // the refusal left lin as it was.
    lin.GetCurve(0).SetCurve(2.0);
    EXPECT_ZT_ERROR(ZtTrafoToLinearization(lin, *trafo), ZtErr::ArgErr);
    EXPECT_EQ(lin.GetSrcType(), ZtSpace::CMYK);
    EXPECT_EQ(lin.GetDim(), 4);
    EXPECT_TRUE(lin.GetCurve(0).IsGammaCurve());
  }
}

// lcms2 maps RGB of a gamma-2.2 display to the RGB of a gamma-1.8 display of
// the same primaries: the same light needs y^1.8 = x^2.2.
TEST(ZtTrafoToLinearizationTest, LcmsGammaConversionGivesThePowerCurves) {
  ProfilePtr from(zttest::LcmsGammaProfile(2.2));
  ProfilePtr to(zttest::LcmsGammaProfile(1.8));
  zttest::LcmsTrafo lcms(from.get(), to.get(), INTENT_RELATIVE_COLORIMETRIC, false);
  if (!lcms.Ready()) ZT_SKIP_WITHOUT_TOOL() << "lcms2 refused the two gamma profiles";
  ZtColorLinearization lin;
  ZtTrafoToLinearization(lin, lcms);
  ASSERT_EQ(lin.GetDim(), 3);
  double worst = 0;
  for (int c = 0; c < 3; ++c) {
    const ZtVector curve = lin.GetCurve(c).GetInterpolationCurve();
    // The curve sags below the straight ramp: an input of 0.5 gives 0.5^(2.2/1.8), about 0.429.
    // Only the worst of all samples is kept, for the one figure below.
    for (int e = 0; e < 256; ++e)
      worst = std::max(worst, std::fabs(curve[e] - std::pow(e / 255.0, 2.2 / 1.8)));
  }
  // lcms2 evaluates the two gamma curves in double precision; what is left
  // is its curve evaluation and the 256-step ramp.
  zttest::Figure("largest difference from x^(2.2/1.8)", worst, 1e-6);
}

TEST(ZtGammaToLinearizationTest, TheCardsCurvesOfTheSimulatedDisplay) {
  zttest::SimulatedDisplays displays;
  const double min[3] = {8, 0, 3};
  const double max[3] = {250, 255, 240};
  const double gamma[3] = {1.4, 1.0, 0.8};
  {
    // This object is gone at the end of the block, so the second one has to read the ramps back
    // with Get().
    GammaPtr loaded(ZtGamma::New());
    loaded->Fill(ZtVector(3, ZtSpace::RGB, min[0], min[1], min[2]),
                 ZtVector(3, ZtSpace::RGB, max[0], max[1], max[2]),
                 ZtVector(3, 0, gamma[0], gamma[1], gamma[2]));
    loaded->Set();
  }
  GammaPtr card(ZtGamma::New());
  card->Get();
  ZtColorLinearization lin(ZtSpace::CMYK);
  ZtGammaToLinearization(lin, *card);
  EXPECT_EQ(lin.GetSrcType(), ZtSpace::RGB);
  ASSERT_EQ(lin.GetDim(), 3);
  for (int c = 0; c < 3; ++c) {
    const ZtVector curve = lin.GetCurve(c).GetInterpolationCurve();
    ASSERT_EQ(curve.GetDim(), 256);
    for (int i = 0; i < 256; ++i) {
      // The power b blends from min to max, and the division brings 0..255 to 0..1: the first
      // channel starts at 8/255 = 0.031 and ends at 250/255 = 0.980.
      const double b = std::pow(i / 255.0, gamma[c]);
      EXPECT_NEAR(curve[i], (max[c] * b + (1 - b) * min[c]) / 255, 1e-5) << c << ' ' << i;
    }
  }
}

// The same transform on both sides cancels, however curved it is.
TEST(CalcSrc2DstLinearizationTest, SameTransformGivesTheIdentity) {
  ProfilePtr display(zttest::LcmsGammaProfile(2.2));
  ProfilePtr lab(cmsCreateLab4Profile(nullptr));
  zttest::LcmsTrafo toLab(display.get(), lab.get(), INTENT_RELATIVE_COLORIMETRIC, false);
  if (!toLab.Ready()) ZT_SKIP_WITHOUT_TOOL() << "lcms2 refused the display and Lab profiles";
  ZtColorLinearization lin;
  CalcSrc2DstLinearization(lin, toLab, toLab);
  EXPECT_EQ(lin.GetSrcType(), ZtSpace::RGB);
  ASSERT_EQ(lin.GetDim(), 3);
  // The tolerance lets an input of 0.5 come back as anything from 0.49 to 0.51.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i <= 20; ++i)
      EXPECT_NEAR(lin.GetCurve(c).Linearize(i / 20.0), i / 20.0, 0.01) << c << ' ' << i;
}

// Both transforms end in Lab, so the source spaces are the one mismatch, and lin must still be
// GRAY after the error.
TEST(CalcSrc2DstLinearizationTest, DifferentSourceTypesAreRefused) {
  ZtDefaultColorTrafo rgb(ZtSpace::RGB, ZtSpace::Lab);
  ZtDefaultColorTrafo cmyk(ZtSpace::CMYK, ZtSpace::Lab);
  ZtColorLinearization lin(ZtSpace::GRAY);
  EXPECT_ZT_ERROR(CalcSrc2DstLinearization(lin, rgb, cmyk), ZtErr::WrongDataType);
  EXPECT_EQ(lin.GetSrcType(), ZtSpace::GRAY);
}

// No ink limit: the plain calculator, whose curves run to 1; one limit for
// cyan: the ink-limit calculator ends cyan's curve at that limit.
TEST(ZtColorTrafoToLinearizationTest, InkLimitChoosesTheCalculator) {
  ZtDefaultColorTrafo press(ZtSpace::CMYK, ZtSpace::Lab);
  const struct {
    // Percentages, where an empty vector sets no limit: 80 ends cyan's curve at 80 / 100 = 0.8. An
    // input of 0 gives 0 in both cases.
    ZtVector limits;
    double cyanEnd;
  } cases[] = {{ZtVector(), 1.0}, {ZtVector(1, ZtSpace::CMYK, 80.0), 0.8}};
  for (const auto& c : cases) {
    ZtColorLinearization lin;
    ZtColorTrafoToLinearization(lin, press, c.limits);
    EXPECT_EQ(lin.GetSrcType(), ZtSpace::CMYK);
    ASSERT_EQ(lin.GetDim(), 4);
    EXPECT_NEAR(lin.GetCurve(0).Linearize(1.0), c.cyanEnd, 1e-6) << c.limits.GetDim();
    EXPECT_NEAR(lin.GetCurve(0).Linearize(0.0), 0.0, 1e-6) << c.limits.GetDim();
  }
}

}  // namespace zttrafotolinearization_test
