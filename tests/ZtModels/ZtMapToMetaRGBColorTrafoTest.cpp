/*
 * Checks a transform that limits a colour to the range of a wide RGB space and returns it as XYZ.
 * Inputs and expected results are built from channel values by the same helper, so each case reads
 * as a clip of plain RGB numbers. The second test feeds in another colour type and one that cannot
 * be converted.
 */
#include "ZtModels/ZtMapToMetaRGBColorTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtTestKit.h"

namespace ztmaptometargbcolortrafo_test {

// The XYZ of a meta RGB colour (channels 0..1 at full range).
ZtVector MetaRGB(double r, double g, double b) {
  // The coefficients in each row add up to the D50 white: channels of 1, 1, 1 give 96.42, 100,
  // 82.49.
  return ZtVector(3, ZtSpace::XYZ, 67.13 * r + 17.46 * g + 11.83 * b, 30.33 * r + 66.38 * g + 3.29 * b,
                  0.0 * r + 4.07 * g + 78.42 * b);
}

// Channels are clipped one by one, not scaled together: 1.2, 0.3, 0.2 becomes 1, 0.3, 0.2, with
// green and blue untouched.
TEST(ZtMapToMetaRGBColorTrafoTest, ClipsEachMetaRGBChannelToItsRange) {
  struct Case {
    const char* what;
    ZtVector in, out;
  };
  const Case cases[] = {
      {"the D50 white stays", D50XYZ(), D50XYZ()},
      {"inside stays", MetaRGB(0.2, 0.5, 0.9), MetaRGB(0.2, 0.5, 0.9)},
      {"red 1.2 comes back as 1", MetaRGB(1.2, 0.3, 0.2), MetaRGB(1, 0.3, 0.2)},
      {"negative green comes back as 0", MetaRGB(0.4, -0.1, 0.5), MetaRGB(0.4, 0, 0.5)},
      {"all three beyond", MetaRGB(1.5, -2, 3), MetaRGB(1, 0, 1)},
  };
  ZtMapToMetaRGBColorTrafo meta;
  for (const Case& c : cases) {
    const ZtVector out = meta.Transform(c.in);
    EXPECT_EQ(out.GetType(), ZtSpace::XYZ) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.out[i], 1e-9) << c.what << " component " << i;
  }
}

using ZtMapToMetaRGBColorTrafoQuietTest = zttest::QuietTest;

TEST_F(ZtMapToMetaRGBColorTrafoQuietTest, TakesAnyTypeTheColourConversionTakes) {
  ZtMapToMetaRGBColorTrafo meta;
  // Red at 1.2 makes the clip act on the Lab input too, so a mere conversion back to XYZ would not
  // pass.
  const ZtVector lab = ZtColorConversion(ZtSpace::Lab, MetaRGB(1.2, 0.3, 0.2));
  const ZtVector out = meta.Transform(lab), expected = MetaRGB(1, 0.3, 0.2);
  EXPECT_EQ(out.GetType(), ZtSpace::XYZ);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], expected[i], 1e-9) << i;
  EXPECT_ZT_ERROR(meta.Transform(ZtVector(3, 0, 1.0, 2.0, 3.0)), ZtErr::WrongDataType);
}

}  // namespace ztmaptometargbcolortrafo_test
