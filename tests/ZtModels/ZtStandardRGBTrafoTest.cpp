/*
 * Checks a table of RGB spaces, addressed by index, for white and black, tone curve, round trip
 * and refusal of bad indices. Expected grays come from decoding curves written out here, and the
 * sRGB entry is also compared with lcms2 over a grid of colours. Objects are tested both freshly
 * constructed and switched with Init, which must replace the whole space or, on a bad index,
 * change nothing.
 */
#include "ZtModels/ZtStandardRGBTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace ztstandardrgbtrafo_test {

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

double SRGBDecode(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The argument is L* / 100. An f of 6/29 corresponds to L* 8, where the cubic gives way to the
// straight part; an argument of 0 gives f = 4/29 and so a Y of 0.
double LStarToY(double l) {
  const double f = (100 * l + 16) / 116;
  return f > 6.0 / 29 ? f * f * f : 3 * (6.0 / 29) * (6.0 / 29) * (f - 4.0 / 29);
}

class ZtStandardRGBTrafoTest : public zttest::QuietTest {};

TEST_F(ZtStandardRGBTrafoTest, EverySpaceHasTheD50WhiteAndAZeroBlack) {
  for (int index = 0; index < ZtStandardRGBTrafo::kSpaceCount; ++index) {
    ZtStandardRGBTrafo space(ZtSpace::RGB, ZtSpace::XYZ, index);
    const ZtVector white = space.RGB2XYZ(RGB(255, 255, 255));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(white[i], D50XYZ()[i], 1e-9) << index;
    const ZtVector black = space.RGB2XYZ(RGB(0, 0, 0));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(black[i], 0.0, 1e-9) << index;
    const ZtVector back = space.XYZ2RGB(space.RGB2XYZ(RGB(30, 140, 220)));
    EXPECT_NEAR(back[0], 30, 1e-6);
    EXPECT_NEAR(back[1], 140, 1e-6);
    EXPECT_NEAR(back[2], 220, 1e-6);
  }
}

TEST_F(ZtStandardRGBTrafoTest, GraysFollowTheSpacesToneCurves) {
  struct Case {
    int index;
    double level;  // of device 128
  };
  const double x = 128 / 255.0;
  // Device 128 is x = 0.502, which gives 0.2159 for sRGB and 0.2195 for a power of 2.2, so the
  // 1e-6 tolerance below tells even these two apart.
  const Case cases[] = {{3, SRGBDecode(x)},    {2, std::pow(x, 2.2)}, {4, LStarToY(x)},
                        {1, std::pow(x, 1.8)}, {5, std::pow(x, 2.2)}, {0, x * x}};
  ZtStandardRGBTrafo reused(ZtSpace::RGB, ZtSpace::XYZ, 0);
  for (const Case& c : cases) {
    ZtStandardRGBTrafo fresh(ZtSpace::RGB, ZtSpace::XYZ, c.index);
    reused.Init(c.index);  // one object switched from space to space
    for (ZtStandardRGBTrafo* space : {&fresh, &reused}) {
      const ZtVector gray = space->RGB2XYZ(RGB(128, 128, 128));
      EXPECT_NEAR(gray[1], 100 * c.level, 1e-6) << c.index;
      // A gray has equal channels and says little about the primaries; this colour would also show
      // a matrix left over from the space before.
      const ZtVector colour = space->RGB2XYZ(RGB(200, 40, 90));
      const ZtVector want = fresh.RGB2XYZ(RGB(200, 40, 90));
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(colour[i], want[i], 1e-12);
    }
  }
}

TEST_F(ZtStandardRGBTrafoTest, SRGBMatchesLcms) {
  // lcms2's built-in sRGB, D50-adapted, relative colorimetric to XYZ.
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                       cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
  ASSERT_NE(t, nullptr);
  ZtStandardRGBTrafo space(ZtSpace::RGB, ZtSpace::XYZ, 3);
  double worst = 0;
  // Steps of 51 hit 0 and 255 exactly and give 6 levels per channel, 216 colours in all.
  for (int r = 0; r <= 255; r += 51) {
    for (int g = 0; g <= 255; g += 51) {
      for (int b = 0; b <= 255; b += 51) {
        double in[3] = {r / 255.0, g / 255.0, b / 255.0};
        cmsCIEXYZ want;
        cmsDoTransform(t, in, &want, 1);
        const ZtVector got = space.RGB2XYZ(RGB(r, g, b));
        // The XYZ doubles of lcms2 have white at Y = 1, while this transform puts it at 100.
        worst = std::max({worst, std::fabs(got[0] / 100 - want.X), std::fabs(got[1] / 100 - want.Y),
                          std::fabs(got[2] / 100 - want.Z)});
      }
    }
  }
  // The table's primaries are rounded to 0.01 and lcms2 adapts with its own
  // D65 and Bradford figures.
  EXPECT_LT(worst, 2e-3);
  cmsDeleteTransform(t);
  cmsCloseProfile(xyz);
  cmsCloseProfile(srgb);
}

TEST_F(ZtStandardRGBTrafoTest, AnIndexOutsideTheTableIsRefused) {
  for (int index : {6, -1, 100}) {
    EXPECT_ZT_ERROR(ZtStandardRGBTrafo(ZtSpace::RGB, ZtSpace::XYZ, index), ZtErr::ArgErr) << index;
  }
  ZtStandardRGBTrafo space(ZtSpace::RGB, ZtSpace::XYZ, 2);
  // A pure red depends on both the tone curve and the red primary, so the exact comparison after
  // the failed Init covers both.
  const ZtVector before = space.RGB2XYZ(RGB(128, 0, 0));
  EXPECT_ZT_ERROR(space.Init(6), ZtErr::ArgErr);
  const ZtVector after = space.RGB2XYZ(RGB(128, 0, 0));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i]);
}

}  // namespace ztstandardrgbtrafo_test
