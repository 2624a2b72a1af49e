// Black-point detection on profiles whose transforms the test defines: the
// L* round trip is a function of the test's choosing, so straight, fitted,
// refused and flat round trips each show.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtMath/ZtTrafo.h"
#include "support/ZtTestKit.h"

namespace zticcprofileblackpoint_test {

using Function = std::function<ZtVector(const ZtVector&)>;

class FunctionTrafo : public ZtTrafo {
 public:
  FunctionTrafo(unsigned long src, unsigned long dst, Function f) : mSrc(src), mDst(dst), mF(std::move(f)) {}
  int GetSrcDim() const override { return ZtColorType::GetDim(mSrc); }
  int GetDstDim(int) const override { return ZtColorType::GetDim(mDst); }
  unsigned long GetSrcType() const override { return mSrc; }
  unsigned long GetDstType(unsigned long) const override { return mDst; }
  ZtVector Transform(const ZtVector& v) override { return mF(ZtColorConversion(mSrc, v)); }

 private:
  unsigned long mSrc, mDst;
  Function mF;
};

// An RGB profile with a Lab PCS whose round trip of L* is g: towards the
// device L* becomes gray (g(L*) - black) / 0.95 per cent, back to the PCS gray
// x per cent is L* black + 0.95 x. The device black so comes back as L* black.
class RoundTripProfile : public ZtICCProfile {
 public:
  RoundTripProfile(std::function<double(double)> g, double black) : mG(std::move(g)), mBlack(black) {
    Header()->deviceClass = ZtICCSig("mntr");
    Header()->colorSpace = ZtICCSig("RGB ");
    Header()->pcs = ZtICCSig("Lab ");
    // The table tags only have to be there for the detection to look at them.
    for (const icTagSignature signature : {ZtICCSig("A2B0"), ZtICCSig("A2B1")}) {
      auto* tag = new ZtICCLutTag(ZtICCSig("mft2"), signature);
      tag->NewLut16Data(3, 3, 2, 2, 2);
      AddTag(tag);
      tag->Delete();
    }
  }
  ZtTrafo* GetPCS2DCSTrafo(int) const override {
    return new FunctionTrafo(ZtSpace::Lab, ZtSpace::RGB, [this](const ZtVector& lab) {
      const double x = 2.55 * (mG(lab[0]) - mBlack) / 0.95;
      return ZtVector(3, ZtSpace::RGB, x, x, x);
    });
  }
  ZtTrafo* GetDCS2PCSTrafo(int, int) const override {
    return new FunctionTrafo(ZtSpace::RGB, ZtSpace::Lab, [this](const ZtVector& rgb) {
      return ZtVector(3, ZtSpace::Lab, mBlack + 0.95 * rgb[0] / 2.55, 0.0, 0.0);
    });
  }

 private:
  std::function<double(double)> mG;
  double mBlack;
};

double DstBlack(std::function<double(double)> g, double black, int intent) {
  auto* profile = new RoundTripProfile(std::move(g), black);
  const ZtVector lab = profile->CalcDstBlackPointAdobe(intent, nullptr);
  profile->Delete();
  EXPECT_EQ(lab.GetType(), ZtSpace::Lab);
  EXPECT_EQ(lab[1], 0.0);
  return lab[0];
}

TEST(ZtICCProfileBlackPointTest, DestinationBlackByRoundTrip) {
  const struct {
    const char* name;
    std::function<double(double)> g;
    double black;
    int intent;
    double expected;
  } cases[] = {
      // Within 4 of the identity above the threshold: the initial black.
      {"straight, intent 1", [](double l) { return std::max(l, 5.0); }, 5.0, 1, 5.0},
      {"straight, intent 0", [](double l) { return std::max(l, 5.0); }, 5.0, 0, 0.0},
      // Compressed, clipped below L* 3: the fit's root, 3, lies within
      // max(2, 2 x 5).
      {"fitted", [](double l) { return 5.0 + 0.8 * std::max(0.0, l - 3.0); }, 5.0, 1, 3.0},
      // Concave: the parabola's root lies below 0.
      {"root below 0", [](double l) { return 5.0 + 9.5 * std::sqrt(l); }, 5.0, 1, 5.0},
      // Compressed, clipped below L* 20: the root, 18.75, lies above
      // max(2, 2 x 5).
      {"root above the limit", [](double l) { return std::max(20.0, 5.0 + 0.8 * l); }, 5.0, 1, 5.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(DstBlack(c.g, c.black, c.intent), c.expected, 0.05);
  }
}

TEST(ZtICCProfileBlackPointTest, RoundTripWithoutSamplesInTheFitRangeIsAnIndexError) {
  // A step: nothing between 3 % and 25 % of the range.
  auto* profile = new RoundTripProfile([](double l) { return l < 60 ? 5.0 : 100.0; }, 5.0);
  EXPECT_ZT_ERROR(profile->CalcDstBlackPointAdobe(0, nullptr), ZtErr::IndexError);
  profile->Delete();
}

TEST(ZtICCProfileBlackPointTest, SourceBlackIsTheDeviceBlackClippedToL50) {
  for (const double black : {18.0, 60.0}) {
    auto* profile = new RoundTripProfile([](double l) { return l; }, black);
    ZtVector device;
    const ZtVector lab = profile->CalcSrcBlackPointAdobe(1, &device);
    EXPECT_NEAR(lab[0], std::min(black, 50.0), 1e-9);
    EXPECT_EQ(device.GetType(), ZtSpace::RGB);
    EXPECT_EQ(device[0], 0.0);
    profile->Delete();
  }
}

// A CMYK printer whose perceptual table separates black into the ink below;
// its device-to-PCS transform takes the ink's K as L*.
class PrinterProfile : public ZtICCProfile {
 public:
  PrinterProfile() {
    Header()->deviceClass = ZtICCSig("prtr");
    Header()->colorSpace = ZtICCSig("CMYK");
    Header()->pcs = ZtICCSig("Lab ");
  }
  ZtTrafo* GetPCS2DCSTrafo(int intent) const override {
    const double k = intent == 0 ? 90.0 : 100.0;
    return new FunctionTrafo(ZtSpace::Lab, ZtSpace::CMYK,
                             [k](const ZtVector&) { return ZtVector(4, ZtSpace::CMYK, 10.0, 20.0, 30.0, k); });
  }
  ZtTrafo* GetDCS2PCSTrafo(int, int) const override {
    return new FunctionTrafo(ZtSpace::CMYK, ZtSpace::Lab, [](const ZtVector& cmyk) {
      return ZtVector(3, ZtSpace::Lab, 100.0 - cmyk[3], 3.0, -2.0);
    });
  }
};

TEST(ZtICCProfileBlackPointTest, PrinterSourceBlackIsThePerceptualDarkestInk) {
  auto* profile = new PrinterProfile();
  ZtVector device;
  const ZtVector lab = profile->CalcSrcBlackPointAdobe(1, &device);
  ASSERT_EQ(device.GetDim(), 4);
  EXPECT_EQ(device[3], 90.0);
  EXPECT_NEAR(lab[0], 10.0, 1e-9);
  EXPECT_EQ(lab[1], 0.0);
  EXPECT_EQ(lab[2], 0.0);
  // No A2B table: the destination black is the source black.
  const ZtVector destination = profile->CalcDstBlackPointAdobe(1, &device);
  EXPECT_NEAR(destination[0], 10.0, 1e-9);
  profile->Delete();
}

// A matrix/TRC display profile whose curves lift the black to 2 % and whose
// 'bkpt' says otherwise.
ZtICCProfile* LiftedDisplayProfile() {
  auto* profile = new ZtICCProfile();
  profile->Header()->deviceClass = ZtICCSig("mntr");
  profile->Header()->colorSpace = ZtICCSig("RGB ");
  profile->Header()->pcs = ZtICCSig("XYZ ");
  profile->AddColorantTag(ZtICCSig("rXYZ"), ZtVector(3, ZtSpace::XYZ, 43.6, 22.2, 1.4));
  profile->AddColorantTag(ZtICCSig("gXYZ"), ZtVector(3, ZtSpace::XYZ, 38.5, 71.7, 9.7));
  profile->AddColorantTag(ZtICCSig("bXYZ"), ZtVector(3, ZtSpace::XYZ, 14.3, 6.1, 71.4));
  profile->AddColorantTag(ZtICCSig("bkpt"), ZtVector(3, ZtSpace::XYZ, 5.0, 5.0, 5.0));
  for (const icTagSignature curve : {ZtICCSig("rTRC"), ZtICCSig("gTRC"), ZtICCSig("bTRC")})
    profile->AddCurveTag(curve, ZtVector(3, 0, 0.02, 0.3, 1.0));
  return profile;
}

TEST(ZtICCProfileBlackPointTest, DisplayBlackIsItsDeviceBlackThroughItsCurves) {
  ZtICCProfile* profile = LiftedDisplayProfile();
  const double expected = ZtColorConversion(ZtSpace::Lab, ZtVector(3, ZtSpace::XYZ, 1.928, 2.0, 1.65))[0];
  for (int intent : {0, 1, 3}) {
    SCOPED_TRACE(intent);
    const ZtVector source = profile->CalcSrcBlackPointAdobe(intent, nullptr);
    EXPECT_NEAR(source[0], expected, 0.05);
    EXPECT_EQ(source[1], 0.0);
    // Without table tags the destination black is the source black.
    const ZtVector destination = profile->CalcDstBlackPointAdobe(intent, nullptr);
    EXPECT_EQ(destination[0], source[0]);
  }
  // The plain round trip of XYZ zero: clipped to the device black, back at
  // the lifted black.
  const ZtVector pcs = profile->CalcPCSBlackPoint(0, 3);
  EXPECT_NEAR(pcs[1], 2.0, 0.01);
  const ZtVector dcs = profile->CalcDCSBlackPoint(1);
  EXPECT_NEAR(dcs[0], 0.0, 1e-6);
  profile->Delete();
}

TEST(ZtICCProfileBlackPointTest, DeviceLinkAnswersXYZZero) {
  auto* link = new ZtICCProfile();
  link->Header()->deviceClass = ZtICCSig("link");
  link->Header()->colorSpace = ZtICCSig("CMYK");
  link->Header()->pcs = ZtICCSig("RGB ");
  for (const ZtVector& black : {link->CalcPCSBlackPoint(0, 3), link->CalcDCSBlackPoint(1),
                                link->CalcSrcBlackPointAdobe(1, nullptr), link->GetBlackPoint(true)}) {
    EXPECT_EQ(black.GetType(), ZtSpace::XYZ);
    EXPECT_EQ(black[0] + black[1] + black[2], 0.0);
  }
  link->Delete();
}

TEST(ZtICCProfileBlackPointTest, FailingTransformsFallBack) {
  // A CMYK profile without tables: zero through the PCS, the colour space's
  // black towards the device.
  auto* profile = new ZtICCProfile();
  profile->Header()->colorSpace = ZtICCSig("CMYK");
  profile->Header()->pcs = ZtICCSig("Lab ");
  const ZtVector pcs = profile->CalcPCSBlackPoint(0, 3);
  EXPECT_EQ(pcs[1], 0.0);
  const ZtVector dcs = profile->CalcDCSBlackPoint(1);
  const ZtVector black = GetBlack(ZtSpace::CMYK, 1);
  ASSERT_EQ(dcs.GetDim(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dcs[i], black[i]);
  EXPECT_EQ(profile->CalcSrcBlackPointAdobe(1, nullptr)[0], 0.0);
  profile->Delete();
}

}  // namespace zticcprofileblackpoint_test
