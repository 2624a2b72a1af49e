/*
 * Checks a mapping of XYZ colours from one black and white pair to another, using a second
 * implementation of its formula as the reference. Fixed source and destination colours go to both,
 * and the results must agree to rounding. The end points and a channel without any range have
 * their own cases. Init comes before Transform because it supplies the four colours that the
 * mapping is built from.
 */
#include "ZtModels/ZtPaperXYZTrafo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztpaperxyztrafo_test {

using zttest::VectorNear;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

// Scales the white until its X+Y+Z equals the black's, so the result has the white's chromaticity.
// For the source pair the sums are 5.9 and 299, a factor of about 0.0197.
ZtVector NeutralBlack(const ZtVector& black, const ZtVector& white) {
  ZtVector n = white;
  n *= (black[0] + black[1] + black[2]) / (white[0] + white[1] + white[2]);
  return n;
}

// The paper rendering from its definition: r the relative position of each
// channel between neutral black and white, weight w = (1 - (1 - s)^2)(1 - m^2)
// with s = max r - min r and m = max r (both held to 0..1), result
// w c + (1 - w) (linear black-to-black, white-to-white map).
ZtVector Expected(const ZtVector& c, const ZtVector& sb, const ZtVector& sw, const ZtVector& db,
                  const ZtVector& dw) {
  const ZtVector nsb = NeutralBlack(sb, sw), ndb = NeutralBlack(db, dw);
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = (c[i] - nsb[i]) / (sw[i] - nsb[i]);
  const double hi = std::max({r[0], r[1], r[2]}), lo = std::min({r[0], r[1], r[2]});
  const double s = std::clamp(hi - lo, 0.0, 1.0), m = std::clamp(hi, 0.0, 1.0);
  // Greys have s = 0 and white has m = 1; both give w = 0, leaving the linear map alone. With s =
  // m = 0.5, w is 0.75 * 0.75 = 0.5625.
  const double w = (1 - (1 - s) * (1 - s)) * (1 - m * m);
  ZtVector out = XYZ(0, 0, 0);
  for (int i = 0; i < 3; ++i) out[i] = w * c[i] + (1 - w) * (ndb[i] + r[i] * (dw[i] - ndb[i]));
  return out;
}

const ZtVector kSrcBlack = XYZ(2.0, 2.1, 1.8);
const ZtVector kSrcWhite = XYZ(93, 96, 110);  // a bluish paper
const ZtVector kDstBlack = XYZ(0.4, 0.4, 0.3);
const ZtVector kDstWhite = D50XYZ();

TEST(ZtPaperXYZTrafoTest, WhiteGoesToWhiteAndNeutralBlackToNeutralBlack) {
  ZtPaperXYZTrafo trafo;
  trafo.Init(kSrcBlack, kSrcWhite, kDstBlack, kDstWhite);
  EXPECT_TRUE(VectorNear(trafo.Transform(kSrcWhite), kDstWhite, 1e-12));
  EXPECT_TRUE(VectorNear(trafo.Transform(NeutralBlack(kSrcBlack, kSrcWhite)),
                         NeutralBlack(kDstBlack, kDstWhite), 1e-12));
}

TEST(ZtPaperXYZTrafoTest, DarkSaturatedColoursKeepMoreOfTheirSourceXYZ) {
  ZtPaperXYZTrafo trafo;
  trafo.Init(kSrcBlack, kSrcWhite, kDstBlack, kDstWhite);
  const ZtVector colours[] = {XYZ(20, 21, 23), XYZ(12, 6, 30), XYZ(4, 2, 20), XYZ(30, 40, 1),
                              XYZ(80, 85, 40)};
  for (const ZtVector& c : colours)
    EXPECT_TRUE(VectorNear(trafo.Transform(c), Expected(c, kSrcBlack, kSrcWhite, kDstBlack, kDstWhite), 1e-9))
        << c.GetString().c_str();
}

TEST(ZtPaperXYZTrafoTest, AChannelWhoseWhiteIsItsNeutralBlackIsOffsetOnly) {
  ZtPaperXYZTrafo trafo;
  // Source black and white both have Z = 0, so dividing by the channel's range would not give a
  // finite number.
  trafo.Init(ZeroXYZ(), XYZ(90, 100, 0), ZeroXYZ(), D50XYZ());
  const ZtVector out = trafo.Transform(XYZ(40, 50, 3));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(out[i])) << i;
  EXPECT_NEAR(out[2], 3.0, 1e-12);
}

}  // namespace ztpaperxyztrafo_test
