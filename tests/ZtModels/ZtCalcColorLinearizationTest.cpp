/*
 * Checks how per-channel linearization curves are fitted to a measured chart, and how finished
 * curves are reshaped. A test chooses a response, the helpers turn it into patches and then into
 * two matrices, and a calculator built on these fills a ZtColorLinearization through CalcCurves.
 * Since the response is a simple formula, the expected curve is its inverse and can be worked out
 * by hand. Curves are told apart by their kind: 0 is the identity, 1 a single gamma value and 256
 * a table of the size that fitting, smoothing and averaging produce.
 */
#include "ZtModels/ZtCalcColorLinearization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtTestKit.h"

namespace ztcalccolorlinearization_test {

using Curve = std::function<double(double)>;

ZtVector Values(std::initializer_list<double> values) {
  ZtVector v(static_cast<int>(values.size()), 0);
  int i = 0;
  for (double x : values) v[i++] = x;
  return v;
}

// Samples f at n even positions with both ends included, so n = 5 gives 0, 0.25, 0.5, 0.75 and 1.
// It needs n of at least 2, as the step divides by n - 1.
ZtVector Table(int n, const Curve& f) {
  ZtVector v(n, 0);
  for (int i = 0; i < n; ++i) v[i] = f(static_cast<double>(i) / (n - 1));
  return v;
}

ZtVector CMYK(double c, double m, double y, double k) {
  return ZtVector(4, ZtSpace::CMYK, c, m, y, k);
}

// A neutral Lab colour whose lightness falls from 100 to 40 as the fraction
// t goes from 0 to 1: colour differences along it are 60 * t.
ZtVector NeutralLab(double t) {
  return ZtVector(3, ZtSpace::Lab, 100 - 60 * t, 0.0, 0.0);
}

// A chart of one ramp per channel of `channels` CMYK inks, at the given
// percent steps, measured by response(channel, fraction).
struct Chart {
  // One column per patch and one row per channel. Column i here belongs to column i of measured,
  // so whatever reorders one matrix must reorder the other.
  ZtMatrix device;
  ZtMatrix measured;
};

void AddPatch(std::vector<ZtVector>& device, std::vector<ZtVector>& measured, const ZtVector& d,
              const ZtVector& m) {
  // Both lists grow together, which keeps a patch and its measurement at the same index for
  // MakeChart.
  device.push_back(d);
  measured.push_back(m);
}

Chart MakeChart(const std::vector<ZtVector>& device, const std::vector<ZtVector>& measured) {
  // Dimension and type come from the first patch, so the lists must not be empty and their entries
  // must share one type. The loop runs over device and indexes measured with it, so measured must
  // be at least as long.
  Chart chart{
      ZtMatrix(device.front().GetDim(), static_cast<int>(device.size()), device.front().GetType()),
      ZtMatrix(measured.front().GetDim(), static_cast<int>(measured.size()), measured.front().GetType())};
  for (size_t i = 0; i < device.size(); ++i) {
    chart.device.SetColVector(static_cast<int>(i), device[i]);
    chart.measured.SetColVector(static_cast<int>(i), measured[i]);
  }
  return chart;
}

// Ramps of the four CMYK inks from 0 to 100 % in the given number of steps,
// each measured as NeutralLab(response(fraction)); the paper comes once.
Chart InkRamps(int steps, const std::function<ZtVector(int, double)>& measure) {
  std::vector<ZtVector> device, measured;
  AddPatch(device, measured, CMYK(0, 0, 0, 0), measure(0, 0));
  // Starting at i = 1 leaves out the 0 % patch, which is already there as the paper. Ten steps
  // therefore give 1 + 4 * 10 = 41 patches. The paper is measured as channel 0, so a response has
  // to give the same colour at 0 for all four inks.
  for (int c = 0; c < 4; ++c)
    for (int i = 1; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      ZtVector d = CMYK(0, 0, 0, 0);
      d[c] = 100 * t;
      AddPatch(device, measured, d, measure(c, t));
    }
  return MakeChart(device, measured);
}

// Compares at 101 even inputs, so a deviation that lies wholly between two hundredths goes
// unnoticed.
double MaxDeviation(const ZtCurveLinearization& curve, const Curve& expected) {
  double worst = 0;
  for (int i = 0; i <= 100; ++i) {
    const double u = i / 100.0;
    worst = std::max(worst, std::fabs(curve.Linearize(u) - expected(u)));
  }
  return worst;
}

ZtColorLinearization TabledLinearization(int channels, const Curve& f, int n = 256) {
  ZtColorLinearization lin;
  // The dimension has to be set first, so that curve c exists when GetCurve(c) is asked for it.
  lin.SetDim(channels);
  for (int c = 0; c < channels; ++c) lin.GetCurve(c).SetInterpolationCurve(Table(n, f));
  return lin;
}

// The tests that expect a ZtErr run on this fixture; the others use plain TEST.
class ZtCalcColorLinearizationOpsErrors : public zttest::QuietTest {};

// --- Operations on a linearization -------------------------------------------

TEST(ZtCalcColorLinearizationLimitSlope, KeepsEveryStepBetweenTheLimits) {
  // Flat for the first half, steep after: steps 0 and 2 times the average.
  ZtColorLinearization lin = TabledLinearization(
      1, [](double x) { return x < 0.5 ? 0.0 : 2 * x - 1; }, 101);
  // The average step is 0.01, so steps must end up between 0.005 and 0.015. The given steps of 0
  // and 0.02 both break this. The ends can still stay at 0 and 1: fifty steps of 0.005 and fifty
  // of 0.015, for example, add up to exactly 1.
  ZtCalcColorLinearization::LimitSlope(lin, 0.5, 1.5);
  const ZtVector t = lin.GetCurve(0).GetInterpolationCurve();
  ASSERT_EQ(t.GetDim(), 101);
  EXPECT_DOUBLE_EQ(t[0], 0);
  EXPECT_DOUBLE_EQ(t[100], 1);
  const double average = 1.0 / 100;
  for (int i = 1; i < 101; ++i) {
    // The slack of 1e-12 absorbs rounding when a step sits right on its limit.
    EXPECT_GE(t[i] - t[i - 1], 0.5 * average - 1e-12) << i;
    EXPECT_LE(t[i] - t[i - 1], 1.5 * average + 1e-12) << i;
  }
}

TEST(ZtCalcColorLinearizationLimitSlope, SlopesAreRelativeToTheCurvesOwnRange) {
  // Range 0.2 to 0.6: the average step is 0.4 / 10; a flat start is lifted
  // to at least 0.1 of it.
  ZtColorLinearization lin = TabledLinearization(
      1, [](double x) { return x < 0.5 ? 0.2 : 0.2 + 0.8 * (x - 0.5); }, 11);
  // The lower limit is 0.1 * 0.04 = 0.004 per step. The steep half rises by 0.08 per step, only
  // twice the average, so the upper limit of 10 does not come into play and the lower one is
  // tested alone.
  ZtCalcColorLinearization::LimitSlope(lin, 0.1, 10);
  const ZtVector t = lin.GetCurve(0).GetInterpolationCurve();
  EXPECT_DOUBLE_EQ(t[0], 0.2);
  EXPECT_DOUBLE_EQ(t[10], 0.6);
  for (int i = 1; i < 11; ++i) EXPECT_GE(t[i] - t[i - 1], 0.1 * 0.04 - 1e-12) << i;
}

TEST(ZtCalcColorLinearizationOperations, IdentityAndGammaCurvesStayUntouched) {
  ZtColorLinearization lin;
  lin.SetDim(2);
  lin.GetCurve(1).SetCurve(2.2);
  // Neither curve has tone values to work on. The gamma curve's one entry is the exponent 2.2,
  // which would be ruined if it were limited or smoothed like a table value.
  ZtCalcColorLinearization::LimitSlope(lin, 0.5, 1.5);
  ZtCalcColorLinearization::Smooth(lin, 0.5);
  EXPECT_EQ(lin.GetCurve(0).GetKind(), 0);
  ASSERT_EQ(lin.GetCurve(1).GetKind(), 1);
  EXPECT_DOUBLE_EQ(lin.GetCurve(1).GetInterpolationCurve()[0], 2.2);
}

TEST(ZtCalcColorLinearizationSmooth, StrengthZeroOrBelowChangesNothing) {
  for (double strength : {0.0, -1.0}) {
    ZtColorLinearization lin = TabledLinearization(
        1, [](double x) { return x * x; }, 17);
    ZtCalcColorLinearization::Smooth(lin, strength);
    // Exact equality also shows that the table is not resampled: its 17 entries stay 17, where
    // real smoothing gives 256.
    EXPECT_EQ(lin.GetCurve(0).GetInterpolationCurve(), Table(17, [](double x) { return x * x; })) << strength;
  }
}

TEST(ZtCalcColorLinearizationSmooth, StrengthOneOrMoreKeepsOnlyTheEnds) {
  // Two support points: the straight line between the curve's ends.
  for (double strength : {1.0, 3.0}) {
    ZtColorLinearization lin = TabledLinearization(1, [](double x) { return 0.1 + 0.8 * x * x; });
    // The ends are 0.1 and 0.9, so the midpoint moves from 0.1 + 0.8 * 0.25 = 0.3 up to 0.5 on the
    // straight line. A strength of 3 has to act like 1.
    ZtCalcColorLinearization::Smooth(lin, strength);
    EXPECT_EQ(lin.GetCurve(0).GetKind(), 256);
    EXPECT_LT(MaxDeviation(lin.GetCurve(0), [](double x) { return 0.1 + 0.8 * x; }), 1e-9) << strength;
  }
}

// Identity but for narrow bumps half-way between tenths: 11 support points
// (at the tenths) do not see them, 100 do.
double BumpsBetweenTenths(double x) {
  // The offset is the distance from the middle of a tenth, counted in tenths. At x = 0.25 it is 0
  // and the value is raised to 0.3; at x = 0.2 it is 0.5 and the value stays. Each bump thus
  // reaches 0.02 to either side of its middle.
  const double offset = std::fabs(x * 10 - std::floor(x * 10) - 0.5);
  return offset < 0.2 ? x + 0.05 : x;
}

TEST(ZtCalcColorLinearizationSmooth, SupportPointCountFollowsStrength) {
  ZtColorLinearization mid = TabledLinearization(1, BumpsBetweenTenths);
  // At strength 0.5 the support points miss the bumps, so their height of 0.05 must shrink to less
  // than 0.002.
  ZtCalcColorLinearization::Smooth(mid, 0.5);
  EXPECT_LT(MaxDeviation(mid.GetCurve(0), [](double x) { return x; }), 2e-3);

  ZtColorLinearization fine = TabledLinearization(1, BumpsBetweenTenths);
  // With next to no smoothing the bumps have to survive. The bound of 0.01 is well below their
  // height, which leaves room for some flattening.
  ZtCalcColorLinearization::Smooth(fine, 1e-4);
  EXPECT_GT(MaxDeviation(fine.GetCurve(0), [](double x) { return x; }), 0.01);
}

TEST(ZtCalcColorLinearizationAverageChannels, GivesTheRangeOneMeanTable) {
  ZtColorLinearization lin;
  lin.SetDim(4);
  lin.GetCurve(0).SetCurve(1.0);
  lin.GetCurve(1).SetCurve(2.0);
  // A table of 5 entries next to two gamma curves: entries cannot be averaged one by one, so the
  // curves have to be evaluated at common inputs. The entry at 0.5 is exactly 0.125, as used in
  // the mean below.
  lin.GetCurve(2).SetInterpolationCurve(Table(5, [](double x) { return x * x * x; }));
  lin.GetCurve(3).SetCurve(3.0);
  // Both indexes are included, so 0 to 2 covers three channels. At 0.5 their mean is (0.5 + 0.25 +
  // 0.125) / 3, about 0.292, and curve 3 keeps its gamma.
  ZtCalcColorLinearization::AverageChannels(lin, 0, 2);
  for (int c = 0; c < 3; ++c) {
    ASSERT_EQ(lin.GetCurve(c).GetKind(), 256) << c;
    EXPECT_NEAR(lin.GetCurve(c).Linearize(0.5), (0.5 + 0.25 + 0.125) / 3, 0.01) << c;
    EXPECT_EQ(lin.GetCurve(c).GetInterpolationCurve(), lin.GetCurve(0).GetInterpolationCurve()) << c;
  }
  EXPECT_EQ(lin.GetCurve(3).GetKind(), 1);
}

TEST_F(ZtCalcColorLinearizationOpsErrors, AverageOfOneChannelChangesNothingAndBadIndexesThrow) {
  ZtColorLinearization lin;
  lin.SetDim(3);
  lin.GetCurve(2).SetCurve(2.0);
  ZtCalcColorLinearization::AverageChannels(lin, 2, 2);
  // A last index below the first is an empty range, which is accepted and does nothing, unlike an
  // index outside the channels.
  ZtCalcColorLinearization::AverageChannels(lin, 2, 1);
  EXPECT_EQ(lin.GetCurve(2).GetKind(), 1);
  EXPECT_ZT_ERROR(ZtCalcColorLinearization::AverageChannels(lin, 1, 3), ZtErr::IndexError);
  EXPECT_ZT_ERROR(ZtCalcColorLinearization::AverageChannels(lin, -1, 1), ZtErr::IndexError);
}

TEST(ZtCalcColorLinearizationNormalize, SortsAndStretchesEachTableToZeroOne) {
  struct Case {
    ZtVector before;
    ZtVector after;
  };
  // In the second case the values sort to 0.2, 0.4, 0.5 with a range of 0.3, so the middle one
  // becomes (0.4 - 0.2) / 0.3 = 2/3. A flat table has a range of 0 and cannot be stretched, which
  // is why it gets the two-entry line.
  const Case cases[] = {
      {Values({2.2}), Values({0, 1})},                     // a gamma curve: the straight line
      {Values({0.2, 0.5, 0.4}), Values({0, 2.0 / 3, 1})},  // sorted, shifted and scaled
      {Values({0.3, 0.3, 0.3}), Values({0, 1})},           // flat: the straight line
  };
  for (const Case& c : cases) {
    ZtColorLinearization lin;
    lin.SetDim(1);
    lin.GetCurve(0).SetInterpolationCurve(c.before);
    ZtCalcColorLinearization::Normalize(lin);
    const ZtVector t = lin.GetCurve(0).GetInterpolationCurve();
    ASSERT_EQ(t.GetDim(), c.after.GetDim()) << c.before.GetString().c_str();
    for (int i = 0; i < t.GetDim(); ++i) EXPECT_NEAR(t[i], c.after[i], 1e-12) << c.before.GetString().c_str();
  }
}

TEST_F(ZtCalcColorLinearizationOpsErrors, NormalizeOfACurveWithoutTableThrowsAndChangesNothing) {
  for (int kind : {0, -2, -4}) {  // identity, L*, sRGB: no table
    ZtColorLinearization lin;
    lin.SetDim(2);
    lin.GetCurve(0).SetInterpolationCurve(Values({0.2, 0.6}));
    // The kind is passed as the dimension of the vector, so the negative kinds are made from a
    // negative dimension.
    lin.GetCurve(1).SetInterpolationCurve(ZtVector(kind, 0));
    EXPECT_ZT_ERROR(ZtCalcColorLinearization::Normalize(lin), ZtErr::IndexError) << kind;
    // Curve 0 has a valid table and comes before the refused one. It must still hold 0.2 and 0.6,
    // not 0 and 1, so an error may not leave the linearization half normalized.
    EXPECT_EQ(lin.GetCurve(0).GetInterpolationCurve(), Values({0.2, 0.6})) << kind;
  }
}

TEST(ZtCalcColorLinearizationSetTVICurve, OneValueRaisesTheMidTone) {
  ZtColorLinearization lin;
  lin.SetDim(3);
  // A single value belongs to the tone 0.5 and is added to it: 0.5 + 0.15 = 0.65. The ends get no
  // increase and stay at 0 and 1.
  ZtCalcColorLinearization::SetTVICurve(lin, 1, Values({0.15}));
  const ZtCurveLinearization& curve = lin.GetCurve(1);
  EXPECT_NEAR(curve.Linearize(0), 0, 1e-9);
  EXPECT_NEAR(curve.Linearize(0.5), 0.65, 1e-3);
  EXPECT_NEAR(curve.Linearize(1), 1, 1e-9);
  EXPECT_EQ(lin.GetCurve(0).GetKind(), 0);
  EXPECT_EQ(lin.GetCurve(2).GetKind(), 0);
}

TEST(ZtCalcColorLinearizationSetTVICurve, SeveralValuesAtEvenTonesForEveryChannel) {
  ZtColorLinearization lin;
  lin.SetDim(2);
  // Channel -1 stands for all channels. Four values belong to the tones 0, 1/3, 2/3 and 1, so the
  // list includes both ends, and 1/3 becomes about 0.433.
  ZtCalcColorLinearization::SetTVICurve(lin, -1, Values({0, 0.1, 0.08, 0}));
  for (int c = 0; c < 2; ++c) {
    EXPECT_NEAR(lin.GetCurve(c).Linearize(1.0 / 3), 1.0 / 3 + 0.1, 0.01) << c;
    EXPECT_NEAR(lin.GetCurve(c).Linearize(2.0 / 3), 2.0 / 3 + 0.08, 0.01) << c;
  }
}

TEST_F(ZtCalcColorLinearizationOpsErrors, SetTVICurveOfAChannelOutsideThrows) {
  ZtColorLinearization lin;
  lin.SetDim(2);
  // Index 2 is the first one past the two channels. A test with -1 would not do here, since that
  // selects all channels.
  EXPECT_ZT_ERROR(ZtCalcColorLinearization::SetTVICurve(lin, 2, Values({0.1})), ZtErr::IndexError);
}

// --- Samples ---------------------------------------------------------------

TEST(ZtCalcColorLinearizationColinear, ToleranceIsStrictAndTheLineIsNotCut) {
  const ZtVector a = CMYK(0, 0, 0, 0), b = CMYK(100, 0, 0, 0);
  struct Case {
    ZtVector c;
    bool expected;
  };
  // The distance is taken from the endless line through a and b, so 150 and -20 count although
  // they lie beyond the two points. A distance of 0.009 passes and exactly 0.01 does not.
  const Case cases[] = {
      {CMYK(50, 0, 0, 0), true},     {CMYK(150, 0, 0, 0), true},    {CMYK(-20, 0, 0, 0), true},
      {CMYK(50, 0.009, 0, 0), true}, {CMYK(50, 0.01, 0, 0), false}, {CMYK(50, 50, 0, 0), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZtCalcColorLinearization::Colinear(a, b, c.c, 0.01), c.expected) << c.c.GetString().c_str();
  // A line of no length: only its one point.
  EXPECT_TRUE(ZtCalcColorLinearization::Colinear(a, a, CMYK(0, 0, 0.005, 0), 0.01));
  EXPECT_FALSE(ZtCalcColorLinearization::Colinear(a, a, CMYK(1, 0, 0, 0), 0.01));
}

TEST(ZtCalcColorLinearizationSamples, SortsBySumWithTheMeasurementsAlong) {
  std::vector<ZtVector> device, measured;
  for (double c : {60.0, 0.0, 100.0, 20.0}) AddPatch(device, measured, CMYK(c, 0, 0, 0), NeutralLab(c / 100));
  Chart chart = MakeChart(device, measured);
  // Both matrices are handed over because their columns must move together; sorting the device
  // values alone would pair them with the wrong measurements.
  ZtCalcColorLinearization::SortSamples(chart.device, chart.measured);
  const double expected[] = {0, 20, 60, 100};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(chart.device(0, i), expected[i]) << i;
    EXPECT_DOUBLE_EQ(chart.measured(0, i), NeutralLab(expected[i] / 100)[0]) << i;
  }
}

TEST(ZtCalcColorLinearizationSamples, KeepsOnlyTheChannelsRamp) {
  std::vector<ZtVector> device, measured;
  AddPatch(device, measured, CMYK(50, 0, 0, 0), NeutralLab(0.5));
  AddPatch(device, measured, CMYK(50, 50, 0, 0), NeutralLab(0.9));  // a secondary
  AddPatch(device, measured, CMYK(0, 0, 0, 0), NeutralLab(0));
  AddPatch(device, measured, CMYK(100, 0, 0, 0.01), NeutralLab(0.9));  // off by 0.01
  AddPatch(device, measured, CMYK(100, 0, 0, 0), NeutralLab(1));
  const Chart chart = MakeChart(device, measured);
  ZtCalcColorLinearization calc(chart.device, chart.measured);
  ZtMatrix outDevice, outMeasured;
  calc.GetSamples(0, chart.device, chart.measured, outDevice, outMeasured);
  // Only 0, 50 and 100 % cyan remain, sorted although the 50 % patch came first. The two rejected
  // patches measure a lightness of 46, so keeping one in place of a ramp patch would show in the
  // loop below.
  ASSERT_EQ(outDevice.Width(), 3);
  EXPECT_EQ(outDevice.GetType(), ZtSpace::CMYK);
  EXPECT_EQ(outMeasured.GetType(), ZtSpace::Lab);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(outDevice(0, i), 50.0 * i) << i;
    EXPECT_DOUBLE_EQ(outMeasured(0, i), NeutralLab(0.5 * i)[0]) << i;
  }
}

TEST(ZtCalcColorLinearizationSamples, PositionsSkipStepsOfAtMostTheMinimum) {
  std::vector<ZtVector> device, measured;
  for (double c : {0.0, 0.01, 0.02, 0.025, 50.0, 100.0})
    AddPatch(device, measured, CMYK(c, 0, 0, 0), NeutralLab(c / 100));
  const Chart chart = MakeChart(device, measured);
  ZtCalcColorLinearization calc(chart.device, chart.measured);
  ZtVector x, y;
  // Steps count from the last position kept. 0.01 is no more than the minimum away from 0 and is
  // dropped; 0.02 is compared with 0 and stays; 0.025 is only 0.005 further and is dropped too.
  calc.Samples2Grad(0, chart.device, chart.measured, x, y, 0.01);
  const ZtVector expected = Values({0, 0.02, 50, 100});
  ASSERT_EQ(x.GetDim(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(x[i], expected[i], 1e-9) << i;
    // The measured positions are summed colour differences scaled to 100. At 50 % cyan the
    // difference is 30 of 60 in total, which gives 50 and equals the device position.
    EXPECT_NEAR(y[i], expected[i], 1e-6) << i;
  }
}

// --- Curves from measurements ------------------------------------------------

// The measured fraction is the device fraction squared: the linearization
// must map a measured fraction u to the device fraction sqrt(u).
ZtVector SquareResponse(int, double t) {
  return NeutralLab(t * t);
}

TEST(ZtCalcColorLinearizationCalcCurves, InvertsTheMeasuredResponse) {
  const Chart chart = InkRamps(10, SquareResponse);
  ZtCalcColorLinearization calc(chart.device, chart.measured);
  ZtColorLinearization lin;
  // The linearization is passed in empty: CalcCurves sets its type and dimension from the chart.
  calc.CalcCurves(lin);
  EXPECT_EQ(lin.GetSrcType(), ZtSpace::CMYK);
  ASSERT_EQ(lin.GetDim(), 4);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(lin.GetCurve(c).GetKind(), 256) << c;
    // A measured fraction of 0.25 is reached at 50 % ink, as 0.5 squared is 0.25. The tolerance
    // allows for fitting between samples that are 10 % apart.
    EXPECT_NEAR(lin.GetCurve(c).Linearize(0.25), 0.5, 0.02) << c;
    EXPECT_NEAR(lin.GetCurve(c).Linearize(1), 1, 1e-9) << c;
  }
}

TEST(ZtCalcColorLinearizationCalcCurves, OffRampPatchesDoNotChangeTheCurves) {
  const Chart plain = InkRamps(10, SquareResponse);
  std::vector<ZtVector> device, measured;
  for (int i = 0; i < plain.device.Width(); ++i)
    AddPatch(device, measured, plain.device.GetColVector(i), plain.measured.GetColVector(i));
  AddPatch(device, measured, CMYK(50, 50, 50, 0), NeutralLab(0.05));
  AddPatch(device, measured, CMYK(100, 100, 0, 0), NeutralLab(0.1));
  const Chart mixed = MakeChart(device, measured);
  ZtColorLinearization a, b;
  ZtCalcColorLinearization(plain.device, plain.measured).CalcCurves(a);
  ZtCalcColorLinearization(mixed.device, mixed.measured).CalcCurves(b);
  // The tables must match exactly, so the two mixed patches have to be dropped before fitting;
  // even a small weight in the fit would show.
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(a.GetCurve(c).GetInterpolationCurve(), b.GetCurve(c).GetInterpolationCurve());
}

TEST(ZtCalcColorLinearizationCalcCurves, ShortRampsGiveTheIdentity) {
  // Channel c's ramp has c samples (the paper counts for every ramp, so
  // channel 0 gets none but it: a chart without paper).
  std::vector<ZtVector> device, measured;
  AddPatch(device, measured, CMYK(0, 50, 0, 0), NeutralLab(0.3));
  AddPatch(device, measured, CMYK(0, 0, 40, 0), NeutralLab(0.3));
  AddPatch(device, measured, CMYK(0, 0, 80, 0), NeutralLab(0.6));
  AddPatch(device, measured, CMYK(0, 0, 0, 30), NeutralLab(0.2));
  AddPatch(device, measured, CMYK(0, 0, 0, 60), NeutralLab(0.4));
  AddPatch(device, measured, CMYK(0, 0, 0, 100), NeutralLab(0.9));
  const Chart chart = MakeChart(device, measured);
  ZtColorLinearization lin;
  ZtCalcColorLinearization(chart.device, chart.measured).CalcCurves(lin);
  EXPECT_EQ(lin.GetCurve(0).GetKind(), 0);  // no sample
  EXPECT_EQ(lin.GetCurve(1).GetKind(), 0);  // one
  EXPECT_EQ(lin.GetCurve(2).GetKind(), 0);  // two
  // Three samples, at 30, 60 and 100 %, are enough for a table even though the chart has no paper
  // patch.
  EXPECT_EQ(lin.GetCurve(3).GetKind(), 256);
}

TEST(ZtCalcColorLinearizationCalcCurves, RampsWithoutMeasuredSpreadGiveTheIdentity) {
  // Every patch measures alike, in the difference modes and by dot gain.
  for (eZtColorDifference mode : {kZtDeltaAuto, kZtDeltaDensity}) {
    const Chart chart =
        InkRamps(5, [](int, double) { return ZtVector(4, ZtSpace::DENS, 0.1, 0.1, 0.1, 0.1); });
    // With equal patches the summed difference of a ramp is 0, so there is no range to scale the
    // positions by, and the result falls back to the identity.
    ZtCalcColorLinearization calc(chart.device, chart.measured);
    calc.SetColorDifference(mode);
    ZtColorLinearization lin;
    calc.CalcCurves(lin);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(lin.GetCurve(c).GetKind(), 0) << mode << " " << c;
  }
}

TEST(ZtCalcColorLinearizationCalcCurves, RGBRampsRunFromWhite) {
  // Channel c of an RGB chart: from white to white with channel c at 0,
  // positioned from the darkest patch. The measured position is the device
  // fraction squared.
  std::vector<ZtVector> device, measured;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i <= 10; ++i) {
      ZtVector d(3, ZtSpace::RGB, 255.0, 255.0, 255.0);
      const double u = i / 10.0;
      d[c] = 255 * u;
      // At u = 0 the lightness is 40 and at u = 1 it is 100, so the position counted from the
      // darkest patch is u squared. White is in the chart three times, once per channel, and such
      // duplicates must do no harm.
      AddPatch(device, measured, d, NeutralLab(1 - u * u));
    }
  const Chart chart = MakeChart(device, measured);
  ZtColorLinearization lin;
  ZtCalcColorLinearization(chart.device, chart.measured).CalcCurves(lin);
  EXPECT_EQ(lin.GetSrcType(), ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(lin.GetCurve(c).Linearize(0.25), 0.5, 0.02) << c;
}

// Murray-Davis densities of a tint whose effective coverage is e.
double TintDensity(double paper, double solid, double e) {
  // Coverage 0 gives the paper density and coverage 1 gives the solid density, since the logarithm
  // then becomes paper - solid.
  return paper - std::log10(1 - e * (1 - std::pow(10.0, paper - solid)));
}

TEST(ZtCalcColorLinearizationCalcCurves, DensityModeUndoesAMurrayDavisDotGain) {
  // Effective coverage e(t) = t + 0.4 t (1 - t): 10 % dot gain at 50 %.
  const auto coverage = [](double t) { return t + 0.4 * t * (1 - t); };
  const double paper[4] = {0.08, 0.09, 0.07, 0.1}, solid[4] = {1.4, 1.5, 1.0, 1.8};
  const Chart chart = InkRamps(20, [&](int c, double t) {
    // A patch keeps the paper density in the other three channels; only the density of its own ink
    // rises with the tone.
    ZtVector d(4, ZtSpace::DENS, paper[0], paper[1], paper[2], paper[3]);
    d[c] = TintDensity(paper[c], solid[c], coverage(t));
    return d;
  });
  ZtCalcColorLinearization calc(chart.device, chart.measured);
  calc.SetColorDifference(kZtDeltaDensity);
  ZtColorLinearization lin;
  calc.CalcCurves(lin);
  for (int c = 0; c < 4; ++c) {
    ASSERT_EQ(lin.GetCurve(c).GetKind(), 256) << c;
    for (int i = 0; i <= 20; ++i) {
      const double t = i / 20.0;
      // The curve has to undo the gain: coverage(0.5) is 0.6, and 0.6 must lead back to 0.5.
      EXPECT_NEAR(lin.GetCurve(c).Linearize(coverage(t)), t, 0.01) << c << " " << t;
    }
  }
}

TEST(ZtCalcColorLinearizationCalcCurves, NegativeDifferenceModeIsIgnored) {
  const Chart chart = InkRamps(4, SquareResponse);
  ZtCalcColorLinearization calc(chart.device, chart.measured);
  calc.SetColorDifference(kZtDeltaE76);
  calc.SetColorDifference(kZtDeltaUndefined);
  EXPECT_EQ(calc.GetColorDifference(), kZtDeltaE76);
}

TEST_F(ZtCalcColorLinearizationOpsErrors, CurveOfAChannelOutsideTheLinearizationThrows) {
  const Chart chart = InkRamps(4, SquareResponse);
  ZtCalcColorLinearization calc(chart.device, chart.measured);
  ZtColorLinearization lin;
  lin.SetDim(2);
  const ZtVector x = Values({0, 50, 100}), y = Values({0, 25, 100});
  // The bound is the dimension of lin, not of the chart: index 2 is a valid ink of the chart, but
  // lin has only curves 0 and 1 and is not enlarged.
  EXPECT_ZT_ERROR(calc.CalcLinearizationCurve(2, x, y, lin), ZtErr::IndexError);
  EXPECT_ZT_ERROR(calc.SetLinearizationCurve(-1, x, y, lin), ZtErr::IndexError);
}

TEST_F(ZtCalcColorLinearizationOpsErrors, RampsNeedAChannelOfTheDeviceType) {
  const Chart chart = InkRamps(4, SquareResponse);
  ZtCalcColorLinearization calc(chart.device, chart.measured);
  ZtMatrix outDevice, outMeasured;
  EXPECT_ZT_ERROR(calc.GetSamples(4, chart.device, chart.measured, outDevice, outMeasured),
                  ZtErr::IndexError);
  EXPECT_ZT_ERROR(calc.GetSamples(-1, chart.device, chart.measured, outDevice, outMeasured),
                  ZtErr::IndexError);
  // Three rows typed as four inks.
  ZtMatrix cmy(3, 2, ZtSpace::CMYK);
  cmy.Fill(0);
  ZtColorLinearization lin;
  EXPECT_ZT_ERROR(ZtCalcColorLinearization(cmy, chart.measured).CalcCurves(lin), ZtErr::DimMismatch);
}

// --- Variants ----------------------------------------------------------------

TEST(ZtCalcReverseColorLinearization, FitsDeviceToMeasured) {
  const Chart chart = InkRamps(10, SquareResponse);
  ZtColorLinearization lin;
  ZtCalcReverseColorLinearization(chart.device, chart.measured).CalcCurves(lin);
  // The same chart gives sqrt(0.25) = 0.5 with the forward class; the reverse class follows the
  // response itself, so 0.5 gives 0.5 squared, 0.25.
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(lin.GetCurve(c).Linearize(0.5), 0.25, 0.02) << c;
}

TEST(ZtCalcRefColorLinearization, MatchesTheReferencesCumulativeDifference) {
  // The reference's lightness falls linearly, this device's with the square
  // of the tone: value v of the reference is matched by sqrt(v) here.
  const Chart reference = InkRamps(10, [](int, double t) { return NeutralLab(t); });
  const Chart own = InkRamps(10, SquareResponse);
  ZtColorLinearization lin;
  ZtCalcRefColorLinearization(own.device, own.measured, reference.device, reference.measured).CalcCurves(lin);
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(lin.GetCurve(c).Linearize(0.25), 0.5, 0.02) << c;
    EXPECT_NEAR(lin.GetCurve(c).Linearize(0.64), 0.8, 0.02) << c;
  }

  ZtColorLinearization same;
  // A device that serves as its own reference has nothing to correct, so the curves must come out
  // as the identity.
  ZtCalcRefColorLinearization(own.device, own.measured, own.device, own.measured).CalcCurves(same);
  for (int c = 0; c < 4; ++c)
    EXPECT_LT(MaxDeviation(same.GetCurve(c), [](double x) { return x; }), 0.01) << c;
}

TEST(ZtCalcInkLimitColorLinearization, EndsEachCurveAtItsInkLimit) {
  const Chart chart = InkRamps(10, [](int, double t) { return NeutralLab(t); });
  ZtColorLinearization lin;
  ZtCalcInkLimitColorLinearization(chart.device, chart.measured, CMYK(80, 100, 50, 0)).CalcCurves(lin);
  EXPECT_NEAR(lin.GetCurve(0).Linearize(1), 0.8, 0.01);
  // The limit scales the whole curve instead of cutting it off at 0.8: half tone goes to 0.5 * 0.8
  // = 0.4.
  EXPECT_NEAR(lin.GetCurve(0).Linearize(0.5), 0.4, 0.01);
  EXPECT_NEAR(lin.GetCurve(1).Linearize(1), 1, 0.01);
  EXPECT_NEAR(lin.GetCurve(2).Linearize(1), 0.5, 0.01);
  // No limit (0): the curve's own top end, which for a straight curve is 1.
  EXPECT_NEAR(lin.GetCurve(3).Linearize(1), 1, 0.01);
}

TEST(ZtCalcInkLimitColorLinearization, RGBIgnoresTheLimitsAndExtrapolatesTheTop) {
  // A measurement that saturates near full tone: the base curve rises
  // steeply at its top, and 2 f(0.95) - f(0.9) ends below 1.
  std::vector<ZtVector> device, measured;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i <= 20; ++i) {
      ZtVector d(3, ZtSpace::RGB, 255.0, 255.0, 255.0);
      const double u = i / 20.0;
      d[c] = 255 * u;
      // Counted from the darkest patch, the position is v = 1 - (1 - u)^2, so the base curve is
      // close to 1 - sqrt(1 - v). This gives about 0.776 at 0.95 and 0.684 at 0.9, and the
      // extrapolated end is near 0.87.
      AddPatch(device, measured, d, NeutralLab((1 - u) * (1 - u)));
    }
  const Chart chart = MakeChart(device, measured);
  ZtColorLinearization base, limited;
  ZtCalcColorLinearization(chart.device, chart.measured).CalcCurves(base);
  ZtCalcInkLimitColorLinearization(chart.device, chart.measured,
                                   ZtVector(3, ZtSpace::RGB, 100.0, 100.0, 100.0))
      .CalcCurves(limited);
  for (int c = 0; c < 3; ++c) {
    const ZtCurveLinearization& f = base.GetCurve(c);
    const double end = 2 * f.Linearize(0.95) - f.Linearize(0.9);
    // Makes sure the chart really bends the top: with an end near 1 the check could not tell an
    // extrapolated curve from an unchanged one.
    ASSERT_LT(end, 0.95) << c;
    EXPECT_NEAR(limited.GetCurve(c).Linearize(1), end, 1e-3) << c;
    // The limited curve is the base curve with its input shortened to t, the input at which the
    // base curve reaches the end value. Input 1 therefore gives f(t) = end, and input 0.5 gives
    // f(0.5 * t), not half of the end value.
    const double t = f.DeLinearize(end);
    EXPECT_NEAR(limited.GetCurve(c).Linearize(0.5), f.Linearize(0.5 * t), 1e-3) << c;
  }
}

}  // namespace ztcalccolorlinearization_test
