// The ink amount of the internal "InkAmountCMYK.icc" link.

#include "ZtICC/InkAmountCMYK2GrayTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorType.h"
#include "support/ZtTestKit.h"

namespace inkamountcmyk2graytrafo_test {

TEST(InkAmountCMYK2GrayTrafoTest, InkAmountIsTheMeanOfTheInks) {
  InkAmountCMYK2GrayTrafo amount;
  struct Case {
    double c, m, y, k, gray;
  };
  // Each expected gray is the four inks' sum over four: 20 + 40 + 0 + 0 gives 15, and black alone
  // gives 25. Gray therefore counts ink, so 100 is full coverage and bare paper is 0.
  for (const Case& c :
       {Case{100, 100, 100, 100, 100}, Case{0, 0, 0, 100, 25}, Case{20, 40, 0, 0, 15}, Case{0, 0, 0, 0, 0}}) {
    const ZtVector gray = amount.Transform(ZtVector(4, ZtSpace::CMYK, c.c, c.m, c.y, c.k));
    ASSERT_EQ(gray.GetDim(), 1);
    EXPECT_EQ(gray.GetType(), ZtSpace::GRAY);
    EXPECT_DOUBLE_EQ(gray[0], c.gray) << c.c << " " << c.m << " " << c.y << " " << c.k;
  }
}

}  // namespace inkamountcmyk2graytrafo_test
