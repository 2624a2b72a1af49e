/*
 * Checks that colours are converted to XYZ and multiplied by one factor, the destination white's Y
 * over the source white's, with the source black left at zero.
 */
#include "ZtModels/ZtWhiteYTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztwhiteytrafo_test {

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

TEST(ZtWhiteYTrafoTest, ScalesByTheRatioOfTheWhitesLuminances) {
  struct Case {
    ZtVector srcWhite, dstWhite;
    double factor;
  };
  // The factors are 50 / 100 = 0.5 and 100 / 40 = 2.5. A source Y of 0 or below cannot serve as
  // divisor, so the factor is then 1.
  const Case cases[] = {
      {XYZ(95, 100, 108), XYZ(48, 50, 41), 0.5},
      {XYZ(40, 40, 40), D50XYZ(), 2.5},
      {XYZ(10, 0, 10), D50XYZ(), 1.0},  // a source white without luminance
      {XYZ(10, -1, 10), D50XYZ(), 1.0},
  };
  for (const Case& c : cases) {
    ZtWhiteYTrafo trafo;
    trafo.Init(c.srcWhite, c.dstWhite);
    const ZtVector lab(3, ZtSpace::Lab, 40, 10, 5);
    ZtVector expected = ZtCIEConversion(ZtSpace::XYZ, lab);
    expected *= c.factor;
    EXPECT_TRUE(zttest::VectorNear(trafo.Transform(lab), expected, 1e-12)) << c.srcWhite.GetString().c_str();
    EXPECT_DOUBLE_EQ(trafo.GetFactor(), c.factor);
    EXPECT_TRUE(zttest::VectorNear(trafo.GetSrcBlack(), ZeroXYZ(), 0));
  }
}

}  // namespace ztwhiteytrafo_test
