/*
 * Tests the conversions between XYZ and the CIE spaces derived from it, together with densities
 * and cone matrices. Hand-computed values come first and concentrate on edges: black, negative
 * values, zero chromaticities, hue wrapping, extra channels and short vectors. A second part runs
 * generated colours through lcms2 and compares both directions. ExpectNear does most of the
 * comparing and checks the type tag along with the first three channels.
 */
#include "ZtColor/ZtCIEBaseConversion.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <random>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtTestKit.h"

namespace ztciebaseconversion_test {

using namespace ZtSpace;
using C = ZtCIEBaseConversion;

// The dimension check is an ASSERT because v[0] to v[2] are read after it. It leaves just this
// helper, not the calling test, and further channels are not compared, so tests on extra channels
// check them separately.
void ExpectNear(const ZtVector& v, unsigned long type, double a, double b, double c, double tol = 1e-9) {
  EXPECT_EQ(v.GetType(), type);
  ASSERT_GE(v.GetDim(), 3);
  EXPECT_NEAR(v[0], a, tol);
  EXPECT_NEAR(v[1], b, tol);
  EXPECT_NEAR(v[2], c, tol);
}

ZtVector Xyz(double x, double y, double z) {
  return ZtColor(XYZ, x, y, z);
}

TEST(ZtCIEBaseConversionTest, LightnessFunction) {
  EXPECT_DOUBLE_EQ(C::Y2L(100), 100);
  EXPECT_DOUBLE_EQ(C::L2Y(100), 100);
  // The linear branch gives 16/116 at zero, and 116 * 16/116 - 16 cancels to 0 up to rounding.
  EXPECT_NEAR(C::Y2L(0), 0, 1e-12);
  // The two branches meet around Y = 0.8856.
  EXPECT_NEAR(C::Y2L(0.8856451679), 8, 1e-6);
  EXPECT_NEAR(C::L2Y(8), 0.8856451679, 1e-6);
  // The threshold is the decimal 0.008856451679: at it the linear branch.
  EXPECT_DOUBLE_EQ(C::CIENorm(0.008856451679), 7.787037037037037 * 0.008856451679 + 0.13793103448275862);
  // Negative input stays on the straight line and is not clipped to zero.
  EXPECT_DOUBLE_EQ(C::CIENorm(-0.5), 7.787037037037037 * -0.5 + 0.13793103448275862);
  // 0.125 is above the threshold and takes the cube root, which is exactly 0.5.
  EXPECT_DOUBLE_EQ(C::CIENorm(0.125), 0.5);
  EXPECT_DOUBLE_EQ(C::CIENormInv(0.5), 0.125);
  // 6/29 is where the inverse changes branch: (6/29 - 4/29) * 108/841 is about 0.008856, the same
  // as (6/29) cubed.
  EXPECT_DOUBLE_EQ(C::CIENormInv(6.0 / 29), (6.0 / 29 - 16.0 / 116) * 108 / 841);
}

TEST(ZtCIEBaseConversionTest, LabOfTheWhiteAndOfNegativeValues) {
  ExpectNear(C::XYZ2Lab(D50XYZ(), D50XYZ()), Lab, 100, 0, 0);
  // X / Xn is about -0.052, which the linear branch maps to about -0.27. With about 0.58 for Y, a*
  // is 500 * (-0.27 - 0.58), roughly -425: far out, but finite.
  const ZtVector negative = C::XYZ2Lab(Xyz(-5, 20, 10), D50XYZ());
  EXPECT_TRUE(std::isfinite(negative[1]));
  EXPECT_LT(negative[1], -100);
  // No clipping on the way back either.
  ExpectNear(C::Lab2XYZ(C::XYZ2Lab(Xyz(-5, 20, 10), D65XYZ()), D65XYZ()), XYZ, -5, 20, 10);
}

TEST(ZtCIEBaseConversionTest, LuvAtBlack) {
  ExpectNear(C::XYZ2Luv(Xyz(0, 0, 0), D50XYZ()), Luv, 0, 0, 0, 1e-12);
  // At a lightness this close to 0, dividing u* and v* by L* would blow up. The expected result
  // ignores them: X is 0 and Z is -5 Y, the same ratio that Yuv2XYZ gives for v = 0 below.
  const ZtVector dark = C::Luv2XYZ(ZtColor(Luv, 0.005, 10, 10), D50XYZ());
  EXPECT_EQ(dark[0], 0);
  EXPECT_DOUBLE_EQ(dark[2], -5 * dark[1]);
  const ZtVector colour = Xyz(30, 40, 20);
  ExpectNear(C::Luv2XYZ(C::XYZ2Luv(colour, D65XYZ()), D65XYZ()), XYZ, 30, 40, 20);
}

TEST(ZtCIEBaseConversionTest, ChromaticityForms) {
  // Black has no chromaticity, as the sum X + Y + Z is 0; the agreed answer is 1/3, 1/3 instead of
  // 0/0.
  ExpectNear(C::XYZ2Yxy(Xyz(0, 0, 0)), Yxy, 0, 1.0 / 3, 1.0 / 3);
  ExpectNear(C::XYZ2Yuv(Xyz(0, 0, 0)), Yuv, 0, 1.0 / 3, 1.0 / 3);
  // y below 0.001 is taken as 0.001.
  ExpectNear(C::Yxy2XYZ(ZtColor(Yxy, 50, 0.3, 0)), XYZ, 50 * 0.3 / 0.001, 50, (1 - 0.3 - 0.001) * 50 / 0.001);
  // A v of 0 would divide by zero; the fixed outcome is X = 0 and Z = -5 * 50 = -250.
  ExpectNear(C::Yuv2XYZ(ZtColor(Yuv, 50, 0.2, 0)), XYZ, 0, 50, -250);
  ExpectNear(C::Yxy2XYZ(C::XYZ2Yxy(Xyz(20, 30, 40))), XYZ, 20, 30, 40);
  ExpectNear(C::Yuv2XYZ(C::XYZ2Yuv(Xyz(20, 30, 40))), XYZ, 20, 30, 40);
  // For D50, X + 15 Y + 3 Z is 1843.89, so u' = 4 * 96.42 / 1843.89 = 0.209166 and v' = 900 /
  // 1843.89 = 0.488099.
  ExpectNear(C::XYZ2Yuv(D50XYZ()), Yuv, 100, 0.209166, 0.488099, 5e-7);
}

TEST(ZtCIEBaseConversionTest, PolarForms) {
  // atan2 gives -90 degrees here; hues are reported from 0 upwards, hence 270.
  ExpectNear(C::Lab2LCh(ZtColor(Lab, 50, 0, -10)), LCh, 50, 10, 270);
  // A neutral colour has no hue, and 0 is returned for it.
  ExpectNear(C::Lab2LCh(ZtColor(Lab, 50, 0, 0)), LCh, 50, 0, 0);
  // 725 is two full turns plus 5 degrees, so the way back returns 5.
  ExpectNear(C::Lab2LCh(C::LCh2Lab(ZtColor(LCh, 40, 30, 725))), LCh, 40, 30, 5);
  ExpectNear(C::Lab2LCh(C::LCh2Lab(ZtColor(LCh, 40, 30, -90))), LCh, 40, 30, 270);
  // Lab, Jab and Lcs keep extra channels; Luv does not.
  const ZtVector labx = C::Lab2LCh(ZtColor(Lab, 50, 3, 4, 77));
  EXPECT_EQ(labx.GetDim(), 4);
  EXPECT_EQ(labx[3], 77);
  EXPECT_EQ(C::Jab2JCh(ZtColor(Jab, 50, 3, 4, 77)).GetType(), JCh);
  EXPECT_EQ(C::Lcs2LcsH(ZtColor(Lcs, 50, 3, 4, 77)).GetDim(), 4);
  EXPECT_EQ(C::Luv2LChuv(ZtColor(Luv, 50, 3, 4, 77)).GetDim(), 3);
  ExpectNear(C::Luv2LChuv(ZtColor(Luv, 50, 3, 4)), LChu, 50, 5, std::atan2(4, 3) * 180 / M_PI);
  // Back to cartesian always gives three channels.
  EXPECT_EQ(C::JCh2Jab(ZtColor(JCh, 50, 5, 30, 9)).GetDim(), 3);
  ExpectNear(C::LcsH2Lcs(ZtColor(Lcsh, 50, 10, 90)), Lcs, 50, 0, 10);
  ExpectNear(C::LChuv2Luv(ZtColor(LChu, 50, 10, 180)), Luv, 50, -10, 0);
}

TEST(ZtCIEBaseConversionTest, RelativeXYZAndAdaptationByScaling) {
  ExpectNear(C::XYZ2XYZNorm(D50XYZ(), D50XYZ()), XYZN, 1, 1, 1);
  ExpectNear(C::XYZNorm2XYZ(ZtColor(XYZN, 0.5, 1, 2), D65XYZ()), XYZ, 47.52, 100, 217.78);
  // The scaling works on the first three channels whatever the type says: Yxy values are
  // multiplied by the ratios of the whites as if they were XYZ, and the tag and the fourth channel
  // pass through.
  const ZtVector adapted = C::XYZ2XYZ(ZtColor(Yxy, 10, 20, 30, 99), D50XYZ(), D65XYZ());
  EXPECT_EQ(adapted.GetType(), Yxy);
  EXPECT_EQ(adapted.GetDim(), 4);
  EXPECT_NEAR(adapted[0], 10 * 95.04 / 96.42, 1e-12);
  EXPECT_NEAR(adapted[2], 30 * 108.89 / 82.49, 1e-12);
  EXPECT_EQ(adapted[3], 99);
}

TEST(ZtCIEBaseConversionTest, Densities) {
  // 0.001 / 100 would be a density of 5, so the expected 4 shows that the ratios are limited at
  // 0.0001.
  const ZtVector dark = C::XYZ2DensityCMYK(Xyz(0.001, 0.001, 0.001), D50XYZ());
  EXPECT_EQ(dark.GetType(), DENS);
  ASSERT_EQ(dark.GetDim(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(dark[i], 4, 1e-12);
  const ZtVector white = C::XYZ2DensityCMYK(D50XYZ(), D50XYZ());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(white[i], 0, 1e-12);
  // The ratios to the white are 0.1, 1 and 0.01, which gives densities of 1, 0 and 2.
  const ZtVector mid = C::XYZ2DensityCMYK(Xyz(96.42 / 10, 100, 82.49 / 100), D50XYZ());
  EXPECT_NEAR(mid[0], 1, 1e-12);
  EXPECT_NEAR(mid[1], 0, 1e-12);
  EXPECT_NEAR(mid[2], 2, 1e-12);
  // The fourth density comes from the mean of the three ratios, 0.37, and not from the mean of the
  // densities: about 0.43 instead of 1.
  EXPECT_NEAR(mid[3], -std::log10((0.1 + 1 + 0.01) / 3), 1e-12);
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F with different fixtures
// under one suite name.
class ZtCIEBaseConversionErrorTest : public zttest::QuietTest {};

TEST_F(ZtCIEBaseConversionErrorTest, ShortColoursAndWhitesAreIndexErrors) {
  const ZtVector two = ZtColor(XYZ, 1, 2);
  EXPECT_ZT_ERROR(C::XYZ2Lab(two, D50XYZ()), ZtErr::IndexError);
  // The white is checked for three channels just like the colour.
  EXPECT_ZT_ERROR(C::XYZ2Lab(D50XYZ(), two), ZtErr::IndexError);
  EXPECT_ZT_ERROR(C::Lab2XYZ(two, D50XYZ()), ZtErr::IndexError);
  EXPECT_ZT_ERROR(C::XYZ2Luv(two, D50XYZ()), ZtErr::IndexError);
  EXPECT_ZT_ERROR(C::XYZ2Yxy(two), ZtErr::IndexError);
  EXPECT_ZT_ERROR(C::XYZ2Yuv(two), ZtErr::IndexError);
  EXPECT_ZT_ERROR(C::Lab2LCh(two), ZtErr::IndexError);
  EXPECT_ZT_ERROR(C::LCh2Lab(two), ZtErr::IndexError);
  EXPECT_ZT_ERROR(C::XYZ2XYZ(D50XYZ(), two, D65XYZ()), ZtErr::IndexError);
  EXPECT_ZT_ERROR(C::XYZ2DensityCMYK(two, D50XYZ()), ZtErr::IndexError);
}

// Densities report a zero in the white as an error, whereas XYZ2Lab lets it through as an
// infinity.
TEST_F(ZtCIEBaseConversionErrorTest, ZeroWhiteComponentInDensitiesIsDivZero) {
  EXPECT_ZT_ERROR(C::XYZ2DensityCMYK(D50XYZ(), Xyz(96.42, 0, 82.49)), ZtErr::DivZero);
}

TEST(ZtCIEBaseConversionTest, ZeroWhiteComponentGivesInfinities) {
  // 10 / 0 is infinite in IEEE arithmetic and stays so through the cube root, so a* is infinite.
  const ZtVector lab = C::XYZ2Lab(Xyz(10, 10, 10), Xyz(0, 100, 100));
  EXPECT_TRUE(std::isinf(lab[1]));
}

TEST(ZtCIEBaseConversionTest, ArgumentsAreLeftAlone) {
  const ZtVector colour = Xyz(10, 20, 30);
  const ZtVector copy = colour;
  C::XYZ2Lab(colour, D50XYZ());
  C::XYZ2XYZ(colour, D50XYZ(), D65XYZ());
  C::Lab2LCh(colour);
  EXPECT_EQ(colour, copy);
  EXPECT_EQ(colour.GetType(), XYZ);
}

TEST(ZtCIEBaseConversionTest, ConeMatricesAndTheirInverses) {
  // Functions and not matrices are stored, so that the loop can call each one twice and compare
  // the addresses.
  struct Case {
    const ZtMatrix& (*forward)();
    const ZtMatrix& (*inverse)();
    double first, last;
  };
  const Case cases[] = {{&XYZ2Bradford, &Bradford2XYZ, 0.8951, 1.0296},
                        {&XYZ2vonKries, &vonKries2XYZ, 0.40024, 0.91822},
                        {&XYZ2LMS, &LMS2XYZ, 0.3897, 1.0},
                        {&XYZ2CAT02, &CAT022XYZ, 0.7328, 0.9834},
                        {&XYZ2ZtAdaptation, &ZtAdaptation2XYZ, 1.0, 1.0}};
  for (const Case& c : cases) {
    const ZtMatrix& m = c.forward();
    // Both calls must return the same object; callers may hold on to the reference, and the matrix
    // is not built anew.
    EXPECT_EQ(&m, &c.forward());
    EXPECT_EQ(m(0, 0), c.first);
    EXPECT_EQ(m(2, 2), c.last);
    // The inverses must undo the forward matrices to 1e-12, which inverses rounded to a few
    // decimals would miss.
    EXPECT_TRUE((m * c.inverse()).IsIdentity(1e-12));
  }
  // Off-diagonal entries tell a matrix from its transpose, which the corner entries above cannot
  // do.
  EXPECT_EQ(XYZ2CAT02()(1, 0), -0.7036);
  EXPECT_EQ(XYZ2ZtAdaptation()(2, 1), -0.06);
}

// --- Against lcms2 ---------------------------------------------------------------

cmsCIEXYZ LcmsXYZ(const ZtVector& v) {
  return {v[0], v[1], v[2]};
}

// Colours from deep shadow (the linear toe) to above the white.
std::vector<ZtVector> GeneratedXYZ() {
  // The fixed seed repeats the same colours on each run, so a failure can be reproduced.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<ZtVector> colours;
  for (int i = 0; i < 2000; ++i) {
    // A scale of 1.5 puts values on both sides of the branch point near Y = 0.8856; 120 reaches
    // past the white at 100.
    const double scale = i % 4 == 0 ? 1.5 : 120;  // every fourth in the toe
    colours.push_back(Xyz(unit(random) * scale, unit(random) * scale, unit(random) * scale));
  }
  return colours;
}

TEST(ZtCIEBaseConversionTest, LabAndChromaticityAgreeWithLcms) {
  for (const ZtVector* white : {&D50XYZ(), &D65XYZ()}) {
    const cmsCIEXYZ w = LcmsXYZ(*white);
    for (const ZtVector& c : GeneratedXYZ()) {
      const cmsCIEXYZ xyz = LcmsXYZ(c);
      cmsCIELab lab;
      // lcms2 takes the white first, then the output, then the input.
      cmsXYZ2Lab(&w, &lab, &xyz);
      const ZtVector ours = C::XYZ2Lab(c, *white);
      ExpectNear(ours, Lab, lab.L, lab.a, lab.b, 1e-9);

      cmsCIEXYZ back;
      cmsLab2XYZ(&w, &back, &lab);
      // Values in the toe are small: compare with a relative tolerance there.
      const ZtVector ourBack = C::Lab2XYZ(ours, *white);
      ExpectNear(ourBack, XYZ, back.X, back.Y, back.Z, 1e-9 * (1 + c.Max()));

      cmsCIELCh lch;
      cmsLab2LCh(&lch, &lab);
      const ZtVector ourLch = C::Lab2LCh(ours);
      EXPECT_NEAR(ourLch[1], lch.C, 1e-9);
      // Near the neutral axis the hue is mere rounding noise, so two correct results could differ
      // by many degrees.
      if (lch.C > 1e-6) {
        EXPECT_NEAR(ourLch[2], lch.h, 1e-7);
      }

      cmsCIExyY xyY;
      cmsXYZ2xyY(&xyY, &xyz);
      // Our channels run Y, x, y, while the lcms2 struct is read by field name, so the order is
      // set here.
      ExpectNear(C::XYZ2Yxy(c), Yxy, xyY.Y, xyY.x, xyY.y, 1e-12);
    }
  }
}

TEST(ZtCIEBaseConversionTest, ColourSpaceCodesEqualLcmsSignatures) {
  struct Case {
    unsigned long ours;
    cmsColorSpaceSignature lcms;
  };
  const Case cases[] = {
      {XYZ, cmsSigXYZData},
      {Lab, cmsSigLabData},
      {Luv, cmsSigLuvData},
      {Yxy, cmsSigYxyData},
      {RGB, cmsSigRgbData},
      {GRAY, cmsSigGrayData},
      {HSV, cmsSigHsvData},
      {HLS, cmsSigHlsData},
      {CMYK, cmsSigCmykData},
      {CMY, cmsSigCmyData},
      {MultiColor(1), cmsSig1colorData},
      {MultiColor(2), cmsSig2colorData},
      {MultiColor(3), cmsSig3colorData},
      {MultiColor(4), cmsSig4colorData},
      {MultiColor(5), cmsSig5colorData},
      {MultiColor(6), cmsSig6colorData},
      {MultiColor(7), cmsSig7colorData},
      {MultiColor(8), cmsSig8colorData},
      {MultiColor(9), cmsSig9colorData},
      {MultiColor(10), cmsSig10colorData},
      {MultiColor(11), cmsSig11colorData},
      {MultiColor(12), cmsSig12colorData},
      {MultiColor(13), cmsSig13colorData},
      {MultiColor(14), cmsSig14colorData},
      {MultiColor(15), cmsSig15colorData},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.ours, static_cast<unsigned long>(c.lcms)) << ZtColorType::GetName(c.ours).c_str();
    // The channel counts have to agree too, for instance 15 for MultiColor(15).
    EXPECT_EQ(ZtColorType::GetDim(c.ours), static_cast<int>(cmsChannelsOf(c.lcms)));
  }
}

}  // namespace ztciebaseconversion_test
