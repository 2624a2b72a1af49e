/*
 * Checks that a level count cuts a channel's range into equal bands and that the outputs are
 * spread evenly from one end of the range to the other.
 */
#include "ZtCharts/ZtLevelsTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztlevelstrafo_test {

TEST(ZtLevelsTrafoTest, FourLevelsOnAByteRange) {
  ZtLevelsTrafo t(4);
  struct Case {
    double in, out;
  };
  // The outputs lie 255 / 3 = 85 apart; 191 and 192 sit on either side of the edge at three
  // quarters of the range, and inputs beyond the range end at 0 or 255.
  for (const Case& c : {Case{0, 0}, Case{100, 85}, Case{191, 170}, Case{192, 255}, Case{255, 255}, Case{300, 255},
                        Case{-10, 0}}) {
    SCOPED_TRACE(c.in);
    EXPECT_DOUBLE_EQ(t.Transform(ZtVector(3, ZtSpace::RGB, c.in, c.in, c.in))[1], c.out);
  }
}

TEST(ZtLevelsTrafoTest, OneLevelGivesTheMiddleAndOtherTypesPass) {
  ZtLevelsTrafo t(1);
  EXPECT_TRUE(zttest::VectorNear(t.Transform(ZtVector(3, ZtSpace::RGB, 3, 200, 255)),
                                 ZtVector(3, ZtSpace::RGB, 127.5, 127.5, 127.5), 0));
  // Zero is stored as given but acts like one level, so an ink comes out at 50.
  t.SetLevels(0);
  EXPECT_EQ(t.GetLevels(), 0);
  EXPECT_DOUBLE_EQ(t.Transform(ZtVector(4, ZtSpace::CMYK, 0, 0, 0, 0))[3], 50);
  // A vector without a colour type is no colour: unchanged.
  t.SetLevels(2);
  EXPECT_TRUE(zttest::VectorNear(t.Transform(ZtVector(2, 0, 0.3, 7)), ZtVector(2, 0, 0.3, 7), 0));
  // Two levels split a CMYK ink at its half.
  EXPECT_DOUBLE_EQ(t.Transform(ZtVector(4, ZtSpace::CMYK, 49, 51, 0, 100))[0], 0);
  EXPECT_DOUBLE_EQ(t.Transform(ZtVector(4, ZtSpace::CMYK, 49, 51, 0, 100))[1], 100);
}

}  // namespace ztlevelstrafo_test
