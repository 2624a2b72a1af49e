/*
 * Exercises the G7 and TR 015 gray balance curves, mostly through their common base so that one
 * test body covers both. A tone value becomes a luminance between paper and solid, and that
 * luminance together with the tone value becomes a target colour; CMYTarget goes on to blend
 * towards the measured solid. Paper and solids start as Lab constants and are converted to XYZ
 * where a call takes luminances or XYZ colours.
 */
#include "ZtModels/ZtGrayBalanceCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtTestKit.h"

namespace ztgraybalancecurve_test {

// Curves are given back through their own Delete(), so the default deleter of unique_ptr, a plain
// delete expression, does not fit here.
struct CurveDeleter {
  void operator()(ZtGrayBalanceCurveBase* c) const { c->Delete(); }
};
using CurvePtr = std::unique_ptr<ZtGrayBalanceCurveBase, CurveDeleter>;

// Pointers to two sibling classes have no common type in a conditional expression, so both
// branches are cast to the base.
CurvePtr MakeCurve(bool g7) {
  return CurvePtr(g7 ? static_cast<ZtGrayBalanceCurveBase*>(new ZtG7Curve())
                     : static_cast<ZtGrayBalanceCurveBase*>(new ZtTR015Curve()));
}

ZtVector Lab(double l, double a, double b) {
  return ZtVector(3, ZtSpace::Lab, l, a, b);
}
// Index 1 of the result is the luminance Y, the value the tone curves take for paper and solid.
ZtVector XYZOf(const ZtVector& c) {
  return ZtColorConversion(ZtSpace::XYZ, c);
}

// A slightly bluish paper, a CMY solid and a black solid.
const ZtVector kPaper = Lab(95, 1, -4);
const ZtVector kCMYSolid = Lab(24, 2, -3);
const ZtVector kBlackSolid = Lab(16, 0.5, 0.5);

TEST(ZtGrayBalanceCurveTest, LuminanceEndsAreThePaperAndTheSolid) {
  const double yPaper = XYZOf(kPaper)[1];
  const double ySolid = XYZOf(kCMYSolid)[1];
  for (bool g7 : {true, false}) {
    CurvePtr curve = MakeCurve(g7);
    EXPECT_NEAR(curve->TVCMYtoY(0, ySolid, yPaper), yPaper, 1e-9) << g7;
    EXPECT_NEAR(curve->TVBlacktoY(0, ySolid, yPaper), yPaper, 1e-9) << g7;
    EXPECT_NEAR(curve->TVCMYtoY(100, ySolid, yPaper), ySolid, 1e-3) << g7;
    EXPECT_NEAR(curve->TVBlacktoY(100, ySolid, yPaper), ySolid, 1e-3) << g7;
    // Darker with every tone step.
    double previous = yPaper + 1;
    // The start value lies 1 above the paper, so tone 0, which gives the paper's own luminance,
    // passes the strict comparison too.
    for (int tv = 0; tv <= 100; tv += 5) {
      const double y = curve->TVCMYtoY(tv, ySolid, yPaper);
      EXPECT_LT(y, previous) << g7 << ' ' << tv;
      previous = y;
    }
  }
}

TEST(ZtGrayBalanceCurveTest, CyanToMagentaYellow) {
  CurvePtr g7 = MakeCurve(true);
  CurvePtr tr015 = MakeCurve(false);
  const struct {
    ZtGrayBalanceCurveBase* curve;
    double cyan;
    double expected;
    double tolerance;
  } cases[] = {
      {g7.get(), 0, 0, 0.05},        {g7.get(), 100, 100, 0.05},
      {g7.get(), 49.8, 39.89, 0.3},  {g7.get(), 20.0, 14.9, 0.3},  // table pairs, through the smoothing
      {tr015.get(), 0, 0, 1e-12},    {tr015.get(), 100, 100, 1e-9},
      {tr015.get(), 50, 40.0, 1e-9},  // 0.747 * 50 - 0.00041 * 2500 + 0.0000294 * 125000
  };
  for (const auto& c : cases)
    EXPECT_NEAR(c.curve->CyanToMagentaYellow(c.cyan), c.expected, c.tolerance) << c.cyan;
  // Cyan passes through unchanged, and magenta and yellow share one value from the cubic. Its
  // coefficients also close at full tone: 74.7 - 4.1 + 29.4 = 100.
  const ZtVector triplet = tr015->TVtoCMYTriplet(50);
  EXPECT_EQ(triplet.GetType(), ZtSpace::CMY);
  EXPECT_EQ(triplet[0], 50);
  EXPECT_NEAR(triplet[1], 40.0, 1e-9);
  EXPECT_NEAR(triplet[2], 40.0, 1e-9);
}

// The shared G7 table is complete for whichever thread uses it first.
TEST(ZtGrayBalanceCurveTest, FirstUseOfTheG7TableOnSeveralThreads) {
  constexpr int kThreads = 4;
  // Sized before the threads start, so each one writes its own element without a lock and the
  // storage never moves.
  std::vector<double> results(kThreads, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&results, i] {
      ZtG7Curve* curve = new ZtG7Curve();
      results[i] = curve->CyanToMagentaYellow(60.0);
      curve->Delete();
    });
  }
  for (std::thread& t : threads) t.join();
  for (double r : results) EXPECT_NEAR(r, 49.8, 0.3);
  // Exact equality is meant: with one finished table, the same input takes the same arithmetic in
  // each thread.
  for (double r : results) EXPECT_EQ(r, results[0]);
}

TEST(ZtGrayBalanceCurveTest, NeutralPrintDensity) {
  CurvePtr curve = MakeCurve(true);
  // The density is -log10(y / 100): 10 gives 1 and 1 gives 2. Zero and negative luminances have no
  // logarithm and yield 4.
  const struct {
    double y;
    double npd;
  } cases[] = {{0, 4}, {-1, 4}, {10, 1}, {100, 0}, {1, 2}};
  for (const auto& c : cases) EXPECT_NEAR(curve->YtoNPD(c.y, 100), c.npd, 1e-12) << c.y;
}

// Below and at the gray limit the target keeps its own a* b*; above it they
// move linearly to the solid's, reached at 100. 0 means 75, above 95 means 95.
TEST(ZtGrayBalanceCurveTest, CMYTargetBlendsIntoTheSolidAboveTheGrayLimit) {
  const ZtVector solid = ZtColorConversion(ZtSpace::Lab, kCMYSolid);
  const struct {
    double grayLimit;
    double effective;
  } cases[] = {{0, 75}, {-5, 75}, {80, 80}, {95, 95}, {120, 95}};
  for (bool g7 : {true, false}) {
    CurvePtr curve = MakeCurve(g7);
    const ZtVector s = XYZOf(kCMYSolid);
    const ZtVector p = XYZOf(kPaper);
    // The unblended target at a tone value, to compare CMYTarget with. The conversion brings both
    // curves to Lab, as G7 answers in Lab and TR 015 in XYZ.
    auto own = [&](double tv) {
      return ZtColorConversion(ZtSpace::Lab, curve->YtoTarget(curve->TVCMYtoY(tv, s[1], p[1]), tv, s, p));
    };
    for (const auto& c : cases) {
      const ZtVector atLimit = curve->CMYTarget(c.effective, kCMYSolid, kPaper, c.grayLimit);
      EXPECT_EQ(atLimit.GetType(), ZtSpace::Lab);
      EXPECT_NEAR(atLimit[1], own(c.effective)[1], 1e-9) << g7 << ' ' << c.grayLimit;
      EXPECT_NEAR(atLimit[2], own(c.effective)[2], 1e-9) << g7 << ' ' << c.grayLimit;
      const ZtVector atEnd = curve->CMYTarget(100, kCMYSolid, kPaper, c.grayLimit);
      EXPECT_NEAR(atEnd[1], solid[1], 1e-6) << g7 << ' ' << c.grayLimit;
      EXPECT_NEAR(atEnd[2], solid[2], 1e-6) << g7 << ' ' << c.grayLimit;
      // Halfway between the limit and full tone the blend weight is one half. A limit of 0 acts as
      // 75, so half is 87.5 and (87.5 - 75) / (100 - 75) = 0.5, which makes a* the mean of the
      // curve's own value and the solid's.
      const double half = (c.effective + 100) / 2;
      const ZtVector between = curve->CMYTarget(half, kCMYSolid, kPaper, c.grayLimit);
      EXPECT_NEAR(between[1], (own(half)[1] + solid[1]) / 2, 1e-6) << g7 << ' ' << c.grayLimit;
    }
  }
}

TEST(ZtGrayBalanceCurveTest, BlackTargetRunsFromThePaperToTheSolid) {
  const ZtVector p = XYZOf(kPaper);
  const ZtVector s = XYZOf(kBlackSolid);
  for (bool g7 : {true, false}) {
    CurvePtr curve = MakeCurve(g7);
    const ZtVector atPaper = curve->BlackTarget(0, kBlackSolid, kPaper);
    const ZtVector atSolid = curve->BlackTarget(100, kBlackSolid, kPaper);
    EXPECT_EQ(atPaper.GetType(), ZtSpace::XYZ);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(atPaper[i], p[i], 1e-9) << g7 << ' ' << i;
      EXPECT_NEAR(atSolid[i], s[i], 1e-3) << g7 << ' ' << i;
    }
  }
}

TEST(ZtGrayBalanceCurveTest, G7TargetCarriesThePaperTintFadingToNeutral) {
  ZtG7Curve* curve = new ZtG7Curve();
  const ZtVector p = XYZOf(kPaper);
  const ZtVector s = XYZOf(kCMYSolid);
  const ZtVector atPaper = curve->YtoTarget(p[1], 0, s, p);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(atPaper[i], kPaper[i], 1e-6) << i;
  const ZtVector atSolid = curve->YtoTarget(s[1], 100, s, p);
  EXPECT_NEAR(atSolid[0], kCMYSolid[0], 1e-6);
  // YtoTarget alone ends at a* = b* = 0 though the solid measures 2 and -3; reaching the solid's
  // tint is the work of the blend in CMYTarget.
  EXPECT_NEAR(atSolid[1], 0, 1e-12);
  EXPECT_NEAR(atSolid[2], 0, 1e-12);
  curve->Delete();
}

// The TR 015 aim is the paper at the paper's luminance and a gray of the D50
// chromaticity at the solid's luminance.
TEST(ZtGrayBalanceCurveTest, TR015TargetRunsFromThePaperToTheD50Gray) {
  ZtTR015Curve* curve = new ZtTR015Curve();
  const ZtVector p = XYZOf(kPaper);
  const ZtVector s = XYZOf(kCMYSolid);
  const ZtVector atPaper = curve->YtoTarget(p[1], 0, s, p);
  EXPECT_EQ(atPaper.GetType(), ZtSpace::XYZ);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(atPaper[i], p[i], 1e-9) << i;
  const ZtVector atSolid = curve->YtoTarget(s[1], 100, s, p);
  const ZtVector& d50 = D50XYZ();
  EXPECT_NEAR(atSolid[1], s[1], 1e-12);
  // Ratios to Y compare the chromaticity alone, since the solid is far darker than the D50 white.
  EXPECT_NEAR(atSolid[0] / atSolid[1], d50[0] / d50[1], 1e-9);
  EXPECT_NEAR(atSolid[2] / atSolid[1], d50[2] / d50[1], 1e-9);
  curve->Delete();
}

}  // namespace ztgraybalancecurve_test
