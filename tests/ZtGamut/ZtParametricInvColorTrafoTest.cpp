#include "ZtGamut/ZtParametricInvColorTrafo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtGamut/ZtCIESeparation.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztparametricinv_test {

using namespace ZtSpace;

// A linear ink device: Lab = white minus the inks' weighted sum. Each ink
// has its own direction, so cyan, magenta and yellow (and black alone) pin a
// colour down. Up to six inks; the fifth is orange-like, the sixth green.
class LinearInks : public ZtTrafo {
 public:
  LinearInks(unsigned long type, int dim) : mType(type), mDim(dim) {}
  int GetSrcDim() const override { return mDim; }
  int GetDstDim(int) const override { return 3; }
  unsigned long GetSrcType() const override { return mType; }
  unsigned long GetDstType(unsigned long) const override { return Lab; }
  ZtVector Transform(const ZtVector& v) override {
    static const double kInk[6][3] = {{0.25, 0.5, 0.3}, {0.3, -0.6, 0.1},   {0.1, 0.1, -0.7},
                                      {0.6, 0.0, 0.0},  {0.15, -0.4, -0.5}, {0.35, 0.5, -0.2}};
    ZtVector lab(3, Lab, 100.0, 0.0, 0.0);
    for (int i = 0; i < mDim && i < 6; ++i)
      for (int j = 0; j < 3; ++j) lab[j] -= kInk[i][j] * v[i];
    return lab;
  }

 private:
  unsigned long mType;
  int mDim;
};

// An RGB device that shows its RGB values as they are.
class RGBIdentity : public ZtTrafo {
 public:
  int GetSrcDim() const override { return 3; }
  int GetDstDim(int) const override { return 3; }
  unsigned long GetSrcType() const override { return RGB; }
  unsigned long GetDstType(unsigned long) const override { return RGB; }
  ZtVector Transform(const ZtVector& v) override { return ZtVector(3, RGB, v[0], v[1], v[2]); }
};

// Adds a constant to channel 0.
zttest::CountingTrafo* NewShift0(double by) {
  return new zttest::CountingTrafo(4, 4, [by](const ZtVector& v) {
    ZtVector r = v;
    r[0] += by;
    return r;
  });
}

// Opens the protected state of a parametric inverse and records the
// parameters of every call of the error function, as handed in.
template <class Base>
class Probe : public Base {
 public:
  using Base::Base;
  double CalcError(ZtVector& difference, ZtVector& params) const override {
    mTrials.push_back(params);
    return Base::CalcError(difference, params);
  }
  void SetSearchStart(const ZtVector& s) { this->mSearchStart = s; }
  void SetReference(const ZtVector& ref, const ZtVector& device) {
    this->mRefColor = ref;
    this->mDeviceRefColor = device;
    this->mClippedRefColor = device;
  }
  bool HasCIESeparation() const { return static_cast<ZtCIESeparation*>(this->mCIESeparation) != nullptr; }
  // Where a minimisation could have started with the given first step: the
  // minimiser evaluates its start point twice in a row (alone, then to
  // explore around it) and next tries the step along parameter 0.
  std::vector<size_t> StartsWithStep(const std::function<double(const ZtVector&)>& step) const {
    std::vector<size_t> starts;
    for (size_t i = 0; i + 2 < mTrials.size(); ++i) {
      const ZtVector &a = mTrials[i], &b = mTrials[i + 1], &c = mTrials[i + 2];
      if (a.GetDim() != b.GetDim() || a.DistanceSqr(b) != 0 || c.GetDim() != a.GetDim()) continue;
      ZtVector moved = a;
      moved[0] += step(a);
      if (moved.DistanceSqr(c) < 1e-18) starts.push_back(i);
    }
    return starts;
  }
  mutable std::vector<ZtVector> mTrials;
};

ZtVector CMYKv(double c, double m, double y, double k) {
  return ZtVector(4, CMYK, c, m, y, k);
}

using ZtParametricInvColorTrafoTest = zttest::QuietTest;

TEST_F(ZtParametricInvColorTrafoTest, CastAndTypeNames) {
  ZtColorSeparationBase* none = nullptr;
  struct Case {
    ZtParametricInvColorTrafo* inv;
    const char* name;
  };
  const Case cases[] = {
      {new ZtInvColorTrafoOptimizeCMY, "ZtInvColorTrafoOptimizeCMY"},
      {new ZtInvColorTrafoNoBlack, "ZtInvColorTrafoNoBlack"},
      {new ZtInvColorTrafoOptimizeBlack, "ZtInvColorTrafoOptimizeBlack"},
      {new ZtInvColorTrafoOptimizeCMYK, "ZtInvColorTrafoOptimizeCMYK"},
      {new ZtInvColorTrafoChannels, "ZtInvColorTrafoChannels"},
      {new ZtInvColorTrafoBalanceColorants(false), "ZtInvColorTrafoBalanceColorants"},
      {new ZtInvColorTrafoKeepSeparation, "ZtInvColorTrafoKeepSeparation"},
      {new ZtInvColorTrafoPreferBlack(0, 100, 0, 100), "ZtInvColorTrafoPreferBlack"},
      {new ZtInvColorTrafoBlackAmount(0.5), "ZtInvColorTrafoBlackAmount"},
      {new ZtInvColorTrafoSeparation(none, false), "ZtInvColorTrafoSeparation"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.inv->GetTypeName(), c.name);
    EXPECT_EQ(c.inv->Cast(c.name), c.inv) << c.name;
    EXPECT_EQ(c.inv->Cast("ZtParametricInvColorTrafo"), c.inv) << c.name;
    EXPECT_NE(c.inv->Cast("ZtInvColorTrafo"), nullptr) << c.name;
    EXPECT_NE(c.inv->Cast("ZtInvTrafo"), nullptr) << c.name;
    EXPECT_EQ(c.inv->Cast("ZtInvColorTrafoCIESeparation"), nullptr) << c.name;
    c.inv->Delete();
  }
}

TEST_F(ZtParametricInvColorTrafoTest, SetRefTrafoResetsReferenceAndStep) {
  ZtInvColorTrafoOptimizeCMY cmyk;
  cmyk.SetRefTrafo(new LinearInks(CMYK, 4), true);
  EXPECT_TRUE(zttest::VectorNear(cmyk.GetRefColor(), CMYKv(50, 50, 50, 50), 0));
  cmyk.SetMaxDelta(10);
  cmyk.SetRefColor(ZtVector(3, CMY, 10.0, 120.0, -5.0));
  EXPECT_EQ(cmyk.GetRefColor().GetType(), CMY);
  EXPECT_EQ(cmyk.GetDeviceRefColor().GetType(), CMYK);
  // Clipped into the ink range.
  EXPECT_EQ(cmyk.GetClippedRefColor()[1], 100);
  EXPECT_EQ(cmyk.GetClippedRefColor()[2], 0);

  cmyk.SetRefTrafo(new LinearInks(CMYK, 4), true);
  EXPECT_DOUBLE_EQ(cmyk.GetMaxDelta(), 50);
  EXPECT_TRUE(zttest::VectorNear(cmyk.GetRefColor(), CMYKv(50, 50, 50, 50), 0));

  ZtInvColorTrafoOptimizeCMY rgb;
  rgb.SetRefTrafo(new RGBIdentity, true);
  EXPECT_TRUE(zttest::VectorNear(rgb.GetRefColor(), ZtVector(3, RGB, 127.5, 127.5, 127.5), 0));

  // Without a forward transform the reference stays.
  rgb.SetRefTrafo(nullptr, false);
  EXPECT_TRUE(zttest::VectorNear(rgb.GetRefColor(), ZtVector(3, RGB, 127.5, 127.5, 127.5), 0));
}

TEST_F(ZtParametricInvColorTrafoTest, MaxErrorOfAMillionSkipsTheSearch) {
  Probe<ZtInvColorTrafoNoBlack> inv;
  inv.SetRefTrafo(new LinearInks(CMYK, 4), true);
  inv.SetRefColor(CMYKv(10, 20, 30, 40));
  inv.SetMaxError(1e6);
  const ZtVector r = inv.Transform(ZtVector(3, Lab, 30.0, 10.0, 10.0));
  EXPECT_TRUE(inv.mTrials.empty());
  EXPECT_EQ(inv.GetError(), 1e6);
  // The start (the reference passed through both mappings: black 0).
  EXPECT_TRUE(zttest::VectorNear(r, CMYKv(10, 20, 30, 0), 0));
}

TEST_F(ZtParametricInvColorTrafoTest, CoarsePassThatReachesTheLimitEndsTheSearch) {
  ASSERT_EQ(gInvColorFlags.load() & 1, 1) << "the coarse pass is on by default";
  Probe<ZtInvColorTrafoOptimizeCMY> inv;
  auto* forward = new LinearInks(CMYK, 4);
  inv.SetRefTrafo(forward, true);
  inv.SetRefColor(CMYKv(10, 20, 30, 40));
  // The start already reproduces the target: one evaluation, no fine pass.
  inv.Transform(forward->Transform(CMYKv(10, 20, 30, 40)));
  EXPECT_EQ(inv.mTrials.size(), 1u);
  EXPECT_LE(inv.GetError(), inv.GetMaxError());
}

TEST_F(ZtParametricInvColorTrafoTest, FinePassStartsAtFiveTimesTheCoarseError) {
  ASSERT_EQ(gInvColorFlags.load() & 1, 1) << "the coarse pass is on by default";
  Probe<ZtInvColorTrafoOptimizeCMY> inv;
  inv.SetRefTrafo(new RGBIdentity, true);
  inv.SetRefColor(ZtVector(3, RGB, 100.0, 100.0, 100.0));
  // Red 257 is out of reach: the coarse pass ends about 2 away.
  inv.Transform(ZtVector(3, RGB, 257.0, 100.0, 100.0));
  // The coarse pass starts with the full maximum step from the reference.
  const std::vector<size_t> coarse = inv.StartsWithStep([&](const ZtVector&) { return inv.GetMaxDelta(); });
  ASSERT_FALSE(coarse.empty());
  EXPECT_EQ(coarse[0], 0u);
  // The fine pass starts where the coarse one ended, with five times the
  // error there (below half the maximum step).
  const std::vector<size_t> fine = inv.StartsWithStep([&](const ZtVector& at) {
    ZtVector diff, params = at;
    return 5 * inv.ZtInvColorTrafoOptimizeCMY::CalcError(diff, params);
  });
  ASSERT_EQ(fine.size(), 1u);
  EXPECT_GT(fine[0], 2u);
  ZtVector diff, end = inv.mTrials[fine[0]];
  EXPECT_LT(5 * inv.ZtInvColorTrafoOptimizeCMY::CalcError(diff, end), 0.5 * inv.GetMaxDelta());
  EXPECT_NEAR(inv.GetError(), 2, 0.01);
}

TEST_F(ZtParametricInvColorTrafoTest, ClippedParametersAreRewritten) {
  struct Case {
    double shift;
    double param0After;
  };
  // A clip that moves the colour by more than half the minimum step (0.05)
  // in squared distance rewrites the parameters; a smaller one keeps them.
  for (const Case& c : {Case{-1000, 0}, Case{-0.1, 50}}) {
    ZtInvColorTrafoOptimizeCMY inv;
    inv.SetRefTrafo(new LinearInks(CMYK, 4), true);
    inv.SetRefColor(CMYKv(0, 0, 0, 0));
    inv.SetClipColorTrafo(NewShift0(c.shift), true);
    inv.SetTargetColor(ZtVector(3, Lab, 50.0, 0.0, 0.0));
    ZtVector diff, params(3, 0, 50.0, 60.0, 170.0);
    inv.CalcError(diff, params);
    EXPECT_DOUBLE_EQ(params[0], c.param0After) << c.shift;
    EXPECT_EQ(params[1], 60) << c.shift;
    EXPECT_EQ(params[2], 100) << c.shift;  // AdjustParam: 0..100
  }
}

TEST_F(ZtParametricInvColorTrafoTest, ParameterLimitsFollowTheDeviceType) {
  ZtInvColorTrafoOptimizeCMY rgb;
  rgb.SetRefTrafo(new RGBIdentity, true);
  EXPECT_TRUE(zttest::VectorNear(rgb.AdjustParam(ZtVector(3, 0, -5.0, 300.0, 200.0)),
                                 ZtVector(3, 0, 0.0, 255.0, 200.0), 0));
  ZtInvColorTrafoOptimizeCMY ink;
  ink.SetRefTrafo(new LinearInks(CMYK, 4), true);
  EXPECT_TRUE(zttest::VectorNear(ink.AdjustParam(ZtVector(3, 0, -5.0, 300.0, 200.0)),
                                 ZtVector(3, 0, 0.0, 100.0, 100.0), 0));
}

// Each class's mappings on a CMYK reference of (40, 50, 60, 20).
TEST_F(ZtParametricInvColorTrafoTest, MappingsHoldTheirInvariants) {
  const ZtVector ref = CMYKv(40, 50, 60, 20);
  const ZtVector p(3, 0, 30.0, 60.0, 90.0);
  ZtInvColorTrafoOptimizeCMY cmy;
  ZtInvColorTrafoNoBlack noBlack;
  ZtInvColorTrafoOptimizeBlack black;
  ZtInvColorTrafoKeepSeparation keep;
  for (ZtParametricInvColorTrafo* inv :
       std::vector<ZtParametricInvColorTrafo*>{&cmy, &noBlack, &black, &keep}) {
    inv->SetRefTrafo(new LinearInks(CMYK, 4), true);
    inv->SetRefColor(ref);
  }
  EXPECT_TRUE(zttest::VectorNear(cmy.Param2Color(p), CMYKv(30, 60, 90, 20), 0));
  EXPECT_TRUE(zttest::VectorNear(noBlack.Param2Color(p), CMYKv(30, 60, 90, 0), 0));
  EXPECT_TRUE(zttest::VectorNear(black.Param2Color(ZtVector(1, 0, 70.0)), CMYKv(40, 50, 60, 70), 0));
  EXPECT_EQ(black.Color2Param(CMYKv(1, 2, 3, 4)).GetDim(), 1);
  EXPECT_EQ(black.Color2Param(CMYKv(1, 2, 3, 4))[0], 4);
  // The reference's gray part is 40 of CMY and 20 of black: a third of the
  // parameters' common part (30) goes into black.
  EXPECT_TRUE(zttest::VectorNear(keep.Param2Color(p), CMYKv(20, 50, 80, 10), 1e-12));
  EXPECT_TRUE(
      zttest::VectorNear(keep.Color2Param(CMYKv(20, 50, 80, 10)), ZtVector(3, CMY, 30.0, 60.0, 90.0), 1e-12));
  EXPECT_EQ(keep.AdjustParam(ZtVector(3, 0, -1.0, 150.0, 250.0))[1], 150);
  EXPECT_EQ(keep.AdjustParam(ZtVector(3, 0, -1.0, 150.0, 250.0))[2], 200);
}

TEST_F(ZtParametricInvColorTrafoTest, KeepSeparationWithoutGrayOrBlackGivesNoBlack) {
  ZtInvColorTrafoKeepSeparation keep;
  keep.SetRefTrafo(new LinearInks(CMYK, 4), true);
  keep.SetRefColor(CMYKv(20, 0, 30, 0));
  EXPECT_TRUE(
      zttest::VectorNear(keep.Param2Color(ZtVector(3, 0, 50.0, 60.0, 70.0)), CMYKv(50, 60, 70, 0), 0));
}

TEST_F(ZtParametricInvColorTrafoTest, ChannelsListAndSearch) {
  ZtInvColorTrafoChannels inv;
  ZtArray<int> list;
  for (int c : {2, 1, 2}) list.Insert(list.GetCount(), c);
  inv.SetVariableChannels(list);
  ASSERT_EQ(inv.GetVariableChannels().GetCount(), 2);
  EXPECT_EQ(inv.GetVariableChannels()[0], 2);
  EXPECT_EQ(inv.GetVariableChannels()[1], 1);
  inv.AddVariableChannel(1);
  EXPECT_EQ(inv.GetVariableChannels().GetCount(), 2);
  inv.ClearVariableChannels();
  EXPECT_EQ(inv.Color2Param(CMYKv(1, 2, 3, 4)).GetDim(), 0);

  // Magenta and yellow searched on a CMY device; cyan stays exactly.
  auto* forward = new LinearInks(CMY, 3);
  inv.SetRefTrafo(forward, true);
  inv.AddVariableChannel(1);
  inv.AddVariableChannel(2);
  inv.SetColorDifference(kZtDeltaab);
  inv.SetRefColor(ZtVector(3, CMY, 37.0, 0.0, 0.0));
  inv.SetStartColor(ZtVector(3, CMY, 37.0, 0.0, 0.0), 0);
  inv.SetMaxDelta(10);
  const ZtVector r = inv.Transform(forward->Transform(ZtVector(3, CMY, 37.0, 61.0, 12.0)));
  EXPECT_EQ(r[0], 37);
  EXPECT_NEAR(r[1], 61, 0.5);
  EXPECT_NEAR(r[2], 12, 0.5);
  EXPECT_LE(inv.GetError(), inv.GetMaxError());
}

TEST_F(ZtParametricInvColorTrafoTest, BalanceColorantsLimits) {
  struct Case {
    ZtVector ref;
    bool noLimit;
    ZtVector in, out;
  };
  const Case cases[] = {
      // S = 240: p0 in [S - 100 - p1, S - p1], then into 0..100; then p1 alike.
      {ZtVector(3, CMY, 80.0, 80.0, 80.0), false, ZtVector(2, 0, 100.0, 20.0), ZtVector(2, 0, 100.0, 40.0)},
      {ZtVector(3, CMY, 80.0, 80.0, 80.0), false, ZtVector(2, 0, 30.0, 90.0), ZtVector(2, 0, 50.0, 90.0)},
      // With black S = 280: the bounds move by 40.
      {CMYKv(80, 80, 80, 40), false, ZtVector(2, 0, 100.0, 20.0), ZtVector(2, 0, 100.0, 80.0)},
      {CMYKv(20, 20, 20, 40), false, ZtVector(2, 0, 60.0, 50.0), ZtVector(2, 0, 50.0, 50.0)},
      {ZtVector(3, CMY, 80.0, 80.0, 80.0), true, ZtVector(2, 0, 150.0, -5.0), ZtVector(2, 0, 150.0, -5.0)},
  };
  for (const Case& c : cases) {
    ZtInvColorTrafoBalanceColorants inv(c.noLimit);
    inv.SetRefTrafo(new LinearInks(c.ref.GetType(), c.ref.GetDim()), true);
    inv.SetRefColor(c.ref);
    const ZtVector adjusted = inv.AdjustParam(c.in);
    EXPECT_TRUE(zttest::VectorNear(adjusted, c.out, 1e-12))
        << c.in[0] << " " << c.in[1] << " on " << c.ref.GetDim();
    const ZtVector colour = inv.Param2Color(adjusted);
    EXPECT_DOUBLE_EQ(colour.Sum(0, 2), c.ref.Sum(0, 2));
    if (c.ref.GetDim() > 3) {
      EXPECT_EQ(colour[3], c.ref[3]);
    }
  }
  // The error function adjusts the parameters but never rewrites them to a
  // clipped colour's (here the third colorant would be -50).
  ZtInvColorTrafoBalanceColorants free(true);
  free.SetRefTrafo(new LinearInks(CMY, 3), true);
  free.SetRefColor(ZtVector(3, CMY, 50.0, 50.0, 50.0));
  free.SetTargetColor(ZtVector(3, Lab, 50.0, 0.0, 0.0));
  ZtVector diff, params(2, 0, 100.0, 100.0);
  free.CalcError(diff, params);
  EXPECT_TRUE(zttest::VectorNear(params, ZtVector(2, 0, 100.0, 100.0), 0));
}

TEST_F(ZtParametricInvColorTrafoTest, OptimizeCMYKMovesTheGrayPartIntoBlack) {
  struct Case {
    ZtVector start, params, colour;
  };
  const Case cases[] = {
      {CMYKv(20, 30, 40, 50), ZtVector(3, 0, 10.0, 10.0, 10.0), CMYKv(20, 30, 40, 60)},
      // Black stops at 100; the rest stays in CMY.
      {CMYKv(20, 30, 40, 95), ZtVector(3, 0, 10.0, 10.0, 10.0), CMYKv(25, 35, 45, 100)},
      {CMYKv(20, 30, 40, 50), ZtVector(3, 0, 0.0, 0.0, 0.0), CMYKv(20, 30, 40, 50)},
      {CMYKv(20, 30, 40, 50), ZtVector(3, 0, -10.0, -10.0, -10.0), CMYKv(20, 30, 40, 40)},
  };
  for (const Case& c : cases) {
    Probe<ZtInvColorTrafoOptimizeCMYK> inv;
    inv.SetRefTrafo(new LinearInks(CMYK, 4), true);
    inv.SetSearchStart(c.start);
    const ZtVector colour = inv.Param2Color(c.params);
    EXPECT_TRUE(zttest::VectorNear(colour, c.colour, 1e-12)) << c.params[0] << " " << c.start[3];
    if (c.colour[3] < 100) {
      EXPECT_TRUE(zttest::VectorNear(inv.Color2Param(colour), c.params, 1e-12));
    }
  }
  Probe<ZtInvColorTrafoOptimizeCMYK> inv;
  inv.SetRefTrafo(new LinearInks(CMYK, 4), true);
  inv.SetSearchStart(CMYKv(20, 30, 40, 50));
  // From -(20 + 50) to 200 - (40 + 50).
  EXPECT_TRUE(zttest::VectorNear(inv.AdjustParam(ZtVector(3, 0, -80.0, 0.0, 120.0)),
                                 ZtVector(3, 0, -70.0, 0.0, 110.0), 0));
}

TEST_F(ZtParametricInvColorTrafoTest, OptimizeCMYKStartsFromThePreviousStart) {
  auto* forward = new LinearInks(CMYK, 4);
  ZtInvColorTrafoOptimizeCMYK inv;
  inv.SetRefTrafo(forward, true);
  inv.SetRefColor(CMYKv(30, 40, 50, 10));
  // Before any search the mappings are the identity: the start is the reference.
  EXPECT_TRUE(zttest::VectorNear(inv.CalcStartColor(), CMYKv(30, 40, 50, 10), 0));
  const ZtVector target = forward->Transform(CMYKv(35, 45, 55, 30));
  const ZtVector r = inv.Transform(target);
  EXPECT_LE(inv.GetError(), inv.GetMaxError());
  EXPECT_LE(forward->Transform(r).Distance(target), 0.5);
  // Now the reference's common part (30) is replaced by the last start's
  // (30 as well): the same reference; a new reference of common part 10
  // moves 20 out of black.
  inv.SetRefColor(CMYKv(10, 20, 30, 40));
  EXPECT_TRUE(zttest::VectorNear(inv.CalcStartColor(), CMYKv(30, 40, 50, 20), 1e-12));
}

TEST_F(ZtParametricInvColorTrafoTest, BlackAmountAndPreferBlack) {
  ZtInvColorTrafoBlackAmount amount(1.5);
  EXPECT_EQ(amount.GetBlackAmount(), 1.5);
  amount.SetBlackAmount(1.5);
  EXPECT_EQ(amount.GetBlackAmount(), 1);
  amount.SetBlackAmount(-1);
  EXPECT_EQ(amount.GetBlackAmount(), 0);

  const ZtColorSeparationBase separation(0, CMYK);
  const ZtVector q(3, CMY, 60.0, 70.0, 80.0);
  amount.SetRefTrafo(new LinearInks(CMYK, 4), true);
  amount.SetBlackAmount(0.5);
  const ZtVector half = amount.Param2Color(ZtVector(3, 0, 60.0, 70.0, 80.0));
  EXPECT_NEAR(half[3], 0.5 * separation.MaxK(q), 1e-12);
  // The separation's own inverse gives the parameters back.
  EXPECT_TRUE(zttest::VectorNear(amount.Color2Param(half), q, 1e-9));
  amount.SetBlackRange(0, 10);
  EXPECT_EQ(amount.Param2Color(ZtVector(3, 0, 60.0, 70.0, 80.0))[3], 10);

  // A three-channel reference takes the parameters as they are.
  ZtInvColorTrafoPreferBlack cmy(0, 100, 0, 100);
  cmy.SetRefTrafo(new LinearInks(CMY, 3), true);
  EXPECT_TRUE(
      zttest::VectorNear(cmy.Param2Color(ZtVector(3, 0, 1.0, 2.0, 3.0)), ZtVector(3, CMY, 1.0, 2.0, 3.0), 0));

  // Black 5 under a gray part of 45 is raised to the preferred minimum 30,
  // then kept between the separation's smallest and largest black for the CMY.
  ZtInvColorTrafoPreferBlack prefer(30, 60, 0, 100);
  prefer.SetRefTrafo(new LinearInks(CMYK, 4), true);
  prefer.SetRefColor(CMYKv(40, 50, 60, 5));
  EXPECT_EQ(prefer.GetRefColor()[3], 30);
  const ZtVector c = prefer.Param2Color(ZtVector(3, 0, 60.0, 70.0, 80.0));
  const double lo = std::min(separation.MinK(q), separation.MaxK(q));
  const double k = std::clamp(30.0, lo, std::max(separation.MinK(q), separation.MaxK(q)));
  EXPECT_NEAR(c[3], k, 1e-12);
  prefer.SetBlackRange(0, 20);
  EXPECT_EQ(prefer.Param2Color(ZtVector(3, 0, 60.0, 70.0, 80.0))[3], std::min(k, 20.0));
  prefer.SetRefColor(CMYKv(40, 50, 60, 90));
  EXPECT_EQ(prefer.GetRefColor()[3], 60);
}

TEST_F(ZtParametricInvColorTrafoTest, SeparationOwnershipAndMapping) {
  auto* separation = new ZtColorSeparationBase(0, CMYK);
  ZtInvColorTrafoSeparation inv(separation, false);
  EXPECT_EQ(separation->RefCount(), 2);
  inv.SetSeparation(separation, true);  // the same object: only the caller's reference goes
  EXPECT_EQ(separation->RefCount(), 1);
  separation->NewRef();
  inv.SetRefTrafo(new LinearInks(CMYK, 4), true);
  const ZtVector colour = inv.Param2Color(ZtVector(3, 0, 60.0, 70.0, 80.0));
  EXPECT_TRUE(zttest::VectorNear(colour, separation->Convert(CMYK, ZtVector(3, CMY, 60.0, 70.0, 80.0)), 0));
  // The error function limits the parameters to 0..100, without AdjustParam's
  // further steps.
  inv.SetTargetColor(ZtVector(3, Lab, 50.0, 0.0, 0.0));
  ZtVector diff, params(3, 0, -10.0, 50.0, 130.0);
  inv.CalcError(diff, params);
  EXPECT_TRUE(zttest::VectorNear(params, ZtVector(3, 0, 0.0, 50.0, 100.0), 0));
  inv.SetSeparation(nullptr, false);
  EXPECT_EQ(separation->RefCount(), 1);
  separation->Delete();
  EXPECT_TRUE(zttest::VectorNear(inv.Param2Color(ZtVector(3, 0, 60.0, 70.0, 80.0)),
                                 ZtColorConversion(CMYK, ZtVector(3, CMY, 60.0, 70.0, 80.0)), 0));
}

TEST_F(ZtParametricInvColorTrafoTest, ExtraInksBoundToTheTargetsSplit) {
  auto* forward = new LinearInks(MultiColor(6), 6);
  Probe<ZtInvColorTrafoOptimizeCMY> inv;
  inv.SetRefTrafo(forward, false);
  ASSERT_TRUE(inv.HasCIESeparation());
  ZtCIESeparation split(0);
  split.Setup(forward);

  const ZtVector target = forward->Transform(ZtVector(6, MultiColor(6), 20.0, 10.0, 10.0, 0.0, 15.0, 5.0));
  const ZtVector s = split.Transform(ZtColorConversion(Lcs, target));
  ASSERT_LT(ZtParametricInvColorTrafo::ExtraInkBound(s[4]), 90);
  ASSERT_GE(s[5], 0);
  const ZtVector device(6, MultiColor(6), 1.0, 2.0, 3.0, 4.0, 90.0, 0.0);
  struct Case {
    unsigned long refType;
    double ink4, ink5;
  };
  // A reference given as a CMYK colour: ink 4 held below the bound, ink 5
  // raised to the split; given in the device type: nothing bound.
  for (const Case& c :
       {Case{CMYK, ZtParametricInvColorTrafo::ExtraInkBound(s[4]), s[5]}, Case{MultiColor(6), 90, 0}}) {
    inv.SetReference(ZtVector(4, c.refType, 1.0, 2.0, 3.0, 4.0), device);
    inv.SetTargetColor(target);
    const ZtVector& r = inv.GetClippedRefColor();
    EXPECT_NEAR(r[4], c.ink4, 1e-9);
    EXPECT_NEAR(r[5], c.ink5, 1e-9);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i], device[i]);
  }
  EXPECT_DOUBLE_EQ(ZtParametricInvColorTrafo::ExtraInkBound(0), 20);
  EXPECT_DOUBLE_EQ(ZtParametricInvColorTrafo::ExtraInkBound(100), 100);

  inv.SetRefTrafo(new LinearInks(CMYK, 4), true);
  EXPECT_FALSE(inv.HasCIESeparation());
  inv.SetRefTrafo(forward, false);
  inv.SetRefTrafo(nullptr, false);
  EXPECT_FALSE(inv.HasCIESeparation());
  forward->Delete();
}

TEST_F(ZtParametricInvColorTrafoTest, BadInput) {
  // A forward transform dropped after set-up: the search fails.
  ZtInvColorTrafoNoBlack dropped;
  dropped.SetRefTrafo(new LinearInks(CMYK, 4), true);
  dropped.SetRefColor(CMYKv(10, 20, 30, 40));
  dropped.SetRefTrafo(nullptr, false);
  EXPECT_ZT_ERROR(dropped.Transform(ZtVector(3, Lab, 50.0, 0.0, 0.0)), ZtErr::InvalidTrafo);
  EXPECT_TRUE(zttest::VectorNear(dropped.GetRefColor(), CMYKv(10, 20, 30, 40), 0));

  // A variable channel beyond the reference.
  ZtInvColorTrafoChannels channels;
  channels.SetRefTrafo(new LinearInks(CMYK, 4), true);
  channels.SetRefColor(CMYKv(10, 20, 30, 40));
  channels.AddVariableChannel(5);
  EXPECT_ZT_ERROR(channels.Transform(ZtVector(3, Lab, 50.0, 0.0, 0.0)), ZtErr::IndexError);
  EXPECT_EQ(channels.GetVariableChannels().GetCount(), 1);
  EXPECT_TRUE(zttest::VectorNear(channels.GetRefColor(), CMYKv(10, 20, 30, 40), 0));

  // Black searched on a reference without black.
  ZtInvColorTrafoOptimizeBlack black;
  black.SetRefTrafo(new LinearInks(CMY, 3), true);
  EXPECT_ZT_ERROR(black.Transform(ZtVector(3, Lab, 50.0, 0.0, 0.0)), ZtErr::IndexError);
}

}  // namespace ztparametricinv_test
