/*
 * Checks the running statistic, the per-column error helpers built on it and the empirical
 * correlation. Values go in one at a time through AddValue, and count, extremes, their indexes,
 * mean, spread and elapsed ticks are read back; Init empties the object for reuse. A stepping
 * clock replaces the tick source, so the elapsed ticks are an exact number.
 */
#include "ZtMath/ZtStatistic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtErrorFunc.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtTestKit.h"

namespace ztstatistic_test {

uint64_t gNow = 0;
uint64_t StepClock() {
  return gNow += 5;
}

TEST(ZtStatisticTest, RunningValues) {
  const zttest::ScopedTickSource clock(StepClock);
  ZtStatistic s;
  // Before the first value the index is -1, while average and sigma are 0 rather than a division
  // by a zero count.
  EXPECT_EQ(s.GetMinId(), -1);
  EXPECT_EQ(s.GetAvg(), 0);
  EXPECT_EQ(s.GetSigma(), 0);
  for (double x : {3.0, 1.0, 2.0}) s.AddValue(x);
  EXPECT_EQ(s.GetCount(), 3);
  EXPECT_EQ(s.GetMin(), 1);
  EXPECT_EQ(s.GetMinId(), 1);
  EXPECT_EQ(s.GetMax(), 3);
  EXPECT_EQ(s.GetMaxId(), 0);
  EXPECT_DOUBLE_EQ(s.GetAvg(), 2);
  // The spread divides by n, not n - 1: around the mean 2 the squared deviations are 1, 1 and 0,
  // giving 2 / 3.
  EXPECT_DOUBLE_EQ(s.GetSigma(), std::sqrt(2.0 / 3.0));
  // Three values were added, but only two steps of 5 lie between the first and the last.
  EXPECT_EQ(s.GetTicks(), 10);
  // Equal values keep the earlier index.
  s.AddValue(3.0);
  EXPECT_EQ(s.GetMaxId(), 0);
  s.Init();
  EXPECT_EQ(s.GetCount(), 0);
  EXPECT_EQ(s.GetMax(), 0);
  // Equal values have (almost) no spread, never a NaN where rounding makes
  // the variance slightly negative.
  for (double value : {0.1, 0.3, 1.7, 1e5 / 3}) {
    for (int n = 1; n < 40; ++n) {
      s.Init();
      for (int i = 0; i < n; ++i) s.AddValue(value);
      ASSERT_FALSE(std::isnan(s.GetSigma())) << value << ' ' << n;
      EXPECT_NEAR(s.GetSigma(), 0.0, 1e-5 * value);
    }
  }
}

class AbsSum : public ZtVectorFunc {
 public:
  double f(const ZtVector& x) override { return x.AbsSum(); }
};

TEST(ZtStatisticTest, ErrorVectorsAndStatistics) {
  ZtMatrix a(2, 2, 0), b(2, 3, 0);
  a.Fill(0);
  b.Fill(0);
  a(0, 0) = 3;
  a(1, 0) = 4;
  a(0, 1) = 1;
  ZtVector errors;
  ZtCalcErrorVector(a, b, errors, nullptr);
  // Entry i is the length of the difference of column i: (3, 4) gives 5 and (1, 0) gives 1. The
  // third column of b has no partner and is ignored.
  EXPECT_EQ(errors, ZtVector(2, 0, 5.0, 1.0));
  AbsSum measure;
  ZtCalcErrorVector(a, b, errors, &measure);
  EXPECT_EQ(errors, ZtVector(2, 0, 7.0, 1.0));
  ZtStatistic s;
  s.AddValue(100);
  ZtErrorStatistic(a, b, s);
  // The 100 added before is gone, so the call starts the statistic afresh; the average is (5 + 1)
  // / 2.
  EXPECT_EQ(s.GetCount(), 2);
  EXPECT_DOUBLE_EQ(s.GetAvg(), 3);
  // With the arguments swapped, the first matrix has a column the second lacks, which is an error.
  EXPECT_ZT_ERROR(ZtCalcErrorVector(b, a, errors, nullptr), ZtErr::IndexError);
}

TEST(ZtStatisticTest, Correlation) {
  ZtVector a(4, 0, 1.0, 2.0, 3.0, 5.0), b(4, 0, 2.0, 4.0, 6.0, 10.0);
  EXPECT_DOUBLE_EQ(ZtEmpiricCorrelation(a, a), 1.0);
  EXPECT_DOUBLE_EQ(ZtEmpiricCorrelation(a, b), 1.0);
  EXPECT_DOUBLE_EQ(ZtEmpiricCorrelation(a, -b), -1.0);
  // Constant data or a single component has no spread to divide by, so the result is 0.
  EXPECT_EQ(ZtEmpiricCorrelation(ZtVector(3, 0, 2.0, 2.0, 2.0), a), 0.0);
  EXPECT_EQ(ZtEmpiricCorrelation(ZtVector(1, 0, 2.0), a), 0.0);
}

}  // namespace ztstatistic_test
