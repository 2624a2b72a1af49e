#include "ZtModels/ZtXYZTrafoBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"

namespace ztxyztrafobase_test {

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

void ExpectNear(const ZtVector& a, const ZtVector& b, double tol) {
  ASSERT_EQ(a.GetDim(), b.GetDim());
  for (int i = 0; i < a.GetDim(); ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

struct RenderingRow {
  int code;
  const char* name;
  int standard;
  bool relativeBlack;
  bool relativeWhite;
};

const RenderingRow kRenderings[] = {
    {0, "Perceptual", 0, true, true},
    {1, "RelativeColorimetric", 1, false, true},
    {2, "Saturation", 2, true, true},
    {3, "AbsoluteColorimetric", 3, false, false},
    {10, "BlackCompensation", 0, true, true},
    {11, "AbsolutePerceptual", 3, true, false},
    {12, "AbsLightenerCompensation", 3, false, false},
    {13, "GamutCompression", 0, true, true},
    {14, "PerceptualCompression", 0, true, true},
    {15, "RelativeCompression", 0, true, true},
    {16, "AbsoluteCompression", 0, true, true},
    {17, "ZtRelative", 1, false, true},
    {18, "ZtAbsolute", 3, false, false},
    {19, "RelativeLightness", 1, false, true},
    {21, "CustomRendering1", 0, true, true},
    {22, "CustomRendering2", 0, true, true},
    {23, "CustomRendering3", 0, true, true},
    {24, "CustomRendering4", 0, true, true},
    {25, "CustomRendering5", 0, true, true},
    {26, "MinimumBlackCompression", 3, true, false},
    {27, "MinimumWhiteCompression", 1, false, true},
    {28, "MinimumCompression", 0, true, true},
    {30, "ZtTestCompression", 0, true, true},
    // Codes without a name.
    {4, "Unknown RI", 0, true, true},
    {9, "Unknown RI", 0, true, true},
    {20, "Unknown RI", 0, true, true},
    {29, "Unknown RI", 0, true, true},
    {31, "Unknown RI", 0, true, true},
    {-1, "Unknown RI", 0, true, true},
};

TEST(ZtXYZTrafoBaseTest, RenderingTableOfNamesIntentsAndRelativeTests) {
  for (const RenderingRow& row : kRenderings) {
    SCOPED_TRACE(row.code);
    EXPECT_STREQ(ZtGetRenderingName(row.code), row.name);
    EXPECT_EQ(ZtGetStandardRendering(row.code), row.standard);
    EXPECT_EQ(ZtIsStandardRendering(row.code), row.code >= 0 && row.code <= 3);
    EXPECT_EQ(ZtIsRelativeBlackRendering(row.code), row.relativeBlack);
    EXPECT_EQ(ZtIsRelativeWhiteRendering(row.code), row.relativeWhite);
    const bool named = std::strcmp(row.name, "Unknown RI") != 0;
    if (named) {
      EXPECT_EQ(ZtRenderingNameToValue(row.name), row.code);
    }
  }
}

TEST(ZtXYZTrafoBaseTest, NameLookupIsExactAndAnswersMinusOneOtherwise) {
  EXPECT_EQ(ZtRenderingNameToValue("perceptual"), -1);
  EXPECT_EQ(ZtRenderingNameToValue("Perceptual "), -1);
  EXPECT_EQ(ZtRenderingNameToValue("Unknown RI"), -1);
  EXPECT_EQ(ZtRenderingNameToValue(""), -1);
  EXPECT_EQ(ZtRenderingNameToValue(nullptr), -1);
  EXPECT_EQ(ZtRenderingNameToValue("MinimumCompression"), 28);
}

TEST(ZtXYZTrafoBaseTest, CompensateBlackWithEqualBlacksChangesNothing) {
  const ZtVector colour = XYZ(10, 12, 9);
  const ZtVector black = XYZ(1, 1.1, 0.9);
  ExpectNear(ZtXYZTrafoBase::CompensateBlack(colour, black, black, D50XYZ()), colour, 0.0);
}

TEST(ZtXYZTrafoBaseTest, CompensateBlackMovesTheSourceBlackExactlyOntoTheDestinationBlack) {
  const ZtVector from = XYZ(1, 1.1, 0.9), to = XYZ(0.5, 0.4, 0.8);
  const ZtVector out = ZtXYZTrafoBase::CompensateBlack(from, from, to, D50XYZ());
  ExpectNear(out, to, 1e-12);
  EXPECT_EQ(out.GetType(), ZtSpace::XYZ);
  // Below the black the shift is complete too.
  ExpectNear(ZtXYZTrafoBase::CompensateBlack(ZeroXYZ(), from, to, D50XYZ()),
             XYZ(to[0] - from[0], to[1] - from[1], to[2] - from[2]), 1e-12);
}

TEST(ZtXYZTrafoBaseTest, CompensateBlackFadesOutWithinTheDarkestTenthForAFourPercentBlack) {
  const ZtVector white = D50XYZ();
  ZtVector from = white;
  from *= 0.04;  // f = 0.5 / (0.04 + 0.01) = 10: the weight is 0 at t = 1
  const ZtVector to = XYZ(0, 0, 0);
  auto at = [&](double fraction) {  // a grey at that fraction of the black-to-white range
    ZtVector c = white;
    c -= from;
    c *= fraction;
    c += from;
    return c;
  };
  ExpectNear(ZtXYZTrafoBase::CompensateBlack(at(0.1), from, to, white), at(0.1), 1e-12);
  // Half way into the fade: weight (1 - 0.5)^2.
  ZtVector expected = from;
  expected *= -0.25;
  expected += at(0.05);
  ExpectNear(ZtXYZTrafoBase::CompensateBlack(at(0.05), from, to, white), expected, 1e-9);
}

TEST(ZtXYZTrafoBaseTest, BaseTransformWithZeroBlacksAndEqualWhitesIsTheIdentity) {
  ZtXYZTrafoBase trafo(0);
  const ZtVector lab = ZtVector(3, ZtSpace::Lab, 50, 20, -30);
  ExpectNear(trafo.Transform(lab), ZtCIEConversion(ZtSpace::XYZ, lab), 1e-9);
  EXPECT_EQ(trafo.GetSrcType(), ZtSpace::XYZ);
  EXPECT_EQ(trafo.GetDstType(ZtSpace::Lab), ZtSpace::XYZ);
}

TEST(ZtXYZTrafoBaseTest, BaseTransformMapsBlackToBlackAndWhiteToWhite) {
  ZtXYZTrafoBase trafo(1);
  const ZtVector srcBlack = XYZ(1, 1.2, 0.8), srcWhite = XYZ(95, 100, 108);
  const ZtVector dstBlack = XYZ(0.3, 0.35, 0.3), dstWhite = D50XYZ();
  trafo.Init(srcBlack, srcWhite, dstBlack, dstWhite);
  EXPECT_EQ(trafo.GetOptions(), 1);
  ExpectNear(trafo.Transform(srcBlack), dstBlack, 1e-9);
  ExpectNear(trafo.Transform(srcWhite), dstWhite, 1e-9);
  EXPECT_FALSE(trafo.IsDirty());
  ZtVector neutral = srcWhite;
  neutral *= srcBlack.Sum() / srcWhite.Sum();
  ExpectNear(trafo.GetNeutralSrcBlack(), neutral, 1e-12);
}

TEST(ZtXYZTrafoBaseTest, SettersStoreOtherCIESpacesAsXYZ) {
  ZtXYZTrafoBase trafo(0);
  const ZtVector lab(3, ZtSpace::Lab, 90, 2, -3);
  const ZtVector yxy(3, ZtSpace::Yxy, 5, 0.3, 0.32);
  trafo.SetDstWhite(lab);
  trafo.SetSrcBlack(yxy);
  ExpectNear(trafo.GetDstWhite(), ZtCIEConversion(ZtSpace::XYZ, lab), 1e-12);
  ExpectNear(trafo.GetSrcBlack(), ZtCIEConversion(ZtSpace::XYZ, yxy), 1e-12);
  EXPECT_EQ(trafo.GetSrcBlack().GetType(), ZtSpace::XYZ);
}

TEST(ZtXYZTrafoBaseTest, AWhiteChannelOnItsNeutralBlackIsOnlyOffsetNeverNaN) {
  ZtXYZTrafoBase trafo(0);
  // A source white with Z = 0 and a zero black: the neutral black's Z is 0 too.
  trafo.Init(ZeroXYZ(), XYZ(90, 100, 0), ZeroXYZ(), D50XYZ());
  const ZtVector out = trafo.Transform(XYZ(40, 50, 3));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(out[i])) << i;
  EXPECT_DOUBLE_EQ(out[2], 3.0);
}

TEST(ZtXYZTrafoBaseTest, DummyRenderingOnlyConvertsToXYZ) {
  ZtDummyXYZTrafo trafo;
  trafo.Init(XYZ(1, 1, 1), XYZ(90, 100, 80), ZeroXYZ(), D50XYZ());
  const ZtVector lab(3, ZtSpace::Lab, 30, 10, 10);
  ExpectNear(trafo.Transform(lab), ZtCIEConversion(ZtSpace::XYZ, lab), 1e-12);
}

}  // namespace ztxyztrafobase_test
