/*
 * Checks the mapping between device RGB and XYZ that is set up from measured colours, with and
 * without a black level, and the two functions that rescale three primaries to a given white.
 * WithBlack builds a Display, Samples writes its colours into a pair of matrices, and Setup takes
 * both. The mapping must then reproduce the measured colours in both directions, and a Setup that
 * fails must leave the earlier mapping in force.
 */
#include "ZtModels/ZtRGBXYZTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtTestKit.h"

namespace ztrgbxyztrafo_test {

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}
ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

// A dimension mismatch ends this helper before it indexes past the shorter vector, but the calling
// test runs on. Types are not compared, so a test that cares about them checks GetType() itself.
void ExpectNear(const ZtVector& a, const ZtVector& b, double tol) {
  ASSERT_EQ(a.GetDim(), b.GetDim());
  for (int i = 0; i < a.GetDim(); ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

// sRGB-like primaries with the black's light in each.
struct Display {
  ZtVector red, green, blue, black;
  // Each primary already contains the black once, so their sum contains it three times and two
  // must go. With a black of Y 0.8 the sum is 23.0 + 72.5 + 6.9 = 102.4, and 1.6 less gives 100.8.
  ZtVector White() const {
    ZtVector w = red;
    w += green;
    w += blue;
    ZtVector k = black;
    k *= 2;
    w -= k;
    return w;
  }
  // Device and XYZ columns in a shuffled order, with an extra mid grey.
  void Samples(ZtMatrix& rgb, ZtMatrix& xyz) const {
    // Entry i belongs to entry i of colours, so both lists must change together. The grey's Y of
    // 21 is far from the 50 or so of a linear mix at 128, so a fit that included it would miss the
    // primaries.
    const ZtVector devices[] = {RGB(128, 128, 128), BlueRGB(), BlackRGB(), RedRGB(), WhiteRGB(), GreenRGB()};
    const ZtVector colours[] = {XYZ(20, 21, 22), blue, black, red, White(), green};
    rgb = ZtMatrix(3, 6, ZtSpace::RGB);
    xyz = ZtMatrix(3, 6, ZtSpace::XYZ);
    for (int i = 0; i < 6; ++i) {
      rgb.SetColVector(i, devices[i]);
      xyz.SetColVector(i, colours[i]);
    }
  }
};

Display WithBlack(double k) {
  // The extra 1.1 on Z gives the black another chromaticity than the white, so mapping it takes
  // more than scaling the white down.
  const ZtVector black = XYZ(k * 0.9642, k, k * 0.8249 * 1.1);
  auto plus = [&](ZtVector v) {
    v += black;
    return v;
  };
  return {plus(XYZ(43.6, 22.2, 1.4)), plus(XYZ(38.5, 71.7, 9.7)), plus(XYZ(14.3, 6.1, 71.4)), black};
}

TEST(ZtRGBXYZTrafoTest, OffsetMappingWithoutBlackHasThePrimariesAsColumns) {
  const Display d = WithBlack(0);
  ZtMatrix rgb, xyz;
  d.Samples(rgb, xyz);
  ZtRGBXYZMatrixOffsetTrafo mapping;
  mapping.Setup(rgb, xyz);
  const ZtMatrix m = mapping.GetRGB2XYZMatrix();
  const ZtVector primaries[] = {d.red, d.green, d.blue};
  // Device values run to 255, so a column holds the primary's XYZ per device step: red's Y entry
  // is 22.2 / 255, about 0.0871.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(m(r, c), primaries[c][r] / 255, 1e-12);
  ExpectNear(mapping.RGB2XYZ(WhiteRGB()), d.White(), 1e-9);
  ExpectNear(mapping.XYZ2RGB(d.red), RedRGB(), 1e-9);
  EXPECT_EQ(mapping.XYZ2RGB(d.red).GetType(), ZtSpace::RGB);
}

TEST(ZtRGBXYZTrafoTest, FreshMappingsAreTheIdentity) {
  ZtRGBXYZMatrixBPCTrafo mapping;
  ExpectNear(mapping.RGB2XYZ(RGB(10, 20, 30)), XYZ(10, 20, 30), 1e-12);
  ExpectNear(mapping.XYZ2RGB(XYZ(10, 20, 30)), RGB(10, 20, 30), 1e-12);
}

TEST(ZtRGBXYZTrafoTest, BPCMappingSendsDeviceBlackAndWhiteToTheMeasuredOnesAndBack) {
  const Display d = WithBlack(0.8);
  ZtMatrix rgb, xyz;
  d.Samples(rgb, xyz);
  ZtRGBXYZMatrixBPCTrafo mapping;
  mapping.Setup(rgb, xyz);
  ExpectNear(mapping.RGB2XYZ(BlackRGB()), d.black, 1e-9);
  ExpectNear(mapping.RGB2XYZ(WhiteRGB()), d.White(), 1e-9);
  ExpectNear(mapping.XYZ2RGB(d.black), BlackRGB(), 1e-6);
  ExpectNear(mapping.XYZ2RGB(d.White()), WhiteRGB(), 1e-6);
  // Round trip through the fade region near black.
  for (const ZtVector& c : {RGB(3, 1, 2), RGB(10, 12, 8), RGB(40, 90, 200)})
    ExpectNear(mapping.XYZ2RGB(mapping.RGB2XYZ(c)), c, 0.05);
}

TEST(ZtRGBXYZTrafoTest, BPCMappingWithoutBlackEqualsTheOffsetMapping) {
  const Display d = WithBlack(0);
  ZtMatrix rgb, xyz;
  d.Samples(rgb, xyz);
  ZtRGBXYZMatrixBPCTrafo bpc;
  ZtRGBXYZMatrixOffsetTrafo offset;
  bpc.Setup(rgb, xyz);
  offset.Setup(rgb, xyz);
  for (const ZtVector& c : {RGB(0, 0, 0), RGB(1, 2, 3), RGB(128, 64, 32), RGB(255, 255, 255)}) {
    ExpectNear(bpc.RGB2XYZ(c), offset.RGB2XYZ(c), 1e-12);
    ExpectNear(bpc.XYZ2RGB(offset.RGB2XYZ(c)), c, 1e-9);
  }
}

TEST(ZtRGBXYZTrafoTest, SetupWithMissingColumnsFailsAndKeepsTheMapping) {
  const Display d = WithBlack(0.5);
  ZtMatrix rgb, xyz;
  d.Samples(rgb, xyz);
  ZtRGBXYZMatrixBPCTrafo mapping;
  mapping.Setup(rgb, xyz);
  const ZtVector before = mapping.RGB2XYZ(RGB(100, 50, 25));
  EXPECT_ZT_ERROR(mapping.Setup(ZtMatrix(), xyz), ZtErr::IndexError);
  ZtMatrix shortXYZ(3, 2, ZtSpace::XYZ);
  EXPECT_ZT_ERROR(mapping.Setup(rgb, shortXYZ), ZtErr::IndexError);
  // A tolerance of 0 demands the identical result, so neither failed call may have altered the
  // mapping, not even in part.
  ExpectNear(mapping.RGB2XYZ(RGB(100, 50, 25)), before, 0.0);
}

TEST(ZtRGBXYZTrafoTest, PrimariesThatDoNotSpanXYZAreSingular) {
  Display d = WithBlack(0);
  d.blue = d.red;  // two equal primaries
  ZtMatrix rgb, xyz;
  d.Samples(rgb, xyz);
  ZtRGBXYZMatrixOffsetTrafo mapping;
  EXPECT_ZT_ERROR(mapping.Setup(rgb, xyz), ZtErr::SingularMatrixErr);
  ExpectNear(mapping.RGB2XYZ(RGB(1, 2, 3)), XYZ(1, 2, 3), 0.0);
}

TEST(ZtRGBXYZTrafoTest, Scale2WhiteKeepsChromaticitiesAndHitsTheWhite) {
  const Display d = WithBlack(0);
  ZtVector r = d.red, g = d.green, b = d.blue;
  Scale2White(r, g, b, d.White());  // already adding up: unchanged
  ExpectNear(r, d.red, 1e-9);
  ExpectNear(b, d.blue, 1e-9);
  ZtVector w2 = d.White();
  w2 *= 2;
  Scale2White(r, g, b, w2);
  ZtVector r2 = d.red;
  r2 *= 2;
  ExpectNear(r, r2, 1e-9);
  const ZtVector d65 = XYZ(95.047, 100, 108.883);
  // The primaries are changed in place and come in here already doubled, which leaves X / (X + Y +
  // Z) as it was. This white is not a multiple of the old one, so one common factor cannot reach
  // it.
  Scale2White(r, g, b, d65);
  ZtVector sum = r;
  sum += g;
  sum += b;
  ExpectNear(sum, d65, 1e-9);
  EXPECT_NEAR(r[0] / r.Sum(), d.red[0] / d.red.Sum(), 1e-12);
  EXPECT_NEAR(g[1] / g.Sum(), d.green[1] / d.green.Sum(), 1e-12);
}

TEST(ZtRGBXYZTrafoTest, Normalize2WhiteHitsTheWhiteButChangesChromaticities) {
  const Display d = WithBlack(0);
  ZtVector r = d.red, g = d.green, b = d.blue;
  ZtVector w2 = d.White();
  w2 *= 2;
  Normalize2White(r, g, b, w2);
  ZtVector g2 = d.green;
  g2 *= 2;
  ExpectNear(g, g2, 1e-9);
  const ZtVector d65 = XYZ(95.047, 100, 108.883);
  Normalize2White(r, g, b, d65);
  ZtVector sum = r;
  sum += g;
  sum += b;
  ExpectNear(sum, d65, 1e-9);
  EXPECT_GT(std::fabs(r[0] / r.Sum() - d.red[0] / d.red.Sum()), 1e-3);
}

TEST(ZtRGBXYZTrafoTest, APrimaryGivenAsLabComesBackAsLab) {
  const Display d = WithBlack(0);
  // Only red is Lab, so one call handles mixed types. Lab is not linear in light, so the doubling
  // is checked after conversion back to XYZ.
  ZtVector r = ZtCIEConversion(ZtSpace::Lab, d.red), g = d.green, b = d.blue;
  ZtVector w2 = d.White();
  w2 *= 2;
  Scale2White(r, g, b, w2);
  EXPECT_EQ(r.GetType(), ZtSpace::Lab);
  ZtVector r2 = d.red;
  r2 *= 2;
  ExpectNear(ZtCIEConversion(ZtSpace::XYZ, r), r2, 1e-6);
}

}  // namespace ztrgbxyztrafo_test
