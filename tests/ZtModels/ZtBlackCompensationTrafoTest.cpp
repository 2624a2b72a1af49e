/*
 * Checks how colours are carried from one pair of black and white to another. The tests construct
 * a transformation with an options value, hand Init the source black and white and then the
 * destination pair, and compare Transform with a known colour or with Scaled, which works out the
 * same scaling independently. Results are expected in XYZ, for Lab input too. Option bit 0 decides
 * whether a tinted source black lands exactly on the destination black.
 */
#include "ZtModels/ZtBlackCompensationTrafo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztblackcompensationtrafo_test {

using zttest::VectorNear;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

// The per-channel scaling between luminance-neutral blacks, written out from
// its definition: black_n = white * (black.Y / white.Y).
ZtVector Scaled(const ZtVector& c, const ZtVector& sb, const ZtVector& sw, const ZtVector& db,
                const ZtVector& dw) {
  ZtVector out = XYZ(0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    // Only the Y of each black is used, the tint comes from the white: black Y 1 under the white
    // (95, 100, 108.9) gives ns = 0.95, 1 and 1.089.
    const double ns = sw[i] * sb[1] / sw[1], nd = dw[i] * db[1] / dw[1];
    // Sends ns to nd and sw[i] to dw[i], linearly in between. A white channel of 0 would make the
    // divisor 0, so this helper needs whites without a zero channel.
    out[i] = nd + (c[i] - ns) / (sw[i] - ns) * (dw[i] - nd);
  }
  return out;
}

const ZtVector kSrcBlack = XYZ(1.2, 1.0, 0.6);  // not on the grey axis of its white
const ZtVector kSrcWhite = XYZ(95.0, 100.0, 108.9);
const ZtVector kDstBlack = XYZ(0.3, 0.34, 0.32);
const ZtVector kDstWhite = D50XYZ();

TEST(ZtBlackCompensationTrafoTest, ZeroBlacksAndEqualWhitesLeaveEveryColourAsItIs) {
  // XYZ(120, 110, 90) exceeds the white in X and Y, so any clipping at the white would show up
  // here.
  const ZtVector colours[] = {XYZ(0, 0, 0), XYZ(0.2, 0.1, 0.3), XYZ(41, 50, 20),
                              D50XYZ(),     XYZ(120, 110, 90),  ZtVector(3, ZtSpace::Lab, 30, 40, -20)};
  for (long options : {0L, 1L}) {
    ZtBlackCompensationTrafo trafo(options);
    trafo.Init(ZeroXYZ(), kSrcWhite, ZeroXYZ(), kSrcWhite);
    for (const ZtVector& c : colours)
      EXPECT_TRUE(VectorNear(trafo.Transform(c), ZtCIEConversion(ZtSpace::XYZ, c), 1e-12)) << options;
  }
}

TEST(ZtBlackCompensationTrafoTest, OptionBitZeroPutsTheSourceBlackExactlyOnTheDestinationBlack) {
  struct Case {
    long options;
    ZtVector srcBlack, dstBlack;
    bool blackOnBlack;
  };
  ZtVector neutralSrc = kSrcWhite, neutralDst = kDstWhite;
  neutralSrc *= 0.01;
  neutralDst *= 0.004;
  const Case cases[] = {
      {1, kSrcBlack, kDstBlack, true},
      {0, kSrcBlack, kDstBlack, false},  // only the scaling: the black's tint stays
      {0, neutralSrc, neutralDst, true},
  };
  for (const Case& c : cases) {
    ZtBlackCompensationTrafo trafo(c.options);
    trafo.Init(c.srcBlack, kSrcWhite, c.dstBlack, kDstWhite);
    const ZtVector out = trafo.Transform(c.srcBlack);
    // Compared with the flag, so the second case must miss: the source black's X of 1.2 lies 0.25
    // above its neutral 0.95, and scaling alone keeps a part of that distance.
    EXPECT_EQ(VectorNear(out, c.dstBlack, 1e-9), c.blackOnBlack)
        << c.options << " " << out.GetString().c_str();
    EXPECT_TRUE(VectorNear(trafo.Transform(kSrcWhite), kDstWhite, 1e-9)) << c.options;
    EXPECT_EQ(out.GetType(), ZtSpace::XYZ);
  }
}

TEST(ZtBlackCompensationTrafoTest, ScalesBetweenBlacksNeutralByLuminance) {
  // Options 0 everywhere; with option bit 0 the same beyond the black shift's
  // reach (a tenth of the range at most).
  const ZtVector colours[] = {XYZ(2, 2.1, 1.5), XYZ(20, 25, 40), XYZ(60, 50, 30), XYZ(90, 96, 100)};
  ZtBlackCompensationTrafo plain(0), shifted(1);
  plain.Init(kSrcBlack, kSrcWhite, kDstBlack, kDstWhite);
  shifted.Init(kSrcBlack, kSrcWhite, kDstBlack, kDstWhite);
  for (const ZtVector& c : colours) {
    const ZtVector expected = Scaled(c, kSrcBlack, kSrcWhite, kDstBlack, kDstWhite);
    EXPECT_TRUE(VectorNear(plain.Transform(c), expected, 1e-9)) << c.GetString().c_str();
    // Leaves out only the first colour (Y = 2.1), where the shift may still act. A tenth of the
    // way from Y 1 to 100 ends at 10.9, below this limit.
    if (c[1] > 15) {
      EXPECT_TRUE(VectorNear(shifted.Transform(c), expected, 1e-9)) << c.GetString().c_str();
    }
  }
}

TEST(ZtBlackCompensationTrafoTest, AWhiteChannelOnItsNeutralBlackIsOffsetOnly) {
  // The source white's Z is 0, so the neutral source black's Z is 0 as well.
  ZtBlackCompensationTrafo trafo(1);
  trafo.Init(XYZ(0.5, 0.5, 0), XYZ(90, 100, 0), ZeroXYZ(), D50XYZ());
  const ZtVector out = trafo.Transform(XYZ(40, 50, 3));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(out[i])) << i;
  // Both neutral blacks have Z = 0, so the offset is 0 and 3 comes out as 3. Dividing by white
  // minus black would be 3 / 0 here.
  EXPECT_NEAR(out[2], 3.0, 1e-12);
}

TEST(ZtBlackCompensationTrafoTest, MatrixOfXYZGivesWhatEachColourGives) {
  ZtBlackCompensationTrafo trafo(1);
  trafo.Init(kSrcBlack, kSrcWhite, kDstBlack, kDstWhite);
  // Read row by row, so the columns are zero, kSrcBlack, (5, 6, 4) and (90, 96, 100): two dark
  // colours within the shift's reach and a light one beyond it are covered.
  const ZtMatrix colours = zttest::Mat(3, 4, {0, 1.2, 5, 90, 0, 1.0, 6, 96, 0, 0.6, 4, 100}, ZtSpace::XYZ);
  const ZtMatrix out = trafo.TransformMatrix(colours, nullptr);
  ASSERT_EQ(out.Width(), 4);
  EXPECT_EQ(out.GetType(), ZtSpace::XYZ);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(VectorNear(out.GetColVector(i), trafo.Transform(colours.GetColVector(i)), 0)) << i;
  // Lab columns take the general path and come out as XYZ.
  const ZtMatrix lab = ZtCIEConversionMatrix(ZtSpace::Lab, colours);
  EXPECT_TRUE(VectorNear(trafo.TransformMatrix(lab, nullptr).GetColVector(2), out.GetColVector(2), 1e-9));
}

}  // namespace ztblackcompensationtrafo_test
