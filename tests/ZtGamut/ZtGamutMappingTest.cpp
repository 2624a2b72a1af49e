#include "ZtGamut/ZtGamutMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtScaleChroma.h"
#include "ZtModels/ZtXYZTrafoBase.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztgamutmapping_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;
using zttest::VectorNear;

// A device that runs out of range: each output channel twice its input
// channel times gain, clipped to the range of RGB (three channels) or CMYK
// (four; channel 3 follows input channel 2).
TypedTrafo* ClippingDevice(std::vector<double> gains) {
  const int channels = static_cast<int>(gains.size());
  const unsigned long type = channels == 3 ? RGB : CMYK;
  const double top = ZtColorType::GetMaxValue(type, 0);
  return new TypedTrafo(XYZ, 3, type, channels, [gains, type, top](const ZtVector& v) {
    ZtVector r(static_cast<int>(gains.size()), type);
    for (int i = 0; i < r.GetDim(); ++i) r[i] = std::clamp(2 * gains[i] * v[std::min(i, 2)], 0.0, top);
    return r;
  });
}

struct ToleranceCase {
  double tolerance;
  double edge;  // the device value where the search stops
};

TEST(ZtGamutMappingTest, BoundarySearchStopsAtTheEdgeLessTheMargin) {
  // Outputs 20 (1 + t): seen from 0 to 255, so the edge lies at 255 less the
  // tolerance's share of that range; 0 and below mean 1/255.
  TypedTrafo* device = ClippingDevice({1, 1, 1});
  const ZtVector start = Vec({10, 10, 10}, XYZ);
  for (const ToleranceCase& c : {ToleranceCase{0, 254}, ToleranceCase{-1, 254}, ToleranceCase{1.0 / 255, 254},
                                 ToleranceCase{0.02, 255 - 5.1}}) {
    ZtVector point, out;
    const double t = FindDCSBoundary(*device, start, start, point, out, c.tolerance);
    EXPECT_NEAR(20 * (1 + t), c.edge, 1e-3) << c.tolerance;
    EXPECT_TRUE(VectorNear(point, start * (1 + t), 1e-9)) << "point holds the last evaluation";
    EXPECT_EQ(out.GetDim(), 3);
    EXPECT_NEAR(out[0], 20 * (1 + t), 1e-9);
  }
  device->Delete();
}

TEST(ZtGamutMappingTest, ANegativeCentralProbeSearchesOutwardOnThePositiveSide) {
  // Outputs 2 (10 - 10 t): most central at t = -4, so the outward search
  // starts at +8, where the output is already clipped to 0, and the
  // bisection finds the low edge (output 1) between -4 and 8.
  TypedTrafo* device = ClippingDevice({1, 1, 1});
  ZtVector point, out;
  const double t = FindDCSBoundary(*device, Vec({10, 10, 10}, XYZ), Vec({-10, -10, -10}, XYZ), point, out, 0);
  EXPECT_NEAR(2 * (10 - 10 * t), 1, 1e-3);
  device->Delete();
}

TEST(ZtGamutMappingTest, TheBisectionLooksAtThreeChannelsOnly) {
  // CMYK outputs 20 (1 + t) in channels 0 to 2 and 40 (1 + t) in channel 3.
  // The probes pick t = 1 (most central around 50), the outward search stops
  // at t = 2, where channel 3 is clipped; the bisection sees channels 0 to 2
  // only, which stay inside up to t = 4, so it ends next to 2 (all four
  // channels would have stopped it at channel 3's edge, t = 1.49).
  TypedTrafo* device = ClippingDevice({1, 1, 1, 2});
  ZtVector point, out;
  const double t = FindDCSBoundary(*device, Vec({10, 10, 10}, XYZ), Vec({10, 10, 10}, XYZ), point, out, 0);
  EXPECT_EQ(out.GetDim(), 3);
  EXPECT_NEAR(t, 2, 1e-5);
  device->Delete();
}

// Lab shifted by (dL, da, 0).
TypedTrafo* Shift(double dL, double da) {
  return new TypedTrafo(Lab, 3, Lab, 3, [dL, da](const ZtVector& v) {
    ZtVector r = v;
    r[0] += dL;
    r[1] += da;
    return r;
  });
}

TEST(ZtGamutMappingTest, GamutCheckGivesHowFarTheTwoTransformsMovedAColour) {
  struct Case {
    const char* what;
    TypedTrafo* first;
    TypedTrafo* second;
    double moved;
  };
  for (const Case& c :
       {Case{"none", nullptr, nullptr, 0}, Case{"only a second", nullptr, Shift(0, 4), 4},
        Case{"only a first", Shift(3, 0), nullptr, 3}, Case{"both", Shift(3, 0), Shift(0, 4), 5}}) {
    ZtGamutTrafoTrafo check;
    check.InitTrafo(c.first, c.second, true);
    const ZtVector r = check.Transform(Vec({50, 10, -20}, Lab));
    EXPECT_EQ(r.GetDim(), 1) << c.what;
    EXPECT_EQ(r.GetType(), GRAY) << c.what;
    EXPECT_NEAR(r[0], c.moved, 1e-12) << c.what;
    EXPECT_EQ(check.GetDstType(RGB), GRAY);
    EXPECT_EQ(check.GetDstDim(3), 1);
  }
}

TEST(ZtGamutMappingTest, GamutCheckTakesItsSourceTypeFromTheFirstTransform) {
  ZtGamutTrafoTrafo check;
  EXPECT_EQ(check.GetSrcType(), Lab);
  auto* toRGB = new TypedTrafo(XYZ, 3, RGB, 3, [](const ZtVector& v) { return v; });
  auto* fromRGB = new TypedTrafo(RGB, 3, XYZ, 3, [](const ZtVector& v) { return v; });
  check.InitTrafo(nullptr, fromRGB, false);
  EXPECT_EQ(check.GetSrcType(), RGB);
  EXPECT_EQ(fromRGB->RefCount(), 2) << "adopt false adds a reference";
  check.InitTrafo(toRGB, fromRGB, false);
  EXPECT_EQ(check.GetSrcType(), XYZ);
  EXPECT_EQ(fromRGB->RefCount(), 2) << "the member already held it";
  check.InitTrafo(nullptr, nullptr, false);
  EXPECT_EQ(toRGB->RefCount(), 1);
  EXPECT_EQ(fromRGB->RefCount(), 1);
  toRGB->Delete();
  fromRGB->Delete();
}

// A transform that can claim to have been released already.
class ReleasedTrafo : public ZtTrafo {
 public:
  long RefCount() const override { return released ? 0 : ZtTrafo::RefCount(); }
  bool released = false;
};

TEST(ZtGamutMappingTest, AReleasedMemberIsRefused) {
  auto* member = new ReleasedTrafo();
  ZtGamutTrafoTrafo check;
  check.InitTrafo(member, nullptr, true);
  member->released = true;
  EXPECT_ZT_ERROR(check.InitTrafo(nullptr, nullptr, false), ZtErr::PtrInvalid);
  member->released = false;
}

// An RGB device: the default conversion with its chroma scaled.
TypedTrafo* RGBDevice(double chromaScale) {
  return new TypedTrafo(RGB, 3, Lab, 3, [chromaScale](const ZtVector& v) {
    ZtVector lab = ZtColorConversion(Lab, v);
    lab[1] *= chromaScale;
    lab[2] *= chromaScale;
    return lab;
  });
}

TEST(ZtGamutMappingTest, AnEmptyCompressionPassesColoursThrough) {
  ZtCompressionTrafo empty;
  EXPECT_EQ(empty.GetSrcType(), 0ul);
  EXPECT_EQ(empty.GetDstType(Lab), Lab);
  EXPECT_TRUE(VectorNear(empty.Transform(Vec({50, 1, 2}, Lab)), Vec({50, 1, 2}), 0));
}

TEST(ZtGamutMappingTest, CompressionWithoutDevicesKeepsTheLabDefaults) {
  ZtCompressionTrafo compression;
  compression.InitTrafo(nullptr, nullptr, 1, 1.0, ZtVector(), ZtVector());
  auto* rendering = dynamic_cast<ZtXYZTrafoBase*>(compression.GetCompression());
  ASSERT_NE(rendering, nullptr);
  EXPECT_EQ(rendering->GetOptions(), 0);
  EXPECT_TRUE(VectorNear(ZtToXYZ(rendering->GetSrcBlack()), ZtToXYZ(BlackLab()), 1e-9));
  EXPECT_TRUE(VectorNear(ZtToXYZ(rendering->GetSrcWhite()), ZtToXYZ(WhiteLab()), 1e-9));
  EXPECT_TRUE(VectorNear(ZtToXYZ(rendering->GetDstWhite()), ZtToXYZ(WhiteLab()), 1e-9));
  EXPECT_EQ(compression.GetChromaScaling(), nullptr);
  EXPECT_EQ(compression.GetDstType(Lab), XYZ);
}

TEST(ZtGamutMappingTest, CompressionTakesBlackAndWhiteFromTheHulls) {
  TypedTrafo* source = RGBDevice(1.0);
  TypedTrafo* destination = RGBDevice(0.8);
  ZtCompressionTrafo compression;
  // A device black is sent through its device; the other side's black, a
  // colour of no device type, is taken as it is.
  const ZtVector dstBlack = Vec({5, 0, 0}, Lab);
  compression.InitTrafo(source, destination, 0, 1.0, Vec({0, 0, 0}, RGB), dstBlack);
  auto* rendering = dynamic_cast<ZtXYZTrafoBase*>(compression.GetCompression());
  ASSERT_NE(rendering, nullptr);
  EXPECT_EQ(rendering->GetOptions(), 1) << "a three-channel device";
  EXPECT_TRUE(
      VectorNear(ZtToXYZ(rendering->GetSrcBlack()), ZtToXYZ(ZtColorConversion(Lab, BlackRGB())), 1e-9));
  EXPECT_TRUE(VectorNear(ZtToXYZ(rendering->GetDstBlack()), ZtToXYZ(dstBlack), 1e-9));
  EXPECT_TRUE(
      VectorNear(ZtToXYZ(rendering->GetSrcWhite()), ZtToXYZ(ZtColorConversion(Lab, WhiteRGB())), 1e-9));
  source->Delete();
  destination->Delete();
}

TEST(ZtGamutMappingTest, ChromaScalingFollowsIntentAndScale) {
  TypedTrafo* source = RGBDevice(1.0);
  TypedTrafo* destination = RGBDevice(0.7);
  auto* twoInks = new TypedTrafo(MultiColor(2), 2, Lab, 3, [](const ZtVector& v) {
    return Vec({100 - 0.5 * (v[0] + v[1]), 0.4 * v[0], -0.4 * v[1]}, Lab);
  });
  struct Case {
    const char* what;
    ZtTrafo* source;
    int intent;
    double scale;
    bool chromaMember;
  };
  for (const Case& c :
       {Case{"intent 1, scale 1", source, 1, 1.0, false}, Case{"intent 1, scale 0.8", source, 1, 0.8, true},
        Case{"intent 13, both hulls", source, 13, 1.0, true},
        Case{"intent 13, a two-channel source", twoInks, 13, 0.8, false}}) {
    ZtCompressionTrafo compression;
    compression.InitTrafo(c.source, destination, c.intent, c.scale, ZtVector(), ZtVector());
    ZtTrafo* chroma = compression.GetChromaScaling();
    EXPECT_EQ(chroma != nullptr, c.chromaMember) << c.what;
    if (chroma) {
      EXPECT_NE(dynamic_cast<ZtScaleChroma*>(chroma), nullptr) << c.what;
      EXPECT_EQ(compression.GetDstType(XYZ), Lcs) << c.what;
      EXPECT_EQ(compression.Transform(Vec({40, 20, 20}, XYZ)).GetType(), Lcs) << c.what;
    }
  }
  source->Delete();
  destination->Delete();
  twoInks->Delete();
}

TEST(ZtGamutMappingTest, GamutCompressionShrinksChromaTowardsTheSmallerDevice) {
  TypedTrafo* source = RGBDevice(1.0);
  TypedTrafo* destination = RGBDevice(0.6);
  ZtCompressionTrafo compression;
  compression.InitTrafo(source, destination, 13, 1.0, ZtVector(), ZtVector());
  // A saturated source colour comes out less chromatic.
  const ZtVector red = ZtColorConversion(Lab, RedRGB());
  const ZtVector mapped = ZtColorConversion(LCh, compression.Transform(red));
  EXPECT_LT(mapped[1], ZtColorConversion(LCh, red)[1]);
  // Calling again replaces the members.
  ZtTrafo* before = compression.GetChromaScaling();
  compression.InitTrafo(source, destination, 1, 1.0, ZtVector(), ZtVector());
  EXPECT_EQ(compression.GetChromaScaling(), nullptr);
  EXPECT_NE(before, nullptr);
  source->Delete();
  destination->Delete();
}

}  // namespace ztgamutmapping_test
