/*
 * Checks that clipping limits channels to the range of the type the colour itself carries, and
 * that a colour without a type is refused.
 */
#include "ZtColor/ZtClipColorTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztclipcolortrafo_test {

using namespace ZtSpace;
using zttest::Vec;
using zttest::VectorNear;

TEST(ZtClipColorTrafo, ClipsIntoTheRangeOfTheColoursOwnType) {
  ZtClipColorTrafo clip;
  const ZtVector rgb = clip.Transform(Vec({300, -5, 100}, RGB));
  EXPECT_EQ(rgb.GetType(), RGB);
  // RGB runs from 0 to 255 and CMYK from 0 to 100, so 300 becomes 255 here, while 120 becomes 100
  // below.
  EXPECT_TRUE(VectorNear(rgb, Vec({255, 0, 100}), 1e-12));
  EXPECT_TRUE(VectorNear(clip.Transform(Vec({120, 50, -101}, CMYK)), Vec({100, 50, 0}), 1e-12));
  // In range: unchanged; the input itself is never touched.
  const ZtVector inside = Vec({20, 30, 40, 50}, CMYK);
  EXPECT_TRUE(VectorNear(clip.Transform(inside), inside, 0));
  EXPECT_EQ(clip.GetDstType(Lab), Lab);
}

class ZtClipColorErrors : public zttest::QuietTest {};

TEST_F(ZtClipColorErrors, AnUntypedColourPassesTheClippingError) {
  ZtClipColorTrafo clip;
  EXPECT_ZT_ERROR(clip.Transform(Vec({1, 2, 3})), ZtErr::WrongDataType);
}

}  // namespace ztclipcolortrafo_test
