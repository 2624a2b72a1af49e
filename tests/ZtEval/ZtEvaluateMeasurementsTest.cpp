/*
 * Checks how the evaluator turns the reference and measured Lab values of a CMYK chart into result
 * rows, limits, qualities and patch flags. A test describes its chart as a list of patches, Make
 * lays them out as three matrices, and Evaluate hands these to the evaluator and runs it. Results
 * are then read by row and flags by patch index. The mode chooses the limits and the colour
 * difference formula, so results reflect a new mode only after another evaluation. Expected
 * differences come from lcms2 for the realistic chart and from hand-picked Lab offsets elsewhere.
 */
#include "ZtEval/ZtEvaluateMeasurements.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "support/ZtTestKit.h"

namespace ztevaluatemeasurements_test {

using EM = ZtEvaluateMeasurements;

// The tests fill this by position in braces, so the order of the fields matters: inks, then
// reference Lab, then measured Lab. Swapping two doubles would still compile.
struct Patch {
  double c, m, y, k;
  double refL, refA, refB;
  double measL, measA, measB;
};

// Column i of all three matrices belongs to patch i; the evaluator refuses matrices whose column
// counts differ.
struct Data {
  ZtMatrix device, reference, measured;
};

Data Make(const std::vector<Patch>& patches) {
  const int n = static_cast<int>(patches.size());
  // The colour space given here is part of the input: the evaluator tells device values from Lab
  // by it and is not ready when they are exchanged.
  Data d{ZtMatrix(4, n, ZtSpace::CMYK), ZtMatrix(3, n, ZtSpace::Lab), ZtMatrix(3, n, ZtSpace::Lab)};
  for (int i = 0; i < n; ++i) {
    const Patch& p = patches[static_cast<size_t>(i)];
    d.device.SetColVector(i, ZtVector(4, ZtSpace::CMYK, p.c, p.m, p.y, p.k));
    d.reference.SetColVector(i, ZtVector(3, ZtSpace::Lab, p.refL, p.refA, p.refB));
    d.measured.SetColVector(i, ZtVector(3, ZtSpace::Lab, p.measL, p.measA, p.measB));
  }
  return d;
}

// A patch whose measurement lies dL lighter than its reference: DeltaE-76
// and the hue difference are dL and 0.
Patch Off(double c, double m, double y, double k, double dL) {
  // Only the lightness varies, so the expected numbers can be read off the call. This holds for
  // DeltaE-76; under mode 3's DeltaE-2000 the difference is close to dL but not equal to it.
  return {c, m, y, k, 50, 10, -10, 50 + dL, 10, -10};
}

// Leaves the mode of em alone, so a caller sets it beforehand. A failed ASSERT here only leaves
// this helper; the calling test goes on.
void Evaluate(EM& em, const std::vector<Patch>& patches) {
  const Data d = Make(patches);
  em.SetData(d.device, d.reference, d.measured);
  ASSERT_EQ(em.Evaluate(), 1);
}

TEST(ZtEvaluateMeasurementsTest, RowsFlagsAndScoresOfAWedgeAgainstLcms) {
  // Paper, two primaries, a secondary, a tertiary, two composite grays: the
  // differences, maxima, averages and DeltaE-2000 score recomputed by lcms2.
  const std::vector<Patch> patches = {
      {0, 0, 0, 0, 95, 0, -2, 93, 1, 0},          {100, 0, 0, 0, 55, -37, -50, 53, -30, -47},
      {0, 100, 0, 0, 48, 74, -3, 49, 76, -2},     {100, 100, 0, 0, 24, 22, -46, 26, 20, -40},
      {70, 70, 70, 0, 40, 1, 0, 41, 3, 2},        {40, 27, 27, 0, 66, 0, 0, 65, 1, 1},
      {80, 65, 65, 0, 40, 0.5, 0.5, 38, -1, 0.5},
  };
  EM em;
  Evaluate(em, patches);
  double sum = 0, maximum = 0, squares = 0, primaries = 0, tone = 0, grayMax = 0, paper = 0, secondary = 0,
         tertiary = 0;
  int pelm = 0;
  for (size_t i = 0; i < patches.size(); ++i) {
    const Patch& p = patches[i];
    const cmsCIELab r{p.refL, p.refA, p.refB}, m{p.measL, p.measA, p.measB};
    const double d = cmsDeltaE(&r, &m), d2000 = cmsCIE2000DeltaE(&r, &m, 1, 1, 1);
    sum += d;
    maximum = std::max(maximum, d);
    squares += d2000 * d2000;
    // Mode 0 counts a patch for this score up to a difference of 3.3. Five of the seven pass; the
    // cyan (7.87) and the secondary (6.63) do not.
    pelm += d <= 3.3 ? 1 : 0;
    if (i == 0) paper = d;
    if (i == 1 || i == 2) {
      primaries = std::max(primaries, d);
      // The hue difference is what remains of DeltaE-76 without its lightness and chroma parts.
      // For the cyan, 62 - 4 - 41.5 leaves 16.5, whose root is 4.06. The max with 0 keeps rounding
      // from putting a negative number under the root.
      const double dC = std::hypot(r.a, r.b) - std::hypot(m.a, m.b), dL = r.L - m.L;
      tone = std::max(tone, std::sqrt(std::max(0.0, d * d - dL * dL - dC * dC)));
    }
    if (i == 3) secondary = d;
    if (i == 4) tertiary = d;
    // Patches 5 and 6 are the composite grays; both have equal magenta and yellow with more cyan,
    // but less than the two together.
    if (i >= 5) grayMax = std::max(grayMax, d);
  }
  const double n = static_cast<double>(patches.size());
  EXPECT_NEAR(em.GetResult(EM::kPaper), paper, 1e-9);
  EXPECT_NEAR(em.GetResult(EM::kAverage), sum / n, 1e-9);
  EXPECT_NEAR(em.GetResult(EM::kMaximum), maximum, 1e-9);
  EXPECT_NEAR(em.GetResult(EM::kPrimaries), primaries, 1e-9);
  EXPECT_NEAR(em.GetResult(EM::kPrimariesTone), tone, 1e-6);
  EXPECT_NEAR(em.GetResult(EM::kSecondaries), secondary, 1e-9);
  EXPECT_NEAR(em.GetResult(EM::kTertiaries), tertiary, 1e-9);
  EXPECT_NEAR(em.GetResult(EM::kCompositeGrayMax), grayMax, 1e-9);
  // The 4.0 is mode 0's limit for the average. The score falls with the mean of the squared
  // DeltaE-2000 values, so one large error costs more than several small ones.
  EXPECT_NEAR(em.GetResult(EM::kScore), 1 - 0.1 * squares / (n * 4.0), 1e-6);
  EXPECT_NEAR(em.GetResult(EM::kPELMScore), pelm / n, 1e-12);
  // The worst quality among the rows that mode 0 judges.
  const double worst = std::max({paper / 4.2, sum / n / 4.0, maximum / 10.0, primaries / 5.0, tone / 2.5});
  // The quotients are about 0.71, 0.97, 0.79, 1.57 and 1.62, so the hue difference of the
  // primaries decides. A quality above 1 means that the limit is exceeded.
  EXPECT_NEAR(em.GetResult(EM::kQuality), worst, 1e-6);
  EXPECT_EQ(em.GetResult(EM::kQualityCopy), em.GetResult(EM::kQuality));

  // The cyan off by 7.9 exceeds the primaries' 5.0, not the maximum's 10.
  EXPECT_EQ(em.GetProperties(0), EM::kFlagCounted | EM::kFlagPaper);
  // The hue flag is masked out, so this line checks the other flags of the cyan only.
  EXPECT_EQ(em.GetProperties(1) & ~EM::kFlagPrimaryToneOut,
            EM::kFlagCounted | EM::kFlagPrimary | EM::kFlagPrimaryOut);
  EXPECT_EQ(em.GetProperties(3), EM::kFlagCounted | EM::kFlagSecondary);
  EXPECT_EQ(em.GetProperties(4), EM::kFlagCounted | EM::kFlagTertiary);
  EXPECT_EQ(em.GetProperties(5), EM::kFlagCounted | EM::kFlagCompositeGray);
  EXPECT_EQ(em.GetProperties(-1), 0);
  EXPECT_EQ(em.GetProperties(7), 0);

  // Mode 3 measures by DeltaE-2000; its maximum limit of 4.0 flags the cyan.
  em.SetMode(3);
  // The same data is evaluated again, because changing the mode made the old results stale. The
  // return value is 1 for unchanged results too; the DeltaE-2000 figure below shows that they were
  // recomputed.
  ASSERT_EQ(em.Evaluate(), 1);
  const cmsCIELab r{55, -37, -50}, m{53, -30, -47};
  EXPECT_NEAR(em.GetResult(EM::kPrimaries), cmsCIE2000DeltaE(&r, &m, 1, 1, 1), 1e-6);
  EXPECT_EQ(em.GetProperties(1) & EM::kFlagMaximumOut,
            cmsCIE2000DeltaE(&r, &m, 1, 1, 1) > 4 ? EM::kFlagMaximumOut : 0);
}

// A gray needs cyan above magenta, magenta equal to yellow, and cyan below their sum: 40/30/30
// passes, 30/30/30 fails the first condition, 40/30/33 the second and 70/30/30 the third. A
// three-ink patch that fails is a tertiary.
TEST(ZtEvaluateMeasurementsTest, CompositeGrayRules) {
  // Device values of patch 1 of a chart of 4 or of 52 patches; the class and
  // the hue-difference average that follows.
  const struct {
    double c, m, y;
    int chart;
    long flag;
  } cases[] = {
      {40, 30, 30, 4, EM::kFlagCompositeGray},  {40, 30, 33, 4, EM::kFlagTertiary},
      {30, 30, 30, 4, EM::kFlagTertiary},       {70, 30, 30, 4, EM::kFlagTertiary},  // not below the sum
      {40, 30, 33, 52, EM::kFlagCompositeGray},  // patches 1, 3, 5 of 52 need no balance
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.c << " " << c.m << " " << c.y << " of " << c.chart);
    // The filler is pure cyan without any difference, so whatever the gray and tertiary rows show
    // comes from patch 1.
    std::vector<Patch> patches(static_cast<size_t>(c.chart), Off(100, 0, 0, 0, 0));
    // Lightness and chroma agree and b goes from 10 to -10, so DeltaE-76 and the hue difference
    // are both 20.
    patches[1] = {c.c, c.m, c.y, 0, 60, 0, 10, 60, 0, -10};  // hue differs by 20 around the axis
    EM em;
    Evaluate(em, patches);
    EXPECT_EQ(em.GetProperties(1) & (EM::kFlagCompositeGray | EM::kFlagTertiary), c.flag);
    const bool gray = c.flag == EM::kFlagCompositeGray;
    EXPECT_NEAR(em.GetResult(EM::kCompositeGrayMax), gray ? 20 : 0, 1e-9);
    EXPECT_NEAR(em.GetResult(EM::kTertiaries), gray ? 0 : 20, 1e-9);
    // The average of the grays is taken from hue differences, so a patch that was merely lighter
    // would leave it at 0.
    EXPECT_EQ(em.GetResult(EM::kCompositeGrayAvg) > 0, gray);
  }
  // Patch 2 of a 52-patch chart still needs the balance.
  std::vector<Patch> patches(52, Off(100, 0, 0, 0, 0));
  // These are the inks that passed as gray at patch 1 of the same chart size, so only the position
  // differs.
  patches[2] = Off(40, 30, 33, 0, 1);
  EM em;
  Evaluate(em, patches);
  EXPECT_EQ(em.GetProperties(2) & EM::kFlagCompositeGray, 0);
}

TEST(ZtEvaluateMeasurementsTest, NinetyPatchChartSkipsInkFreePatches58And59) {
  std::vector<Patch> patches(90, Off(100, 0, 0, 0, 1));
  patches[10] = Off(0, 0, 0, 0, 2);
  patches[58] = Off(0, 0, 0, 0, 9);
  patches[59] = Off(0, 0, 0, 0, 9);
  EM em;
  Evaluate(em, patches);
  EXPECT_NEAR(em.GetResult(EM::kPaper), 2, 1e-9);
  EXPECT_NEAR(em.GetResult(EM::kMaximum), 2, 1e-9);
  // Of the 90 patches, 58 and 59 drop out, leaving 88: patch 10 with 2 and 87 others with 1. The
  // 9s would show up in the paper, maximum and average rows if they were counted.
  EXPECT_NEAR(em.GetResult(EM::kAverage), (87 * 1 + 2) / 88.0, 1e-9);
  EXPECT_EQ(em.GetProperties(58), 0);
  EXPECT_EQ(em.GetProperties(59), 0);
  // With ink they count, and in a chart of another size the ink-free ones do.
  patches[59] = Off(0, 0, 0, 10, 9);
  Evaluate(em, patches);
  EXPECT_NEAR(em.GetResult(EM::kMaximum), 9, 1e-9);
  // With 89 patches the exception for 58 no longer applies. It is ink-free and comes after patch
  // 10, so its 9 replaces the 2 as the paper result.
  patches.pop_back();
  patches[58] = Off(0, 0, 0, 0, 9);
  Evaluate(em, patches);
  EXPECT_NEAR(em.GetResult(EM::kPaper), 9, 1e-9);  // the last paper patch counts
}

TEST(ZtEvaluateMeasurementsTest, ScoresAndQualitiesByMode) {
  // One primary off by 3.0, one off by 1.0.
  const std::vector<Patch> patches = {Off(100, 0, 0, 0, 3.0), Off(0, 100, 0, 0, 1.0)};
  // The 3.0 passes mode 0's threshold but not that of the other modes, which leaves one patch in
  // two, 0.5.
  const struct {
    int mode;
    double pelm;
    bool scored;
  } cases[] = {{0, 1.0, true}, {1, 0.5, true}, {2, 0.5, false}, {3, 0.5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EM em;
    em.SetMode(c.mode);
    Evaluate(em, patches);
    EXPECT_DOUBLE_EQ(em.GetResult(EM::kPELMScore), c.pelm);
    if (c.scored) {
      EXPECT_GT(em.GetResult(EM::kScore), 0);
    } else {
      EXPECT_EQ(em.GetResult(EM::kScore), -1);  // the average's limit is -1 in mode 2
    }
  }
  // Qualities: -1 where the limit is -1; row 11 never below 0.
  EM em;
  em.SetMode(2);
  // Without any difference a judged row has quality 0, whereas the average, which mode 2 does not
  // judge, has -1. The overall quality must ignore that -1.
  Evaluate(em, {Off(100, 0, 0, 0, 0), Off(0, 0, 0, 0, 0)});
  EXPECT_EQ(em.GetQuality(EM::kAverage), -1);
  EXPECT_EQ(em.GetQuality(EM::kPrimaries), 0);
  EXPECT_EQ(em.GetResult(EM::kQuality), 0);
  // The limit of the primaries is 5.0 here, so 7.5 gives 1.5, and as the worst judged row it is
  // the overall quality too.
  Evaluate(em, {Off(100, 0, 0, 0, 7.5)});
  EXPECT_DOUBLE_EQ(em.GetQuality(EM::kPrimaries), 1.5);
  EXPECT_DOUBLE_EQ(em.GetResult(EM::kQuality), 1.5);
  // Mode 3 judges rows 1, 2, 3 and 8 only.
  em.SetMode(3);
  std::vector<int> judged;
  for (int row = 0; row < EM::kRows; ++row)
    if (em.GetLimit(row) >= 0) judged.push_back(row);
  EXPECT_EQ(judged, (std::vector<int>{1, 2, 3, 8}));
  EXPECT_EQ(em.GetLimit(1), 2.0);
  EXPECT_EQ(em.GetLimit(8), 3.0);
}

TEST(ZtEvaluateMeasurementsTest, EvaluatesOnlyWhenDirtyAndReady) {
  EM em;
  EXPECT_EQ(em.Evaluate(), 0);  // no data
  Evaluate(em, {Off(100, 0, 0, 0, 2)});
  EXPECT_EQ(em.Evaluate(), 1);  // nothing new: nothing recomputed
  EXPECT_NEAR(em.GetResult(EM::kMaximum), 2, 1e-9);

  // Not ready: results, flags and staleness stay.
  Data bad = Make({Off(100, 0, 0, 0, 5), Off(0, 100, 0, 0, 5)});
  // Each case breaks one precondition. The data offered has differences of 5, so a maximum still
  // at 2 proves that the earlier results were left untouched.
  const struct {
    const char* why;
    ZtMatrix device, reference, measured;
  } cases[] = {
      {"column counts", bad.device, bad.reference, Make({Off(100, 0, 0, 0, 5)}).measured},
      {"device is CIE", bad.reference, bad.reference, bad.measured},
      {"reference is a device space", bad.device, bad.device, bad.measured},
      {"no patches", ZtMatrix(4, 0, ZtSpace::CMYK), ZtMatrix(3, 0, ZtSpace::Lab),
       ZtMatrix(3, 0, ZtSpace::Lab)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    em.SetData(c.device, c.reference, c.measured);
    EXPECT_FALSE(em.IsReadyToEvaluate());
    EXPECT_EQ(em.Evaluate(), 0);
    EXPECT_NEAR(em.GetResult(EM::kMaximum), 2, 1e-9);
    EXPECT_EQ(em.GetProperties(0), EM::kFlagCounted | EM::kFlagPrimary);
  }
  // Reference and measured may come in either order.
  em.SetData(bad.device, bad.measured, bad.reference);
  EXPECT_EQ(em.Evaluate(), 1);
  EXPECT_NEAR(em.GetResult(EM::kMaximum), 5, 1e-9);

  em.SetInfo("Reference", "FOGRA39");
  // Init(false) drops results and data, which is why the next Evaluate returns 0, but keeps the
  // info entries. Init(true) clears those as well.
  em.Init(false);
  EXPECT_EQ(em.GetResult(EM::kMaximum), 0);
  EXPECT_EQ(em.Evaluate(), 0);
  EXPECT_EQ(em.GetInfo("Reference", ""), "FOGRA39");
  em.Init(true);
  EXPECT_EQ(em.GetInfo("Reference", "none"), "none");
}

TEST(ZtEvaluateMeasurementsTest, ModeOutsideTheTableChangesNothing) {
  EM em;
  em.SetMode(1);
  Evaluate(em, {Off(0, 0, 0, 0, 3.5)});
  ASSERT_NE(em.GetProperties(0) & EM::kFlagPaperOut, 0);  // 3.5 above mode 1's 3.0
  // These are the neighbours of the valid modes 0 to 3. The limits are read back to show that the
  // rejected call did not alter them before raising its error.
  for (int mode : {-1, 4}) {
    SCOPED_TRACE(mode);
    EXPECT_ZT_ERROR(em.SetMode(mode), ZtErr::ArgErr);
    EXPECT_EQ(em.GetMode(), 1);
    EXPECT_EQ(em.GetLimit(EM::kPaper), 3.0);
    EXPECT_EQ(em.GetLimit(EM::kCompositeGrayAvg), 1.5);
  }
  // Still clean: no re-evaluation under a mode that does not exist.
  EXPECT_EQ(em.Evaluate(), 1);
  EXPECT_NE(em.GetProperties(0) & EM::kFlagPaperOut, 0);
}

// Names and values treat a bad index differently: GetName answers with an empty string, as it also
// does for row 11, while GetResult and GetLimit raise IndexError.
TEST(ZtEvaluateMeasurementsTest, RowNamesAndIndexErrors) {
  EXPECT_EQ(EM::GetName(0), "Paper");
  EXPECT_EQ(EM::GetName(10), "PELM-Score");
  EXPECT_EQ(EM::GetName(11), "");
  EXPECT_EQ(EM::GetName(-1), "");
  EXPECT_EQ(EM::GetName(13), "");
  EM em;
  EXPECT_ZT_ERROR(em.GetResult(13), ZtErr::IndexError);
  EXPECT_ZT_ERROR(em.GetLimit(-1), ZtErr::IndexError);
}

}  // namespace ztevaluatemeasurements_test
