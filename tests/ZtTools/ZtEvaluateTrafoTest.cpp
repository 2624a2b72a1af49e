/*
 * Checks ZtEvaluateTrafo, which runs a formula on a vector: the channels go in as x0, x1 and so
 * on, reference data as y0, y1, and the x variables are read back as the result. Variables stay in
 * the object between calls, so the order of the calls affects the results. TransformMatrix does
 * the same column by column and reports progress according to the tick clock.
 */
#include "ZtTools/ZtEvaluateTrafo.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace ztevaluatetrafo_test {

constexpr unsigned long kLabType = 0x4C616220;  // any type code travels unchanged

class ZtEvaluateTrafoTest : public zttest::QuietTest {};

TEST_F(ZtEvaluateTrafoTest, TheShippedLabFormulas) {
  ZtEvaluateTrafo neutral("x1=0;x2=0;");
  const ZtVector gray = neutral.Transform(ZtVector(3, kLabType, 50, 20, -30));
  EXPECT_EQ(gray, ZtVector(3, kLabType, 50, 0, 0));
  EXPECT_EQ(gray.GetType(), kLabType);

  ZtEvaluateTrafo soften("x0=50+0.25*x0\nx1=0.25*x1\nx2=0.25*x2");
  // 50 + 0.25*100 = 75, 0.25*40 = 10 and 0.25*-80 = -20.
  EXPECT_EQ(soften.Transform(ZtVector(3, kLabType, 100, 40, -80)), ZtVector(3, kLabType, 75, 10, -20));
}

TEST_F(ZtEvaluateTrafoTest, EmptyFormulaAndReferenceData) {
  ZtEvaluateTrafo empty("");
  EXPECT_EQ(empty.Transform(ZtVector(3, 0, 1, 2, 3)), ZtVector(3, 0, 1, 2, 3));

  ZtEvaluateTrafo shift("x0=x0+y0;x1=x1*y1");
  shift.SetRefData(ZtVector(2, 0, 10, 3));
  // x0 = 1 + 10 and x1 = 2 * 3, with y0 and y1 taken from the reference data.
  EXPECT_EQ(shift.Transform(ZtVector(2, 0, 1, 2)), ZtVector(2, 0, 11, 6));
  EXPECT_EQ(std::string(shift.GetFunc().c_str()), "x0=x0+y0;x1=x1*y1");
  shift.SetFunc("x0=-x0");
  EXPECT_EQ(shift.Transform(ZtVector(2, 0, 1, 2)), ZtVector(2, 0, -1, 2));
}

TEST_F(ZtEvaluateTrafoTest, VariablesCarryFromCallToCall) {
  ZtEvaluateTrafo counter("n=n+1");
  // The formula reads n before anything has set it, so the first call fails; from 5, two calls
  // then count to 7.
  const ZtError first = zttest::ErrorOf([&] { counter.Transform(ZtVector(1, 0, 0.0)); });
  EXPECT_EQ(first.GetErr(), ZtErr::FormulaErr);
  EXPECT_STREQ(first.GetErrName(), "Undefined: n");
  counter.SetValue("n", 5);
  counter.Transform(ZtVector(1, 0, 0.0));
  counter.Transform(ZtVector(1, 0, 0.0));
  EXPECT_EQ(counter.GetValue("n"), 7);

  ZtEvaluateTrafo wide("x0=x3");
  EXPECT_STREQ(zttest::ErrorOf([&] { wide.Transform(ZtVector(3, 0, 1, 2, 3)); }).GetErrName(),
               "Undefined: x3");
  // Four channels set x3 to 4. The three-channel call after it leaves x3 alone, so its formula
  // picks up that old 4.
  wide.Transform(ZtVector(4, 0, 1, 2, 3, 4));
  EXPECT_EQ(wide.Transform(ZtVector(3, 0, 9, 2, 3)), ZtVector(3, 0, 4, 2, 3));  // x3 from before
}

TEST_F(ZtEvaluateTrafoTest, OnlyTenChannelsHaveNames) {
  ZtVector twelve(12, 0);
  // Only x0 to x9 exist as variables; the channels at index 10 and 11 must come through unchanged.
  for (int i = 0; i < 12; ++i) twelve[i] = i + 1;
  ZtEvaluateTrafo first("x0=0");
  ZtVector expected = twelve;
  expected[0] = 0;
  EXPECT_EQ(first.Transform(twelve), expected);
  ZtEvaluateTrafo last("x9=-1");
  expected = twelve;
  expected[9] = -1;
  EXPECT_EQ(last.Transform(twelve), expected);
}

TEST_F(ZtEvaluateTrafoTest, FindValueAndDeclaredTypes) {
  ZtEvaluateTrafo neutral("x1=0;x2=0;");
  EXPECT_TRUE(neutral.FindValue("x2"));
  EXPECT_FALSE(neutral.FindValue("x0"));
  // Without declared types the source dimension is 0, and the destination dimension is whatever is
  // passed in.
  EXPECT_EQ(neutral.GetSrcDim(), 0);
  EXPECT_EQ(neutral.GetDstDim(4), 4);

  ZtEvaluateTypeTrafo typed("x1=0", 3, 2, 11, 12);
  EXPECT_EQ(typed.GetSrcDim(), 3);
  EXPECT_EQ(typed.GetDstDim(7), 2);
  EXPECT_EQ(typed.GetSrcType(), 11u);
  EXPECT_EQ(typed.GetDstType(99), 12u);
  // The declarations do not act on the data: a vector of type 5 keeps its type and its three
  // channels, although type 12 and two channels are declared.
  EXPECT_EQ(typed.Transform(ZtVector(3, 5, 1, 2, 3)), ZtVector(3, 5, 1, 0, 3));
}

class Recorder : public ZtProgress {
 public:
  void DoProgress(double fraction) override { values.push_back(fraction); }
  std::vector<double> values;
};

uint64_t gNow = 0;
// Each read moves the time on, so progress depends on the number of reads and not on the speed of
// the machine.
uint64_t RacingClock() {
  return gNow += 150;
}

TEST_F(ZtEvaluateTrafoTest, MatrixRunsTheFormulaForEveryColumn) {
  ZtEvaluateTrafo counting("n=n+1;x0=x0+n");
  counting.SetValue("n", 0);
  ZtMatrix same(1, 1000, kLabType);
  // All columns are equal, so reusing the result of the previous column would leave n at 1. Run
  // for each one, n reaches 1000 and the last column gives 1 + 1000 = 1001.
  same.Fill(1);
  const ZtMatrix result = counting.TransformMatrix(same, nullptr);
  EXPECT_EQ(counting.GetValue("n"), 1000);  // a repeated column runs again
  EXPECT_EQ(result.GetType(), kLabType);
  EXPECT_EQ(result(0, 0), 2);
  EXPECT_EQ(result(0, 999), 1001);

  const ZtMatrix none = counting.TransformMatrix(ZtMatrix(3, 0, kLabType), nullptr);
  EXPECT_EQ(none.Width(), 0);
  EXPECT_EQ(none.GetType(), kLabType);

  zttest::ScopedTickSource clock(RacingClock);
  Recorder progress;
  counting.TransformMatrix(ZtMatrix(1, 5, 0), &progress);
  // The clock moves 150 ms per read: a report every other column.
  EXPECT_EQ(progress.values, (std::vector<double>{0.5, 1.0}));
}

TEST_F(ZtEvaluateTrafoTest, AnErrorStopsTheMatrixAtItsColumn) {
  ZtEvaluateTrafo failing("x0=1/x0");
  ZtMatrix m(1, 3, 0);
  m(0, 0) = 2;
  m(0, 1) = 0;
  m(0, 2) = 4;
  // Column 0 gives 1/2, column 1 divides by zero, and column 2 is not reached, so x0 holds 0 and
  // not 4.
  EXPECT_ZT_ERROR(failing.TransformMatrix(m, nullptr), ZtErr::DivZero);
  EXPECT_EQ(failing.GetValue("x0"), 0);  // the variables of the failing column stay
}

}  // namespace ztevaluatetrafo_test
