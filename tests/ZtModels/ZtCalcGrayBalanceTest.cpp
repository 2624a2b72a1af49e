/*
 * Checks how ZtCalcGrayBalance derives tone curves from a press model and a gray target. The model
 * is a made-up press, a plain function from ink percentages to Lab wrapped as a trafo, so a test
 * can run the resulting inks through the same function and judge the colour. A target is chosen
 * with InitG7 or InitTR015 and limits are set if needed; only then are the curves calculated.
 * Curves take and give fractions from 0 to 1, while inks and limits are in percent.
 */
#include "ZtModels/ZtCalcGrayBalance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcalcgraybalance_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;

// A press: inks with a dot gain, cyan a little weak, black darkening all;
// extra inks (channels 4 on) darken red and green.
ZtVector PressLab(const ZtVector& inks) {
  // The gain is largest in the middle, where 0.5 becomes 0.55, and leaves 0 and 1 in place.
  auto gain = [](double v) { return v + 0.2 * v * (1 - v); };
  // Channels that the vector lacks read as 0, so one function serves presses with three, four or
  // more inks.
  auto at = [&](int i) { return i < inks.GetDim() ? gain(inks[i] / 100) : 0.0; };
  const double k = at(3);
  double extraR = 1, extraG = 1;
  for (int i = 4; i < inks.GetDim(); ++i) {
    extraR *= 1 - 0.5 * at(i);
    extraG *= 1 - 0.3 * at(i);
  }
  ZtVector rgb(3, RGB);
  rgb[0] = 240 * (1 - 0.85 * at(0)) * (1 - 0.92 * k) * extraR;
  rgb[1] = 240 * (1 - 0.95 * at(1) - 0.05 * at(0)) * (1 - 0.92 * k) * extraG;
  rgb[2] = 235 * (1 - 0.9 * at(2) - 0.15 * at(1)) * (1 - 0.92 * k);
  // Overprints can reach 0 or less: solid magenta and yellow give 1 - 0.9 - 0.15 = -0.05 in blue.
  // The floor of 1 keeps the conversion to Lab within valid RGB values.
  for (int i = 0; i < 3; ++i) rgb[i] = std::max(rgb[i], 1.0);
  return ZtColorConversion(Lab, rgb);
}

TypedTrafo* NewPress(int channels) {
  return new TypedTrafo(ZtColorType::Dim2InkSpace(channels), channels, Lab, 3, PressLab);
}

// The output of each curve at full tone, as a fraction: an ink limit of 90 % shows up here as 0.9.
ZtVector Ends(const ZtColorLinearization& lin) {
  ZtVector ends(lin.GetDim(), 0);
  for (int c = 0; c < lin.GetDim(); ++c) ends[c] = lin.GetCurve(c).Linearize(1);
  return ends;
}

TEST(ZtCalcGrayBalance, FlagsZeroAreAllFlagsWithInkLimitsAtTheEnds) {
  ZtCalcGrayBalance all(NewPress(5), true);
  all.InitG7();
  // Only four limits are given for five channels, so the calculation has to supply the missing one
  // as 100.
  all.SetLimits(0, Vec({90, 85, 85, 95}));
  ZtColorLinearization zero, full;
  all.CalcCurves(zero, 0);
  all.CalcCurves(full, 0xFFFF);
  ASSERT_EQ(zero.GetDim(), 5);
  EXPECT_EQ(zero.GetSrcType(), ZtColorType::Dim2InkSpace(5));
  for (int c = 0; c < 5; ++c)
    EXPECT_TRUE(zttest::VectorNear(zero.GetCurve(c).GetInterpolationCurve(),
                                   full.GetCurve(c).GetInterpolationCurve(), 1e-12))
        << c;
  // The limits were completed for the fifth channel.
  EXPECT_TRUE(zttest::VectorNear(all.GetInkLimits(), Vec({90, 85, 85, 95, 100}), 0));
  const ZtVector ends = Ends(zero);
  EXPECT_TRUE(zttest::VectorNear(ends.SubVector(0, 4), Vec({0.9, 0.85, 0.85, 0.95}), 0.01));
  // The fifth curve is the press's own linearization, not the identity.
  EXPECT_GT(zero.GetCurve(4).GetInterpolationCurve().GetDim(), 2);
}

TEST(ZtCalcGrayBalance, ModesOfTheChromaticCurves) {
  ZtCalcGrayBalance balance(NewPress(4), true);
  balance.InitTR015();
  struct Case {
    int flags;
    bool linear;
    bool equal;  // magenta and yellow share their values
  };
  // Flag 4 alone leaves the chromatic curves straight and calculates black. Flag 1, alone or with
  // 2, sets magenta and yellow apart, while flag 2 alone keeps them equal.
  for (const Case& c :
       {Case{4, true, true}, Case{1, false, false}, Case{2, false, true}, Case{3, false, false}}) {
    SCOPED_TRACE(c.flags);
    ZtColorLinearization lin;
    balance.CalcCurves(lin, c.flags);
    ASSERT_EQ(lin.GetDim(), 4);
    const double cyan = lin.GetCurve(0).Linearize(0.5);
    if (c.linear) {
      EXPECT_NEAR(cyan, 0.5, 0.01);
    }
    EXPECT_EQ(std::fabs(lin.GetCurve(1).Linearize(0.5) - lin.GetCurve(2).Linearize(0.5)) < 1e-9, c.equal);
    // Without flag 4 the black curve is the straight line.
    EXPECT_EQ(std::fabs(lin.GetCurve(3).Linearize(0.3) - 0.3) < 0.01, (c.flags & 4) == 0);
  }
}

TEST(ZtCalcGrayBalance, AThreeChannelModelHasNoBlackCurve) {
  ZtCalcGrayBalance balance(NewPress(3), true);
  balance.InitG7();
  ZtColorLinearization lin;
  // Flags 0 ask for all curves, black included; with three channels that request must be ignored
  // and not add a fourth curve.
  balance.CalcCurves(lin, 0);
  EXPECT_EQ(lin.GetDim(), 3);
  EXPECT_EQ(lin.GetSrcType(), CMY);
}

TEST(ZtCalcGrayBalance, BalancedGrayMeetsTheTargetsAAndB) {
  ZtCalcGrayBalance balance(NewPress(4), true);
  balance.InitG7();
  for (double v : {20.0, 50.0, 70.0}) {
    // Cyan stays at v and the other two inks are adjusted until the gray meets the target. At v =
    // 50 the target a and b are half those of the paper.
    const ZtVector d = balance.CalcCMYGrayBalance(v);
    EXPECT_EQ(d[0], v) << "cyan is held";
    EXPECT_EQ(d[3], 0);
    const ZtVector lab = PressLab(d);
    const ZtVector paper = PressLab(Vec({0, 0, 0, 0}, CMYK));
    // The G7 gray keeps the paper's tint in proportion to 100 - v.
    EXPECT_NEAR(lab[1], paper[1] * (100 - v) / 100, 0.6) << v;
    EXPECT_NEAR(lab[2], paper[2] * (100 - v) / 100, 0.6) << v;
    const ZtVector black = balance.CalcBlackNPDC(v);
    EXPECT_EQ(black[0] + black[1] + black[2], 0);
    EXPECT_GT(black[3], 0);
  }
}

TEST(ZtCalcGrayBalance, GrayLimitsBelowZeroAndAbove95AreClamped) {
  struct Case {
    double given;
    double acting;
  };
  for (const Case& c : {Case{0, 75}, Case{-3, 75}, Case{99, 95}}) {
    SCOPED_TRACE(c.given);
    ZtCalcGrayBalance given(NewPress(4), true), acting(NewPress(4), true);
    given.InitG7();
    acting.InitG7();
    given.SetLimits(c.given, ZtVector());
    acting.SetLimits(c.acting, ZtVector());
    // The tone 97 lies above both acting limits, 75 and 95, so the comparison is made in the range
    // that the limit governs.
    EXPECT_TRUE(zttest::VectorNear(given.CalcCMYGrayBalance(97), acting.CalcCMYGrayBalance(97), 1e-12));
  }
}

TEST(ZtCalcGrayBalance, NPDTablesOf101Values) {
  // A press whose black solid has no luminance at all.
  TypedTrafo* press = new TypedTrafo(CMYK, 4, XYZ, 3, [](const ZtVector& v) {
    // With a luminance of 0 the ratio of paper to solid has no finite logarithm, so this press
    // tests that the density is capped.
    return v[3] >= 100 ? Vec({0, 0, 0}, XYZ) : ZtColorConversion(XYZ, PressLab(v));
  });
  ZtCalcGrayBalance balance(press, true);
  balance.InitG7();
  ZtColorLinearization lin;
  balance.CalcNPDCCurves(lin);
  ASSERT_EQ(lin.GetDim(), 4);
  const ZtVector cmy = lin.GetCurve(0).GetInterpolationCurve();
  const ZtVector k = lin.GetCurve(3).GetInterpolationCurve();
  ASSERT_EQ(cmy.GetDim(), 101);
  // The tables hold a tenth of the density above paper, which keeps them within 0 to 1: the paper
  // is 0 and the capped density of 4 is stored as 0.4.
  ASSERT_EQ(k.GetDim(), 101);
  EXPECT_NEAR(cmy[0], 0, 1e-12);
  EXPECT_NEAR(k[0], 0, 1e-12);
  EXPECT_EQ(k[100], 0.4) << "a luminance of 0 is density 4";
  EXPECT_TRUE(zttest::VectorNear(lin.GetCurve(2).GetInterpolationCurve(), cmy, 0));
  const double paperY = ZtColorConversion(XYZ, PressLab(Vec({0, 0, 0, 0}, CMYK)))[1];
  const double solidY = ZtColorConversion(XYZ, PressLab(Vec({100, 100, 100, 0}, CMYK)))[1];
  // (G7's luminance formula meets the solid to rounding)
  EXPECT_NEAR(cmy[100], 0.1 * std::log10(paperY / solidY), 1e-6);
}

TEST(ZtCalcGrayBalance, NormalizeRampsSortsAndStretches) {
  struct Case {
    ZtVector in;
    ZtVector out;
  };
  // For 2, 4, 10 the middle value is (4 - 2) / 8 * 0.9 = 0.225. Equal values have no range to
  // stretch and become an even ramp, and a single value is left alone.
  const Case cases[] = {
      {Vec({7}), Vec({7})},
      {Vec({3, 3, 3}), Vec({0, 0.45, 0.9})},
      {Vec({5, 1, 3}), Vec({0, 0.45, 0.9})},
      {Vec({2, 4, 10}), Vec({0, 0.225, 0.9})},
  };
  // Normalize works on the vector alone, so no model is needed here.
  ZtCalcGrayBalance balance(nullptr, false);
  for (const Case& c : cases) {
    ZtVector v = c.in;
    balance.Normalize(v, 0.9);
    EXPECT_TRUE(zttest::VectorNear(v, c.out, 1e-12)) << c.in.GetString(nullptr, nullptr).c_str();
  }
}

TEST(ZtCalcGrayBalance, TheThreeInkSolidIsAtTheInkLimitsAndRGBsIsItsBlack) {
  ZtCalcGrayBalance cmyk(NewPress(4), true);
  cmyk.SetLimits(0, Vec({90, 85, 85, 95}, CMYK));
  // The black limit of 95 plays no part: the solid is printed with the three chromatic inks at
  // their limits and black at 0.
  EXPECT_TRUE(zttest::VectorNear(cmyk.ThreeInkSolid(), PressLab(Vec({90, 85, 85, 0}, CMYK)), 1e-12));
  // The RGB limits (100, 100, 100) of "CMY " are full ink: the solid is the
  // black, not RGB (100, 100, 100).
  auto rgbLab = [](const ZtVector& v) { return ZtColorConversion(Lab, v); };
  ZtCalcGrayBalance rgb(new TypedTrafo(RGB, 3, Lab, 3, rgbLab), true);
  rgb.Prepare();
  EXPECT_TRUE(zttest::VectorNear(rgb.ThreeInkSolid(), rgbLab(Vec({0, 0, 0}, RGB)), 1e-12));
}

class ZtCalcGrayBalanceErrors : public zttest::QuietTest {};

TEST_F(ZtCalcGrayBalanceErrors, ModelAndTargetCurveAreNeeded) {
  ZtColorLinearization lin;
  ZtCalcGrayBalance noModel(nullptr, false);
  // The target is set so that the missing model is the only reason for the errors below; the next
  // block does the reverse, with a model but no target.
  noModel.InitG7();
  EXPECT_ZT_ERROR(noModel.CalcCurves(lin, 0), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(noModel.CalcNPDCCurves(lin), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(noModel.CalcCMYGrayBalance(50), ZtErr::PtrInvalid);

  ZtCalcGrayBalance noCurve(NewPress(4), true);
  EXPECT_ZT_ERROR(noCurve.CalcCurves(lin, 0), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(noCurve.CalcNPDCCurves(lin), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(noCurve.CalcBlackNPDC(50), ZtErr::PtrInvalid);
  // An RGB model needs no curve for its chromatic curves' inputs.
  ZtCalcGrayBalance rgb(
      new TypedTrafo(RGB, 3, Lab, 3, [](const ZtVector& v) { return ZtColorConversion(Lab, v); }), true);
  rgb.CalcCurves(lin, 4);
  EXPECT_EQ(lin.GetSrcType(), RGB);
  EXPECT_TRUE(zttest::VectorNear(rgb.GetInkLimits(), Vec({100, 100, 100}), 0));
  // The limits are ink amounts, so they are typed CMY even though the model takes RGB.
  EXPECT_EQ(rgb.GetInkLimits().GetType(), CMY);
}

}  // namespace ztcalcgraybalance_test
