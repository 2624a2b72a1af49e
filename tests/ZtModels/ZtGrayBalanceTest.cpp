/*
 * Computes gray balance curves for a simulated printer with a known colour cast and feeds them
 * back through that printer to see how much a* and b* remain. The balance gets its colours either
 * from a transform or from a chart, a device matrix and a Lab matrix whose columns belong
 * together. CalcCurves writes its result into a ZtColorLinearization, and BalancedGray reads those
 * curves at one gray level. Later tests cover missing chart corners, the CIE and optimizing
 * variants, a fourth channel and error codes.
 */
#include "ZtModels/ZtGrayBalance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtCharts/ZtColorGrid.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztgraybalance_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;

// A CMY printer whose equal inks are not neutral: cyan weak, yellow strong,
// with a dot gain; black (when given) darkens all three.
ZtVector CastPrinterLab(const ZtVector& inks) {
  // The dot gain leaves 0 and 1 in place and lifts the middle: 0.5 becomes 0.5 + 0.2 * 0.25 =
  // 0.55.
  auto gain = [](double v) { return v + 0.2 * v * (1 - v); };
  const double k = inks.GetDim() > 3 ? inks[3] / 100 : 0;
  const double c = gain(inks[0] / 100), m = gain(inks[1] / 100), y = gain(inks[2] / 100);
  ZtVector rgb(3, RGB);
  // With 50 of each ink the three factors come to 0.56, 0.45 and 0.4225, so equal inks print
  // reddish.
  rgb[0] = 255 * (1 - 0.8 * c) * (1 - 0.9 * k);
  rgb[1] = 255 * (1 - 0.95 * m - 0.05 * c) * (1 - 0.9 * k);
  rgb[2] = 255 * (1 - 0.9 * y - 0.15 * m) * (1 - 0.9 * k);
  // Full magenta and yellow push blue to 1 - 0.9 - 0.15 = -0.05, which has to be cut off before
  // the conversion.
  for (int i = 0; i < 3; ++i) rgb[i] = std::max(rgb[i], 0.0);
  return ZtColorConversion(Lab, rgb);
}

ZtMatrix Measure(const ZtMatrix& device) {
  ZtMatrix lab(3, device.Width(), Lab);
  for (int j = 0; j < device.Width(); ++j) lab.SetColVector(j, CastPrinterLab(device.GetColVector(j)));
  return lab;
}

// The colour the balanced curves give at gray level x.
ZtVector BalancedGray(const ZtColorLinearization& lin, ZtTrafo& model, double x, unsigned long type) {
  ZtVector d = GetWhite(type);
  const double full = ZtColorType::GetMaxValue(type, 0);
  // The curves are read at the same level in 0 to 1 and scaled to the device range, so differences
  // between the channels come from the curves.
  for (int c = 0; c < 3; ++c) d[c] = full * lin.GetCurve(c).Linearize(x);
  return ZtColorConversion(Lab, model.Transform(d));
}

TEST(ZtGrayBalance, BalancesTheModelsRampToNeutral) {
  TypedTrafo model(CMY, 3, Lab, 3, CastPrinterLab);
  ZtGrayBalance balance(&model, false);
  ZtColorLinearization lin;
  balance.CalcCurves(lin);
  EXPECT_EQ(lin.GetSrcType(), CMY);
  ASSERT_EQ(lin.GetDim(), 3);
  // Equal inks are far from neutral; the balanced ones are neutral up to
  // where the weak cyan runs out (level 16).
  EXPECT_GT(std::hypot(CastPrinterLab(Vec({50, 50, 50}, CMY))[1], CastPrinterLab(Vec({50, 50, 50}, CMY))[2]),
            5);
  for (int i = 1; i <= 15; ++i) {
    const ZtVector gray = BalancedGray(lin, model, i / 20.0, CMY);
    EXPECT_LT(std::fabs(gray[1]), 1) << i;
    EXPECT_LT(std::fabs(gray[2]), 1) << i;
  }
}

TEST(ZtGrayBalance, AChartUsesItsBlackFreePatchesAndKeepsTheBlackCurve) {
  const ZtMatrix cmy = ZtGetColorGrid(CMY, 4);
  ZtMatrix cmyk(4, cmy.Width(), CMYK);
  // The copy below fills three rows, so the black row has to be zeroed here.
  cmyk.Fill(0);
  for (int j = 0; j < cmy.Width(); ++j)
    for (int i = 0; i < 3; ++i) cmyk(i, j) = cmy(i, j);
  // Patches with black, measured as nonsense: they must not count.
  ZtMatrix withBlack(cmyk);
  withBlack.SetSize(4, cmyk.Width() + 3);
  // Measured before the extra columns exist, so that the three black patches get the nonsense
  // reading and not the printer's.
  ZtMatrix lab = Measure(cmyk);
  lab.SetSize(3, withBlack.Width());
  for (int j = cmyk.Width(); j < withBlack.Width(); ++j) {
    withBlack.SetColVector(j, Vec({50, 50, 50, 30.0 * (j - cmyk.Width() + 1)}, CMYK));
    lab.SetColVector(j, Vec({90, 60, -60}, Lab));
  }
  ZtColorLinearization blackFree(CMYK), all(CMYK);
  const ZtVector blackCurve = Vec({0, 0.3, 1});
  // Set before CalcCurves, which has to leave the fourth curve exactly as it finds it.
  all.GetCurve(3).SetInterpolationCurve(blackCurve);
  ZtGrayBalance(cmyk, Measure(cmyk)).CalcCurves(blackFree);
  ZtGrayBalance(withBlack, lab).CalcCurves(all);
  ASSERT_EQ(all.GetDim(), 4);
  EXPECT_EQ(all.GetSrcType(), CMYK);
  for (int c = 0; c < 3; ++c)
    EXPECT_TRUE(zttest::VectorNear(all.GetCurve(c).GetInterpolationCurve(),
                                   blackFree.GetCurve(c).GetInterpolationCurve(), 1e-12))
        << c;
  EXPECT_TRUE(zttest::VectorNear(all.GetCurve(3).GetInterpolationCurve(), blackCurve, 0));
  // The chart's own balance is neutral too (through the printer itself).
  TypedTrafo printer(CMY, 3, Lab, 3, CastPrinterLab);
  // Just the first three curves are read here, so the CMYK result can be run through the CMY
  // printer.
  const ZtVector mid = BalancedGray(blackFree, printer, 0.5, CMY);
  // (within what a point model of 64 patches gives)
  EXPECT_LT(std::hypot(mid[1], mid[2]), 2.5);
}

TEST(ZtGrayBalance, MissingCornersComeFromTheBuiltInTable) {
  struct Case {
    const char* name;
    bool withCyan;
    int added;
  };
  for (const Case& c : {Case{"no corner", false, 6}, Case{"own cyan", true, 5}}) {
    SCOPED_TRACE(c.name);
    ZtMatrix device(3, 1, CMY), lab(3, 1, Lab);
    device.SetColVector(0, Vec({0, 0, 0}, CMY));
    lab.SetColVector(0, Vec({95, 0, -2}, Lab));
    if (c.withCyan) {
      device.SetSize(3, 2);
      lab.SetSize(3, 2);
      // 99.95 is close enough to full ink to count as the cyan corner, so five corners are added
      // instead of six.
      device.SetColVector(1, Vec({99.95, 0, 0}, CMY));
      lab.SetColVector(1, Vec({55, -37, -50}, Lab));
    }
    const int before = device.Width();
    ZtGrayBalance balance(device, lab);
    balance.AddCorners(device, lab);
    ASSERT_EQ(device.Width(), before + c.added);
    if (c.withCyan) {
      EXPECT_TRUE(zttest::VectorNear(lab.GetColVector(1), Vec({55, -37, -50}), 0));
    } else {
      // Column 0 is the paper, so the additions run from column 1 to column 6.
      EXPECT_TRUE(zttest::VectorNear(device.GetColVector(1), Vec({100, 0, 0}), 0));
      EXPECT_TRUE(zttest::VectorNear(lab.GetColVector(1), Vec({57.72, -41.66, -49.55}), 1e-9));
      EXPECT_TRUE(zttest::VectorNear(lab.GetColVector(6), Vec({25.88, 16.55, -46.76}), 1e-9));
    }
  }
}

TEST(ZtCIEGrayBalance, LevelZeroIsBlackForRGBAndPaperForInks) {
  struct Case {
    unsigned long type;
    bool darkening;  // lightness falls with the gray level
  };
  for (const Case& c : {Case{RGB, false}, Case{CMY, true}}) {
    SCOPED_TRACE(c.type == RGB ? "RGB" : "CMY");
    const ZtMatrix device = ZtGetColorGrid(c.type, 5);
    ZtMatrix lab(3, device.Width(), Lab);
    for (int j = 0; j < device.Width(); ++j) {
      // RGB patches are turned into CMY so that the same printer can measure both device types.
      ZtVector cmy = ZtColorConversion(CMY, device.GetColVector(j));
      lab.SetColVector(j, CastPrinterLab(cmy));
    }
    ZtColorLinearization lin;
    ZtCIEGrayBalance(device, lab).CalcCurves(lin);
    EXPECT_EQ(lin.GetSrcType(), c.type);
    TypedTrafo printer(c.type, 3, Lab, 3,
                       [](const ZtVector& v) { return CastPrinterLab(ZtColorConversion(CMY, v)); });
    // Both start values lie outside the lightness range 0 to 100, so level 0 passes the first
    // comparison.
    double previous = c.darkening ? 101 : -1;
    for (int i = 0; i <= 20; i += 4) {
      const ZtVector gray = BalancedGray(lin, printer, i / 20.0, c.type);
      EXPECT_EQ(gray[0] < previous, c.darkening) << i;
      previous = gray[0];
      // Neutrality is asked at levels 0.2 to 0.8. With full inks this printer leaves red at 0.2
      // and green and blue at 0, which is no gray.
      if (i > 0 && i < 20) {
        EXPECT_LT(std::hypot(gray[1], gray[2]), 2.0) << i;
      }
    }
  }
}

TEST(ZtOptimizeGrayBalance, KeepsIdentityCurvesAndEachTablesLength) {
  const ZtMatrix device = ZtGetColorGrid(CMY, 4);
  ZtColorLinearization lin(CMY);
  ZtVector table(100, 0);
  for (int i = 0; i < 100; ++i) table[i] = std::pow(i / 99.0, 1.2);
  lin.GetCurve(1).SetInterpolationCurve(table);
  ZtOptimizeGrayBalance(device, Measure(device)).CalcCurves(lin);
  // An empty table stands for the identity; the two untouched curves must not gain one.
  EXPECT_EQ(lin.GetCurve(0).GetInterpolationCurve().GetDim(), 0);
  EXPECT_EQ(lin.GetCurve(2).GetInterpolationCurve().GetDim(), 0);
  const ZtVector balanced = lin.GetCurve(1).GetInterpolationCurve();
  ASSERT_EQ(balanced.GetDim(), 100);
  // Without this, a table passed through unchanged would satisfy the length check.
  EXPECT_FALSE(zttest::VectorNear(balanced, table, 1e-3)) << "the balance was applied";
}

TEST(ZtGrayBalance, TheFourthChannelRampsWithTheFirstThree) {
  double darkest = 0;
  // The model records the highest black it is asked for; 100 shows that the balance drove the
  // fourth channel to full.
  TypedTrafo model(CMYK, 4, Lab, 3, [&](const ZtVector& v) {
    darkest = std::max(darkest, v[3]);
    return CastPrinterLab(v);
  });
  ZtGrayBalance balance(&model, false);
  ZtColorLinearization lin;
  balance.CalcCurves(lin);
  EXPECT_EQ(lin.GetDim(), 4);
  EXPECT_EQ(darkest, 100);
}

class ZtGrayBalanceErrors : public zttest::QuietTest {};

// A transform that can claim to have been released already.
class ReleasedTrafo : public TypedTrafo {
 public:
  ReleasedTrafo() : TypedTrafo(CMY, 3, Lab, 3, CastPrinterLab) {}
  // A count of 0 makes the balance treat the model as released, so the flag fakes that state while
  // the object stays alive.
  long RefCount() const override { return released ? 0 : TypedTrafo::RefCount(); }
  bool released = false;
};

TEST_F(ZtGrayBalanceErrors, AMissingModelIsAnArgumentErrorAndAReleasedOneInvalid) {
  ZtGrayBalance noModel(nullptr, false);
  ZtColorLinearization lin;
  EXPECT_ZT_ERROR(noModel.GetMeasWhite(nullptr), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(noModel.CalcCurves(lin), ZtErr::ArgErr);

  ReleasedTrafo model;
  {
    ZtGrayBalance balance(&model, false);
    model.released = true;
    EXPECT_ZT_ERROR(balance.CalcCurves(lin), ZtErr::PtrInvalid);
    EXPECT_ZT_ERROR(balance.GetMeasBlack(&model), ZtErr::PtrInvalid);
    // Restored before the brace so that the balance is destroyed while the model reports its real
    // count again.
    model.released = false;
  }
}

}  // namespace ztgraybalance_test
