/*
 * Runs two lightness transforms that are inverse to each other: one maps L* from 0 to 100 onto the
 * range from the ICC v4 black to 100, the other maps that range back. Both are linear and leave a*
 * and b* alone.
 */
#include "ZtModels/ZtICC4ToZeroLScalingTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace zticc4tozerolscalingtrafo_test {

ZtVector Lab(double l, double a, double b) {
  return ZtVector(3, ZtSpace::Lab, l, a, b);
}

TEST(ZtICC4ToZeroLScalingTrafoTest, StretchesAndCompressesLightnessBetweenTheICC4BlackAndWhite) {
  const double black = 800.0 / 255.0;  // 3.1372549...
  ZtICC4ToZeroLScalingTrafo toZero;
  ZtZeroToICC4LScalingTrafo fromZero;
  struct Case {
    ZtColorTypeTrafo* trafo;
    double in, out;
  };
  // From zero, 50 becomes 3.137 + 48.431 = 51.569. To zero, 0 lies below the black and becomes
  // -3.239, as nothing is clipped.
  const Case cases[] = {
      {&fromZero, 0, 3.1372549019607843},
      {&fromZero, 100, 100},
      {&fromZero, 50, black + 50 * (100 - black) / 100},
      {&fromZero, -10, black - 10 * (100 - black) / 100},  // extrapolated
      {&toZero, 3.1372549019607843, 0},
      {&toZero, 100, 100},
      {&toZero, 0, -black * 100 / (100 - black)},
  };
  for (const Case& c : cases) {
    const ZtVector out = c.trafo->Transform(Lab(c.in, 12, -7));
    EXPECT_NEAR(out[0], c.out, 1e-12) << c.trafo->GetTypeName() << " " << c.in;
    EXPECT_DOUBLE_EQ(out[1], 12);
    EXPECT_DOUBLE_EQ(out[2], -7);
    EXPECT_EQ(out.GetType(), ZtSpace::Lab);
  }
  EXPECT_EQ(toZero.GetSrcType(), ZtSpace::Lab);
  EXPECT_EQ(fromZero.GetDstType(ZtSpace::XYZ), ZtSpace::Lab);
  // Other colours are taken as Lab first.
  const ZtVector xyz(3, ZtSpace::XYZ, 20, 21, 18);
  // The two scalings cancel, so what remains is the plain XYZ to Lab conversion.
  EXPECT_NEAR(toZero.Transform(fromZero.Transform(xyz))[0], ZtCIEConversion(ZtSpace::Lab, xyz)[0], 1e-12);
}

}  // namespace zticc4tozerolscalingtrafo_test
