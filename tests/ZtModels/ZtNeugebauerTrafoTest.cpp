/*
 * Checks a multilinear corner model and the device-to-Lab fit built from chart data against a
 * synthetic CMY printer whose true colours are known in closed form. The printer's formula serves
 * both as the device being sampled and as the source of expected values. Its dot gain makes it
 * deliberately not multilinear, so the model matches it at the corners but misses it in between.
 * The chart tests turn the same formula into RGB patches with XYZ measurements, fit them with and
 * without correction, and compare the results in Lab.
 */
#include "ZtModels/ZtNeugebauerTrafo.h"

#include <gtest/gtest.h>

#include "ZtCharts/ZtColorGrid.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCurves/ZtInterpolationPointSet.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztneugebauertrafo_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;
using zttest::VectorNear;

// A CMY device whose colour is not multilinear in the inks: XYZ of its own
// made-up primaries with a dot gain.
ZtVector PrinterXYZ(const ZtVector& cmy) {
  const double c = cmy[0] / 100, m = cmy[1] / 100, y = cmy[2] / 100;
  const double gain = 0.15;
  // The gain term vanishes at 0 and 1 and peaks midway: half coverage 0.5 becomes 0.5 + 0.15 *
  // 0.25 = 0.5375. Corner colours are therefore unaffected by it.
  auto ink = [&](double v) { return v + gain * v * (1 - v); };
  const double r = 1 - 0.9 * ink(c), g = 1 - 0.85 * ink(m) - 0.1 * ink(c),
               b = 1 - 0.9 * ink(y) - 0.2 * ink(m);
  return Vec({41.2 * r + 35.8 * g + 18.0 * b, 21.3 * r + 71.5 * g + 7.2 * b, 1.9 * r + 11.9 * g + 95.0 * b},
             XYZ);
}

TypedTrafo Printer() {
  return TypedTrafo(CMY, 3, XYZ, 3, PrinterXYZ);
}

struct CornerCase {
  int column;
  ZtVector cmy;
};

TEST(ZtNeugebauerTrafo, SamplesTheEightCornersInGridOrder) {
  TypedTrafo printer = Printer();
  ZtNeugebauerTrafo model;
  model.Init(printer);
  ASSERT_EQ(model.GetCorners().Width(), 8);
  EXPECT_EQ(model.GetCorners().GetType(), XYZ);
  EXPECT_EQ(model.GetSrcType(), CMY);
  // The last channel varies fastest, so with full ink counted as 1 the column is 4c + 2m + y:
  // yellow alone is column 1, cyan alone column 4.
  const CornerCase cases[] = {{0, Vec({0, 0, 0}, CMY)},
                              {1, Vec({0, 0, 100}, CMY)},
                              {4, Vec({100, 0, 0}, CMY)},
                              {7, Vec({100, 100, 100}, CMY)}};
  for (const CornerCase& c : cases) {
    EXPECT_TRUE(VectorNear(model.GetVector(c.column), PrinterXYZ(c.cmy), 1e-12)) << c.column;
    // A corner is reproduced exactly.
    EXPECT_TRUE(VectorNear(model.Transform(c.cmy), PrinterXYZ(c.cmy), 1e-9)) << c.column;
  }
  // Between corners the prediction is multilinear: the centre is their mean.
  ZtVector mean = model.GetVector(0);
  // At 50 percent of each ink every corner has weight 0.5 * 0.5 * 0.5 = 0.125, hence the plain
  // mean.
  for (int i = 1; i < 8; ++i) mean += model.GetVector(i);
  EXPECT_TRUE(VectorNear(model.Transform(Vec({50, 50, 50}, CMY)), mean * 0.125, 1e-9));
}

// A chart of the printer on a grid of n steps per channel, in RGB device
// values (the printer's ink is 100 - RGB / 2.55) and XYZ measurements.
void RGBChart(int n, ZtMatrix& device, ZtMatrix& measured) {
  device = ZtGetColorGrid(RGB, n);
  measured = ZtMatrix(3, device.Width(), XYZ);
  for (int j = 0; j < device.Width(); ++j) {
    ZtVector cmy(3, CMY);
    // RGB 255 gives 100 - 100 = 0 ink and RGB 0 gives full ink 100.
    for (int i = 0; i < 3; ++i) cmy[i] = 100 - device(i, j) / 2.55;
    measured.SetColVector(j, PrinterXYZ(cmy));
  }
}

// Converts both sides to Lab first, so a Lab prediction can be compared with an XYZ measurement.
double DeltaLab(const ZtVector& a, const ZtVector& b) {
  return ZtColorConversion(Lab, a).Distance(ZtColorConversion(Lab, b));
}

TEST(CalcModelAndCorrection, EndsInLabWithAndWithoutCorrection) {
  ZtMatrix device, measured;
  RGBChart(5, device, measured);
  double meanError[2] = {0, 0};
  // The flag doubles as the index into meanError: 1 holds the uncorrected fit, 0 the corrected
  // one.
  for (int noCorrection : {1, 0}) {
    SCOPED_TRACE(noCorrection);
    ZtSmartPtr<ZtTrafo> model;
    model.Set(CalcModelAndCorrection(device, measured, nullptr, noCorrection), true);
    EXPECT_EQ(model->GetDstType(RGB), Lab);
    EXPECT_EQ(model->Transform(Vec({128, 64, 200}, RGB)).GetType(), Lab);
    // The uncorrected result is a ZtTrafoList and the corrected one is not, which shows which path
    // was taken.
    EXPECT_EQ(ZtCastTo<ZtTrafoList>(static_cast<ZtTrafo*>(model)) != nullptr, noCorrection != 0);
    // The correction makes the fit pass through the patches.
    double worst = 0;
    for (int j = 0; j < device.Width(); ++j) {
      const double e = DeltaLab(model->Transform(device.GetColVector(j)), measured.GetColVector(j));
      worst = std::max(worst, e);
      meanError[noCorrection] += e / device.Width();
    }
    if (noCorrection == 0) {
      EXPECT_LT(worst, 0.05);
    }
  }
  // Compares the two passes, so it has to follow the loop that fills both entries.
  EXPECT_GT(meanError[1], 10 * meanError[0]);
}

TEST(CalcModelAndCorrection, AveragesDuplicatePatches) {
  ZtMatrix device, measured;
  RGBChart(3, device, measured);
  // The middle patch measured again 0.05 away and 4 units of Y brighter.
  const int middle = 13;
  // Index 13 = 9 + 3 + 1 is the centre of the 27 patches, whichever channel varies fastest.
  ZtVector twin = device.GetColVector(middle);
  // A small offset rather than an exact copy, so the patches must be merged by nearness, not
  // equality.
  twin[0] += 0.05;
  ZtVector brighter = measured.GetColVector(middle);
  brighter[1] += 4;
  device.SetSize(3, device.Width() + 1);
  measured.SetSize(3, measured.Width() + 1);
  device.SetColVector(device.Width() - 1, twin);
  measured.SetColVector(measured.Width() - 1, brighter);

  ZtSmartPtr<ZtTrafo> model;
  model.Set(CalcModelAndCorrection(device, measured, nullptr, 0), true);
  ZtVector expected = measured.GetColVector(middle);
  // The two readings differ by 4 in Y, so their average lies 2 above the first.
  expected[1] += 2;
  EXPECT_LT(DeltaLab(model->Transform(device.GetColVector(middle)), expected), 0.05);
}

class CalcModelAndCorrectionErrors : public zttest::QuietTest {};

TEST_F(CalcModelAndCorrectionErrors, AFailingFitPassesItsError) {
  ZtMatrix device, measured;
  RGBChart(3, device, measured);
  // Leaves 5 measurements for 27 device patches, a mismatch that must surface as an IndexError.
  measured.SetSize(3, 5);
  EXPECT_ZT_ERROR(ZtSmartPtr<ZtTrafo>().Set(CalcModelAndCorrection(device, measured, nullptr, 1), true),
                  ZtErr::IndexError);
}

}  // namespace ztneugebauertrafo_test
