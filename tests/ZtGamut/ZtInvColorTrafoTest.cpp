/*
 * Checks an inverse colour search against forward transforms whose answers can be worked out by
 * hand, and against lcms2's own inverse for sRGB. Transform converts the target to the type in
 * which colours are compared, then tries device colours through CalcError to bring the error
 * within the limit. Probe overrides CalcError to record the trials and opens protected state, so
 * that step sizes and penalties can be checked one at a time. A forward transform has to be set
 * before a search or an error calculation.
 */
#include "ZtGamut/ZtInvColorTrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <fstream>
#include <random>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtGlobalData.h"
#include "support/ZtTestKit.h"

namespace ztinvcolortrafo_test {

using namespace ZtSpace;

const char* const kSRGBProfile = "/usr/share/color/icc/sRGB.icc";

// RGB 0..255 to Lab through lcms2 and the sRGB profile of icc-profiles-free.
class SRGBForward : public ZtTrafo {
 public:
  // lcms2 transforms stay valid after their profiles are closed, so both handles are closed here.
  // When the profile cannot be opened both transforms stay null, so Ok has to be checked before
  // either is used.
  SRGBForward() {
    cmsHPROFILE rgb = cmsOpenProfileFromFile(kSRGBProfile, "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    if (rgb)
      mToLab = cmsCreateTransform(rgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    if (rgb)
      mToRGB = cmsCreateTransform(lab, TYPE_Lab_DBL, rgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    if (rgb) cmsCloseProfile(rgb);
    cmsCloseProfile(lab);
  }
  ~SRGBForward() override {
    if (mToLab) cmsDeleteTransform(mToLab);
    if (mToRGB) cmsDeleteTransform(mToRGB);
  }
  bool Ok() const { return mToLab && mToRGB; }
  int GetSrcDim() const override { return 3; }
  int GetDstDim(int) const override { return 3; }
  unsigned long GetSrcType() const override { return RGB; }
  unsigned long GetDstType(unsigned long) const override { return Lab; }
  ZtVector Transform(const ZtVector& v) override {
    ++mEvaluations;
    // lcms2 takes RGB doubles from 0 to 1 but Lab doubles in their natural units, so the RGB side
    // alone is scaled: 127.5 goes in as 0.5.
    const double in[3] = {v[0] / 255, v[1] / 255, v[2] / 255};
    cmsCIELab out;
    cmsDoTransform(mToLab, in, &out, 1);
    return ZtVector(3, Lab, out.L, out.a, out.b);
  }
  // lcms2's own inverse, for comparison.
  ZtVector LabToRGB(const ZtVector& lab) const {
    const cmsCIELab in{lab[0], lab[1], lab[2]};
    double out[3];
    cmsDoTransform(mToRGB, &in, out, 1);
    return ZtVector(3, RGB, out[0] * 255, out[1] * 255, out[2] * 255);
  }
  long mEvaluations = 0;

 private:
  cmsHTRANSFORM mToLab = nullptr;
  cmsHTRANSFORM mToRGB = nullptr;
};

// A device of the given type and dimension whose colour is its first three
// channels, typed outType.
class FirstThree : public ZtTrafo {
 public:
  FirstThree(unsigned long inType, int inDim, unsigned long outType)
      : mInType(inType), mInDim(inDim), mOutType(outType) {}
  int GetSrcDim() const override { return mInDim; }
  int GetDstDim(int) const override { return 3; }
  unsigned long GetSrcType() const override { return mInType; }
  unsigned long GetDstType(unsigned long) const override { return mOutType; }
  // A fourth channel does not affect the colour, so a CMYK trial can change its black, and with it
  // the ink penalty, at the same colour difference.
  ZtVector Transform(const ZtVector& v) override { return ZtVector(3, mOutType, v[0], v[1], v[2]); }

 private:
  unsigned long mInType;
  int mInDim;
  unsigned long mOutType;
};

// Adds a constant to channel 0.
class Shift0 : public ZtTrafo {
 public:
  explicit Shift0(double by) : mBy(by) {}
  ZtVector Transform(const ZtVector& v) override {
    ZtVector r = v;
    r[0] += mBy;
    return r;
  }

 private:
  double mBy;
};

// Opens the protected state and records every trial colour.
class Probe : public ZtInvColorTrafo {
 public:
  using ZtInvColorTrafo::FinePassStep;
  double CalcError(ZtVector& difference, ZtVector& device) const override {
    // Recorded before the base class clips the colour in place, so a trial outside the range is
    // kept as it was proposed.
    mTrials.push_back(device);
    return ZtInvColorTrafo::CalcError(difference, device);
  }
  eZtColorDifference Mode() const { return mColorDifference.GetType(); }
  const ZtVector& Target() const { return mTargetColor; }
  void SetSearchStart(const ZtVector& s) { mSearchStart = s; }
  void SetInkReference(const ZtVector& r) { mInkReference = r; }
  mutable std::vector<ZtVector> mTrials;
};

class ScopedInvColorFlags {
 public:
  // The flags are global, so the destructor puts the old value back, also when a failed ASSERT
  // leaves the test early; later searches would otherwise run with changed steps.
  explicit ScopedInvColorFlags(int flags) : mOld(gInvColorFlags.load()) { gInvColorFlags = flags; }
  ~ScopedInvColorFlags() { gInvColorFlags = mOld; }

 private:
  int mOld;
};

void Use(ZtInvColorTrafo& inv, ZtTrafo* forward) {
  // True hands the caller's reference over, so a transform created in the call needs no Delete in
  // the test.
  inv.SetRefTrafo(forward, true);
}

using ZtInvColorTrafoTest = zttest::QuietTest;

TEST_F(ZtInvColorTrafoTest, DerivedSettings) {
  struct Case {
    unsigned long device;
    int dim;
    double maxDelta, minDelta;
  };
  // The derived steps follow the channel range, half of it for the largest and a thousandth for
  // the smallest: 255 gives 127.5 and 0.255, 100 gives 50 and 0.1.
  for (const Case& c : {Case{RGB, 3, 127.5, 0.255}, Case{CMYK, 4, 50, 0.1}}) {
    ZtInvColorTrafo inv;
    Use(inv, new FirstThree(c.device, c.dim, RGB));
    EXPECT_DOUBLE_EQ(inv.GetMaxDelta(), c.maxDelta);
    EXPECT_DOUBLE_EQ(inv.GetMinDelta(), c.minDelta);
    inv.SetMaxDelta(7);
    inv.SetMinDelta(0.5);
    EXPECT_EQ(inv.GetMaxDelta(), 7);
    EXPECT_EQ(inv.GetMinDelta(), 0.5);
  }
  ZtInvColorTrafo inv;
  EXPECT_DOUBLE_EQ(inv.GetRho(), 0.7);
  inv.SetRho(0.5);
  EXPECT_EQ(inv.GetRho(), 0.5);
  EXPECT_DOUBLE_EQ(inv.GetMaxError(), 0.1);
  inv.SetMaxError(0);
  EXPECT_EQ(inv.GetMaxError(), 0);
  inv.SetMaxError(-1);
  EXPECT_DOUBLE_EQ(inv.GetMaxError(), 0.1);
  EXPECT_STREQ(inv.GetTypeName(), "ZtInvColorTrafo");
  EXPECT_EQ(inv.Cast("ZtInvColorTrafo"), &inv);
  EXPECT_NE(inv.Cast("ZtInvTrafo"), nullptr);

  Probe probe;
  probe.SetColorDifference(kZtDeltaE2000);
  probe.SetColorDifference(kZtDeltaUndefined);
  EXPECT_EQ(probe.Mode(), kZtDeltaE2000);
}

TEST_F(ZtInvColorTrafoTest, FinePassStep) {
  // With a step of 50, an error of 2 gives a fifth of it and an error of 5 gives half. Half is the
  // cap, so larger errors, kNoSearchError among them, give 25 too.
  EXPECT_EQ(Probe::FinePassStep(2, 50), 10);
  EXPECT_EQ(Probe::FinePassStep(5, 50), 25);
  EXPECT_EQ(Probe::FinePassStep(6, 50), 25);
  EXPECT_EQ(Probe::FinePassStep(ZtInvColorTrafo::kNoSearchError, 50), 25);
}

TEST_F(ZtInvColorTrafoTest, NoSearchAboveTheLimit) {
  Probe inv;
  Use(inv, new FirstThree(RGB, 3, Lab));
  // With so high a limit no trial is made, and GetError reports the limit itself in place of a
  // calculated error.
  inv.SetMaxError(1e6);
  const ZtVector r = inv.Transform(ZtVector(3, Lab, 50.0, 0.0, 0.0));
  EXPECT_EQ(inv.GetError(), 1e6);
  EXPECT_TRUE(inv.mTrials.empty());
  EXPECT_EQ(r.GetType(), RGB);
}

TEST_F(ZtInvColorTrafoTest, FirstPassStepFollowsFlags) {
  for (int flags : {1, 0}) {
    ScopedInvColorFlags scoped(flags);
    Probe inv;
    Use(inv, new FirstThree(RGB, 3, RGB));
    inv.SetStartColor(ZtVector(3, RGB, 100.0, 100.0, 100.0), 0);
    inv.Transform(ZtVector(3, RGB, 10.0, 240.0, 30.0));
    ASSERT_GE(inv.mTrials.size(), 3u);
    // The search evaluates its start, then tries one step along channel 0.
    const double step = inv.mTrials[2][0] - inv.mTrials[0][0];
    // Flag 1 starts with the full derived step, 0 with half of it. The direction is open, hence
    // the absolute value; a full step down from 100 would be -27.5 and is measured in full, as the
    // trials are recorded unclipped.
    EXPECT_DOUBLE_EQ(std::fabs(step), flags ? 127.5 : 63.75) << "flags " << flags;
    EXPECT_LE(inv.GetError(), 0.1);
  }
}

TEST_F(ZtInvColorTrafoTest, TargetsComparedInLcsOrDeviceType) {
  Probe lab;
  Use(lab, new FirstThree(RGB, 3, Lab));
  lab.SetMaxError(1e6);
  lab.Transform(ZtVector(3, XYZ, 40.0, 50.0, 30.0));
  EXPECT_EQ(lab.Target().GetType(), Lcs);

  Probe rgb;
  Use(rgb, new FirstThree(RGB, 3, RGB));
  rgb.SetMaxError(1e6);
  rgb.Transform(ZtVector(3, RGB, 1.0, 2.0, 3.0));
  EXPECT_EQ(rgb.Target().GetType(), RGB);
}

TEST_F(ZtInvColorTrafoTest, InkRangePenalty) {
  Probe cmyk;
  Use(cmyk, new FirstThree(CMYK, 4, RGB));
  cmyk.SetTargetColor(ZtVector(3, RGB, 0.0, 0.0, 0.0));
  ZtVector diff, device(4, CMYK, 0.0, 0.0, 0.0, 0.0);
  cmyk.CalcError(diff, device);
  EXPECT_EQ(diff.GetDim(), 3);  // weight 0: off

  cmyk.SetRespectInkRange(1, 1);
  double w, t;
  cmyk.GetRespectInkRange(w, t);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(t, 1);
  cmyk.SetInkReference(ZtVector(4, CMYK, 1.5, 2.0, 3.0, 4.0));
  // Cyan, magenta and yellow at 0 match the target, so the error consists of the ink penalty
  // alone, which is appended to the difference as a fourth component.
  device = ZtVector(4, CMYK, 0.0, 0.0, 0.0, 100.0);
  // Ink amount 0.001 * 0 + 0.002 * 0 + 0.001 * 100 = 0.1, ramp (1.5 - 1) / 1 = 0.5.
  const double e = cmyk.CalcError(diff, device);
  ASSERT_EQ(diff.GetDim(), 4);
  EXPECT_DOUBLE_EQ(diff[3], 0.05);
  EXPECT_DOUBLE_EQ(e, 0.05);  // the colour difference is 0 here

  Probe rgb;
  Use(rgb, new FirstThree(RGB, 3, RGB));
  rgb.SetRespectInkRange(1, 1);
  rgb.SetTargetColor(ZtVector(3, RGB, 0.0, 0.0, 0.0));
  ZtVector d3, dev3(3, RGB, 0.0, 0.0, 0.0);
  rgb.CalcError(d3, dev3);
  EXPECT_EQ(d3.GetDim(), 3);
}

TEST_F(ZtInvColorTrafoTest, StartPenaltyAndClipping) {
  Probe inv;
  Use(inv, new FirstThree(RGB, 3, RGB));
  inv.SetTargetColor(ZtVector(3, RGB, 0.0, 0.0, 0.0));
  inv.SetStartColor(ZtVector(3, RGB, 0.0, 0.0, 0.0), 0.5);
  // CalcError is called here without Transform, so the point from which the start penalty is
  // measured has to be set by hand.
  inv.SetSearchStart(ZtVector(3, RGB, 0.0, 0.0, 0.0));
  ZtVector diff, device(3, RGB, 300.0, 0.0, 0.0);
  const double e = inv.CalcError(diff, device);
  // The trial is clipped in place to 255 first.
  EXPECT_EQ(device[0], 255);
  // The clipped trial lies 255 from the start, which the weight turns into 127.5. The error is
  // then 255 + 127.5 + 0.5 * 16256.25 / 137.5, about 441.61.
  const double d = 0.5 * 255;
  EXPECT_NEAR(e, 255 + d + 0.5 * d * d / (d + 10), 1e-9);
}

TEST_F(ZtInvColorTrafoTest, ClipAndAdjustHooks) {
  Probe inv;
  Use(inv, new FirstThree(RGB, 3, RGB));
  inv.SetAdjustColorTrafo(new Shift0(10), true);
  // The search finds 90, the result is adjusted to 100 like the colour the forward transform saw.
  ZtVector r = inv.Transform(ZtVector(3, RGB, 100.0, 50.0, 50.0));
  EXPECT_NEAR(r[0], 100, 0.2);
  EXPECT_LE(inv.GetError(), 0.1);
  inv.SetAdjustColorTrafo(nullptr, false);
  auto* clip = new Shift0(-1000);  // everything clips to 0 on channel 0
  // False leaves the test its own reference, so the count rises to 2 and falls back to 1 when the
  // hook is removed. A channel 0 of 100 becomes -900 and is clipped to 0, so the result is 0
  // whatever the target asks for.
  inv.SetClipColorTrafo(clip, false);
  EXPECT_EQ(clip->RefCount(), 2);
  r = inv.Transform(ZtVector(3, RGB, 100.0, 50.0, 50.0));
  EXPECT_EQ(r[0], 0);
  inv.SetClipColorTrafo(nullptr, false);
  EXPECT_EQ(clip->RefCount(), 1);
  clip->Delete();
}

TEST_F(ZtInvColorTrafoTest, BadInput) {
  ZtInvColorTrafo inv;
  EXPECT_ZT_ERROR(inv.Transform(ZtVector(3, RGB, 1.0, 2.0, 3.0)), ZtErr::InvalidTrafo);
  ZtVector diff, device(3, RGB, 1.0, 2.0, 3.0);
  EXPECT_ZT_ERROR(inv.CalcError(diff, device), ZtErr::InvalidTrafo);
  // ClipColor goes by the colour's type and needs no forward transform, so the unknown signature
  // is what it reports.
  EXPECT_ZT_ERROR(inv.ClipColor(ZtVector(3, ZtSig("zzzz"), 1.0, 2.0, 3.0)), ZtErr::WrongDataType);
}

// 1000 in-gamut targets, generated from RGB through lcms2, come back within
// the maximum error. At the default limit (0.1 in Lcs) a channel that hardly
// moves the colour (little red in a saturated green) may still be 2 units
// off; with a tighter limit the result agrees with lcms2's analytic inverse
// within 1 unit.
TEST_F(ZtInvColorTrafoTest, InvertsSRGBLikeLcms) {
  if (!std::ifstream(kSRGBProfile)) ZT_SKIP_WITHOUT_TOOL() << "no " << kSRGBProfile;
  auto* forward = new SRGBForward;
  ASSERT_TRUE(forward->Ok());
  for (double limit : {0.1, 0.01}) {
    ZtInvColorTrafo inv;
    inv.SetRefTrafo(forward, false);
    inv.SetMaxError(limit);
    // The same seed for both limits gives the same 1000 targets, so the two runs differ in the
    // limit alone.
    std::mt19937 rng(103);
    // Kept away from the cube's faces, where lcms2 clips.
    std::uniform_real_distribution<double> channel(8, 247);
    double worstRGB = 0;
    for (int i = 0; i < 1000; ++i) {
      const ZtVector rgb(3, RGB, channel(rng), channel(rng), channel(rng));
      const ZtVector lab = forward->Transform(rgb);
      const ZtVector found = inv.Transform(lab);
      EXPECT_LE(inv.GetError(), limit) << i;
      const ZtVector lcms = forward->LabToRGB(lab);
      for (int c = 0; c < 3; ++c) worstRGB = std::max(worstRGB, std::fabs(found[c] - lcms[c]));
    }
    EXPECT_LE(worstRGB, limit < 0.05 ? 1.0 : 2.5) << "limit " << limit;
  }
  forward->Delete();
}

}  // namespace ztinvcolortrafo_test
