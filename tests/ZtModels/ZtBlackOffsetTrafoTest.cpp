/*
 * Checks a mapping of XYZ colours that moves black and white to new places while greys stay on the
 * line between them and primaries keep their direction. Init sets the blacks and whites,
 * SetColorants the primaries, and Transform needs a matrix that follows from them. The later tests
 * therefore look at when that matrix is made: after unusable primaries, after these are replaced,
 * and with the dirty flag cleared early.
 */
#include "ZtModels/ZtBlackOffsetTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztblackoffsettrafo_test {

using zttest::VectorNear;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

ZtVector Mix(const ZtVector& a, const ZtVector& b, double f) {  // a + f (b - a)
  // Works on a copy of b, so both inputs stay as they are; f = 0 gives a and f = 1 gives b.
  // Between the source black and white, f = 0.1 has Y = 1 + 0.1 * 99 = 10.9.
  ZtVector r = b;
  r -= a;
  r *= f;
  r += a;
  return r;
}

const ZtVector kSrcBlack = XYZ(1.2, 1.0, 0.6);
const ZtVector kSrcWhite = XYZ(95.0, 100.0, 108.9);
const ZtVector kDstBlack = XYZ(0.3, 0.34, 0.32);

TEST(ZtBlackOffsetTrafoTest, DefaultPrimariesZeroBlacksAndEqualWhitesAreTheIdentity) {
  ZtBlackOffsetTrafo trafo;
  const ZtVector colours[] = {XYZ(0, 0, 0), XYZ(41, 50, 20), XYZ(10, 5, 70),
                              ZtVector(3, ZtSpace::Lab, 60, -30, 20)};
  for (const ZtVector& c : colours)
    EXPECT_TRUE(VectorNear(trafo.Transform(c), ZtCIEConversion(ZtSpace::XYZ, c), 1e-9))
        << c.GetString().c_str();
}

TEST(ZtBlackOffsetTrafoTest, MovesBlackAndWhiteAndKeepsGreysAndPrimaryDirections) {
  ZtBlackOffsetTrafo trafo;
  trafo.Init(kSrcBlack, kSrcWhite, kDstBlack, D50XYZ());
  EXPECT_TRUE(VectorNear(trafo.Transform(kSrcBlack), kDstBlack, 1e-9));
  EXPECT_TRUE(VectorNear(trafo.Transform(kSrcWhite), D50XYZ(), 1e-9));
  for (double f : {0.1, 0.5, 0.9})
    EXPECT_TRUE(VectorNear(trafo.Transform(Mix(kSrcBlack, kSrcWhite, f)), Mix(kDstBlack, D50XYZ(), f), 1e-9))
        << f;
  // A colour on the line from the source black through a primary lands on the
  // line from the destination black through the same primary.
  const ZtVector primaries[] = {RedRGB(), GreenRGB(), BlueRGB()};
  for (const ZtVector& rgb : primaries) {
    const ZtVector p = ZtColorConversion(ZtSpace::XYZ, rgb);
    ZtVector out = trafo.Transform(Mix(kSrcBlack, p, 0.5));
    out -= kDstBlack;
    ZtVector direction = p;
    direction -= kDstBlack;
    // How far along the line the colour lands is left open. The factor is taken from Y, so Y
    // agrees by construction and X and Z carry the check.
    const double k = out[1] / direction[1];
    direction *= k;
    EXPECT_TRUE(VectorNear(out, direction, 1e-9)) << rgb.GetString().c_str();
  }
}

// A suite name of its own, because GoogleTest does not allow TEST and TEST_F with different
// fixtures in one suite.
class ZtBlackOffsetTrafoQuietTest : public zttest::QuietTest {};

TEST_F(ZtBlackOffsetTrafoQuietTest, TwoEqualPrimariesFailAtEveryTransform) {
  ZtBlackOffsetTrafo trafo;
  trafo.SetColorants(RedRGB(), RedRGB(), BlueRGB());  // RGB accepted, stored as XYZ
  EXPECT_ZT_ERROR(trafo.Transform(XYZ(20, 20, 20)), ZtErr::SingularMatrixErr);
  // The same call again: a failed setup must not count as done, or the second Transform would use
  // a matrix that was never made.
  EXPECT_ZT_ERROR(trafo.Transform(XYZ(20, 20, 20)), ZtErr::SingularMatrixErr);
  // Usable primaries must end the error state. Init was not called, so blacks and whites are still
  // the defaults and the colour comes back unchanged.
  trafo.SetColorants(RedRGB(), GreenRGB(), BlueRGB());
  EXPECT_TRUE(VectorNear(trafo.Transform(XYZ(20, 20, 20)), XYZ(20, 20, 20), 1e-9));
}

TEST(ZtBlackOffsetTrafoTest, ADirtyFlagClearedBeforeTheFirstSetupStillGivesTheMatrix) {
  ZtBlackOffsetTrafo trafo;
  trafo.Init(kSrcBlack, kSrcWhite, kDstBlack, D50XYZ());
  // Falls between Init and the first Transform, so the flag alone cannot tell Transform whether a
  // matrix exists.
  trafo.SetDirty(false);
  EXPECT_TRUE(VectorNear(trafo.Transform(kSrcWhite), D50XYZ(), 1e-9));
}

}  // namespace ztblackoffsettrafo_test
