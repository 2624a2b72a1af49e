#include "ZtModels/ZtXYZLinearBlackWhiteTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtLcmsLiftedBlack.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztxyzlinearblackwhitetrafo_test {

using zttest::VectorNear;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

TEST(ZtXYZLinearBlackWhiteTrafoTest, ICC4PerceptualBlackGoesToZeroAndBack) {
  // lcms2's version 4 perceptual black, on the scale of white Y = 1.
  const ZtVector lcmsBlack =
      XYZ(100 * cmsPERCEPTUAL_BLACK_X, 100 * cmsPERCEPTUAL_BLACK_Y, 100 * cmsPERCEPTUAL_BLACK_Z);
  EXPECT_TRUE(VectorNear(ICC4PerceptualBlackPointXYZ(), lcmsBlack, 1e-12));
  ZtICC4ToZeroPerceptualBlackPointTrafo toZero;
  ZtZeroToICC4PerceptualBlackPointTrafo fromZero;
  struct Case {
    ZtXYZTrafoBase* trafo;
    ZtVector in, out;
  };
  const Case cases[] = {
      {&toZero, lcmsBlack, ZeroXYZ()},
      {&toZero, D50XYZ(), D50XYZ()},
      {&fromZero, ZeroXYZ(), lcmsBlack},
      {&fromZero, D50XYZ(), D50XYZ()},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(VectorNear(c.trafo->Transform(c.in), c.out, 1e-12)) << c.in.GetString().c_str();
  const ZtVector grey = XYZ(30, 31, 27);
  EXPECT_TRUE(VectorNear(fromZero.Transform(toZero.Transform(grey)), grey, 1e-12));
}

TEST(ZtXYZLinearBlackWhiteTrafoTest, AChannelWhoseWhiteIsItsBlackGivesTheMeanOfTheDestination) {
  ZtXYZLinearBlackWhiteTrafo trafo;
  trafo.Init(XYZ(1, 2, 40), XYZ(90, 100, 40), XYZ(0.5, 0.5, 0.5), XYZ(96, 100, 82));
  const ZtVector out = trafo.Transform(XYZ(45.5, 51, 10));
  EXPECT_DOUBLE_EQ(out[2], (0.5 + 82) / 2);
  EXPECT_NEAR(out[0], 0.5 + 0.5 * 95.5, 1e-12);
  EXPECT_NEAR(out[1], 0.5 + 0.5 * 99.5, 1e-12);
}

// lcms2's black-point compensation is a per-channel linear map between the
// D50 whites and the two blacks it detects: its relative transform with
// compensation from a profile whose tone curves lift the black must match
// this rendering between the same points, applied to lcms2's plain relative
// transform of the same colours.
TEST(ZtXYZLinearBlackWhiteTrafoTest, MatchesLcmsBlackPointCompensation) {
  cmsHPROFILE rgb = zttest::LcmsLiftedBlackProfile(0.02);
  cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
  ASSERT_TRUE(rgb && xyzProfile);
  cmsCIEXYZ srcBlack, dstBlack;
  ASSERT_TRUE(cmsDetectBlackPoint(&srcBlack, rgb, INTENT_RELATIVE_COLORIMETRIC, 0));
  // lcms2 finds no black in its XYZ profile and answers (and uses) zero.
  cmsDetectDestinationBlackPoint(&dstBlack, xyzProfile, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsCloseProfile(xyzProfile);
  cmsHTRANSFORM plain = zttest::LcmsRGBToXYZTransform(rgb, TYPE_RGB_DBL, TYPE_XYZ_DBL, false, false);
  cmsHTRANSFORM compensated = zttest::LcmsRGBToXYZTransform(rgb, TYPE_RGB_DBL, TYPE_XYZ_DBL, true, false);
  cmsCloseProfile(rgb);
  ASSERT_TRUE(plain && compensated);
  EXPECT_GT(srcBlack.Y, 0.001) << "the profile lifts its black";

  ZtXYZLinearBlackWhiteTrafo trafo;
  trafo.Init(XYZ(100 * srcBlack.X, 100 * srcBlack.Y, 100 * srcBlack.Z), D50XYZ(),
             XYZ(100 * dstBlack.X, 100 * dstBlack.Y, 100 * dstBlack.Z), D50XYZ());
  // lcms2 evaluates its pipelines in single precision, which leaves a few
  // parts in 1e8 of the white (3e-6 here) between the two.
  const double tolerance = 2e-5;
  std::mt19937 random(45);
  std::uniform_real_distribution<double> unit(0, 1);
  double worst = 0;
  for (int k = 0; k < 200; ++k) {
    double in[3] = {unit(random), unit(random), unit(random)};
    if (k < 8)
      for (int c = 0; c < 3; ++c) in[c] = (k >> c) & 1;  // the corners, black and white among them
    cmsCIEXYZ a, b;
    cmsDoTransform(plain, in, &a, 1);
    cmsDoTransform(compensated, in, &b, 1);
    const ZtVector ours = trafo.Transform(XYZ(100 * a.X, 100 * a.Y, 100 * a.Z));
    const ZtVector peer = XYZ(100 * b.X, 100 * b.Y, 100 * b.Z);
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(ours[c] - peer[c]));
    EXPECT_TRUE(VectorNear(ours, peer, tolerance)) << in[0] << " " << in[1] << " " << in[2];
  }
  std::printf("largest difference to lcms2's compensation: %.3g (tolerance %.3g)\n", worst, tolerance);
  cmsDeleteTransform(plain);
  cmsDeleteTransform(compensated);
}

}  // namespace ztxyzlinearblackwhitetrafo_test
