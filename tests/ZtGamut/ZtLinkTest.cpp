/*
 * Checks how ZtLink turns a selector into a grid size and how it cuts a chain of colour transforms
 * into input curves, a core and output curves. The size checks compare plain tables of inputs and
 * results. The split checks build chains from small transforms with known behaviour, run them
 * through Split, and look at which list holds which object by comparing pointers. A final check
 * generates chains from seeds and requires the three lists, applied in a row, to convert random
 * colours as the uncut chain does.
 */
#include "ZtGamut/ZtLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtLinearize4CLUT.h"
#include "ZtMath/ZtMatrixTrafo.h"
#include "ZtMath/ZtRandom.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztlink_test {

using namespace ZtSpace;

// Errors are expected here; they stay out of the log.
class ZtLinkTest : public zttest::QuietTest {};
class ZtLinkSplitTest : public zttest::QuietTest {};

// --- Grid sizes -----------------------------------------------------------------

struct GridSizeCase {
  int channels;
  // The selectors -1, 0 and -2 ask for rising quality: three channels give 9, 17 and 33 points. A
  // positive selector is the grid size itself, so 20 gives 20 and 1 gives 1.
  int selector;
  int size;
};

class ZtLinkGridSize : public ::testing::TestWithParam<GridSizeCase> {};

TEST_P(ZtLinkGridSize, FollowsChannelsAndQuality) {
  const GridSizeCase& c = GetParam();
  EXPECT_EQ(ZtLink::GetGridSize(c.channels, c.selector), c.size)
      << c.channels << " channels, selector " << c.selector;
}

// Sizes shrink as channels are added, because a grid holds size to the power of channels nodes.
// The rows also fix the edges: zero or negative channel counts give 2 points, and 12 channels get
// the same 3 points as 9 at selector -2.
INSTANTIATE_TEST_SUITE_P(
    Table, ZtLinkGridSize,
    ::testing::Values(GridSizeCase{1, -1, 33}, GridSizeCase{2, 0, 33}, GridSizeCase{3, -1, 9},
                      GridSizeCase{3, 0, 17}, GridSizeCase{3, -2, 33}, GridSizeCase{4, -1, 5},
                      GridSizeCase{4, 0, 9}, GridSizeCase{4, -2, 17}, GridSizeCase{5, -1, 3},
                      GridSizeCase{5, 0, 9}, GridSizeCase{6, 0, 5}, GridSizeCase{7, -2, 5},
                      GridSizeCase{8, -1, 2}, GridSizeCase{8, 0, 3}, GridSizeCase{9, -2, 3},
                      GridSizeCase{12, -2, 3}, GridSizeCase{10, 0, 2}, GridSizeCase{0, 0, 2},
                      GridSizeCase{-1, -1, 2}, GridSizeCase{3, 20, 20}, GridSizeCase{3, 1, 1}));

TEST_F(ZtLinkTest, SelectorBelowMinusTwoIsRefused) {
  EXPECT_ZT_ERROR(ZtLink::GetGridSize(3, -3), ZtErr::ArgErr);
  // The selector is refused even with a channel count of 0, which with a valid selector would give
  // 2.
  EXPECT_ZT_ERROR(ZtLink::GetGridSize(0, -100), ZtErr::ArgErr);
}

TEST_F(ZtLinkTest, BestGridSizeIsTheNextSupportedSize) {
  // Sizes are rounded up within 2, 3, 5, 9, 17, 33, 65, so 10 becomes 17. Above 65 the result
  // stays 65, while zero and negative requests come back unchanged.
  const std::vector<std::pair<int, int>> cases = {{-5, -5}, {0, 0},   {1, 2},   {2, 2},   {3, 3},   {4, 5},
                                                  {5, 5},   {6, 9},   {9, 9},   {10, 17}, {17, 17}, {18, 33},
                                                  {33, 33}, {34, 65}, {65, 65}, {100, 65}};
  for (const auto& [wanted, size] : cases) EXPECT_EQ(ZtLink::BestGridSize(wanted), size) << wanted;
}

TEST_F(ZtLinkTest, GridOrderGivesTwoToTheOrderPlusOne) {
  const std::vector<std::pair<int, int>> cases = {{1, 3},  {2, 5},  {3, 9}, {4, 17},
                                                  {5, 33}, {6, 65}, {0, 0}, {-2, -2}};
  for (const auto& [order, size] : cases) EXPECT_EQ(ZtLink::GridOrder2GridSize(order), size) << order;
  // Order 31 would need 2^31 + 1 points, more than a 32-bit int holds. Orders of zero and below
  // are passed through instead of refused.
  EXPECT_ZT_ERROR(ZtLink::GridOrder2GridSize(31), ZtErr::ArgErr);
}

// --- Splitting chains -------------------------------------------------------------

// A channel-wise curve over a colour type: each channel, normalised by the
// type's range, raised to its own gamma. gridPoints > 0 names the table grid
// the curve was made for (property 2).
class ChannelCurve : public ZtTrafo {
 public:
  ChannelCurve(unsigned long type, double gamma, int gridPoints = 0)
      : mType(type), mGamma(gamma), mGridPoints(gridPoints) {}
  int GetSrcDim() const override { return ZtColorType::GetDim(mType); }
  int GetDstDim(int) const override { return GetSrcDim(); }
  unsigned long GetSrcType() const override { return mType; }
  unsigned long GetDstType(unsigned long) const override { return mType; }
  ZtVector Transform(const ZtVector& v) override {
    ZtVector r(v);
    r.SetType(mType);
    for (int c = 0; c < v.GetDim(); ++c) {
      const double lo = ZtColorType::GetMinValue(mType, c), hi = ZtColorType::GetMaxValue(mType, c);
      // The clamp keeps the base of pow within 0..1; a negative base with a fractional exponent
      // would give NaN.
      const double t = std::clamp((v[c] - lo) / (hi - lo), 0.0, 1.0);
      // The exponent grows by a tenth per channel, so a gamma of 2.2 becomes 2.2, 2.42 and 2.64 on
      // RGB. A split that swapped channels would therefore change the result.
      r[c] = lo + std::pow(t, mGamma * (1 + 0.1 * c)) * (hi - lo);
    }
    return r;
  }
  void InitProperties() override {
    // This property declares the transform channel-wise; ChannelMix sets none, and the tests
    // expect it to stay out of the input curves.
    SetProperty(kZtTrafoPropChannelWise, "1");
    if (mGridPoints > 0) SetProperty(kZtTrafoPropCurvePoints, std::to_string(mGridPoints).c_str());
  }

 private:
  unsigned long mType;
  double mGamma;
  int mGridPoints;
};

// Mixes every channel with the mean of all: not channel-wise.
class ChannelMix : public ZtTrafo {
 public:
  explicit ChannelMix(unsigned long type) : mType(type) {}
  int GetSrcDim() const override { return ZtColorType::GetDim(mType); }
  int GetDstDim(int) const override { return GetSrcDim(); }
  unsigned long GetSrcType() const override { return mType; }
  unsigned long GetDstType(unsigned long) const override { return mType; }
  ZtVector Transform(const ZtVector& v) override {
    const double mean = v.Average(-1, -1);
    ZtVector r(v);
    r.SetType(mType);
    // The weights add up to 1, so equal channels stay equal. RGB 100, 0, 50 has the mean 50 and
    // becomes 85, 15, 50.
    for (int c = 0; c < v.GetDim(); ++c) r[c] = 0.7 * v[c] + 0.3 * mean;
    return r;
  }

 private:
  unsigned long mType;
};

ZtTrafo* RGBMatrix() {
  return new ZtMatrixTrafo(zttest::Mat(3, 3, {0.8, 0.1, 0.1, 0.05, 0.9, 0.05, 0.1, 0.2, 0.7}, RGB));
}

// A null pointer or a transform of another class gives false, since the cast then yields null.
bool IsAdapter(ZtTrafo* t, unsigned long from, unsigned long to) {
  auto* a = dynamic_cast<ZtDefaultColorTrafo*>(t);
  return a && a->GetSrcType() == from && a->GetDstType(0) == to;
}

template <class T>
bool Is(ZtTrafo* t) {
  // The cast also accepts classes derived from T, so a check for one exact class has to exclude
  // the derived ones itself.
  return dynamic_cast<T*>(t) != nullptr;
}

// Holds the result of one split; the lists apply in the order in, core, out.
struct Split {
  ZtTrafoList in, core, out;
  void Run(ZtTrafo& chain, int selector) { ZtLink::SeparateLinearization(chain, in, core, out, selector); }
};

TEST_F(ZtLinkSplitTest, CurveMatrixCurveSplitsIntoItsThreeParts) {
  ZtTrafo* first = new ChannelCurve(RGB, 2.2);
  ZtTrafo* matrix = RGBMatrix();
  ZtTrafo* last = new ChannelCurve(RGB, 0.45);
  // The closing true hands the new objects to the chain, which releases them; the raw pointers
  // stay usable for comparison while the chain lives.
  ZtTrafoList chain(first, matrix, last, nullptr, nullptr, nullptr, true);
  Split s;
  s.Run(chain, 0);
  ASSERT_EQ(s.in.Size(), 1);
  EXPECT_EQ(s.in.Front(), first);
  ASSERT_EQ(s.core.Size(), 2);
  // The core and the output list each start with a colour adapter, even where both sides are RGB.
  EXPECT_TRUE(IsAdapter(s.core.Front(), RGB, RGB));
  EXPECT_EQ(s.core.Back(), matrix);
  ASSERT_EQ(s.out.Size(), 2);
  EXPECT_TRUE(IsAdapter(s.out.Front(), RGB, RGB));
  EXPECT_EQ(s.out.Back(), last);
}

TEST_F(ZtLinkSplitTest, AChannelWiseChainBecomesInputCurves) {
  ZtTrafo* a = new ChannelCurve(RGB, 2.2);
  ZtTrafo* b = new ChannelCurve(RGB, 1.2);
  // A nested chain is flattened into its members.
  ZtTrafoList* inner = new ZtTrafoList(b, nullptr, nullptr, nullptr, nullptr, nullptr, true);
  ZtTrafoList chain(a, inner, nullptr, nullptr, nullptr, nullptr, true);
  Split s;
  s.Run(chain, -1);
  ASSERT_EQ(s.in.Size(), 2);
  EXPECT_EQ(s.in.Front(), a);
  EXPECT_EQ(s.in.Back(), b);
  // With nothing left to interpolate, the core still holds its two adapters and no member of the
  // chain.
  ASSERT_EQ(s.core.Size(), 2);
  EXPECT_TRUE(IsAdapter(s.core.Front(), RGB, RGB));
  EXPECT_TRUE(IsAdapter(s.core.Back(), RGB, RGB));
  EXPECT_EQ(s.out.Size(), 0);
}

// Curves made for a 17-point table stay curves only where their nodes are
// nodes of the new grid.
TEST_F(ZtLinkSplitTest, TableCurvesAreTakenOnlyForGridsThatHoldTheirNodes) {
  // A 17-point curve has 16 intervals, so the grid's intervals must be a multiple of 16: 32, 16
  // and 64 are, 8 and 9 are not.
  const std::vector<std::pair<int, bool>> cases = {
      {33, true}, {17, true}, {9, false}, {10, false}, {65, true}};
  for (const auto& [grid, taken] : cases) {
    ZtTrafo* curve = new ChannelCurve(RGB, 2.2, 17);
    ZtTrafoList chain(curve, new ChannelMix(RGB), nullptr, nullptr, nullptr, nullptr, true);
    Split s;
    s.Run(chain, grid);
    EXPECT_EQ(s.in.Size(), taken ? 1 : 0) << grid << " points";
    EXPECT_EQ(s.core.GetTrafo(1) == curve, !taken) << grid << " points";
  }
}

TEST_F(ZtLinkSplitTest, InkSourcesGetTheGridPlacementPairOnlyWithoutTableCurves) {
  struct Case {
    const char* name;
    int curveGrid;  // -1: no leading curve
    bool pair;
  };
  for (const Case& c : {Case{"no leading curve", -1, true}, Case{"plain curve", 0, true},
                        Case{"curve made for 17 points", 17, false}}) {
    ZtTrafoList chain;
    if (c.curveGrid >= 0) chain.AddBack(new ChannelCurve(CMYK, 1.5, c.curveGrid), true);
    chain.AddBack(new ZtDefaultColorTrafo(CMYK, Lab), true);
    Split s;
    s.Run(chain, 17);
    ASSERT_GT(s.in.Size() + s.core.Size(), 0) << c.name;
    // The pair straddles the cut: one half ends the input list and the other opens the core. The
    // size is tested first so that Back is not asked of an empty list.
    EXPECT_EQ(s.in.Size() > 0 && Is<ZtDeLinearize4CLUT>(s.in.Back()), c.pair) << c.name;
    EXPECT_EQ(Is<ZtLinearize4CLUT>(s.core.Front()) && !Is<ZtDeLinearize4CLUT>(s.core.Front()), c.pair)
        << c.name;
    EXPECT_EQ(s.out.Size(), 0) << c.name;
  }
}

TEST_F(ZtLinkSplitTest, ABadSelectorLeavesTheListsAlone) {
  ZtTrafoList chain(new ChannelCurve(RGB, 2.2), nullptr, nullptr, nullptr, nullptr, nullptr, true);
  Split s;
  // Both outer lists are filled beforehand, so that clearing them before the selector is checked
  // would show in the sizes below.
  s.in.AddBack(new ChannelMix(RGB), true);
  s.out.AddBack(new ChannelMix(RGB), true);
  EXPECT_ZT_ERROR(s.Run(chain, -3), ZtErr::ArgErr);
  EXPECT_EQ(s.in.Size(), 1);
  EXPECT_EQ(s.core.Size(), 0);
  EXPECT_EQ(s.out.Size(), 1);
}

TEST_F(ZtLinkSplitTest, ReferencesAreReturnedAfterTheSplit) {
  ZtTrafo* curve = new ChannelCurve(RGB, 2.2);
  ZtTrafo* mix = new ChannelMix(RGB);
  {
    // With false the chain takes references of its own and the test keeps its two, which it gives
    // back with Delete at the end.
    ZtTrafoList chain(curve, mix, nullptr, nullptr, nullptr, nullptr, false);
    Split s;
    s.Run(chain, 0);
    EXPECT_EQ(curve->RefCount(), 3);  // ours, the chain's, inCurves'
    EXPECT_EQ(mix->RefCount(), 3);
  }
  // The inner scope has destroyed the split and then the chain, so only the test's own reference
  // may remain.
  EXPECT_EQ(curve->RefCount(), 1);
  EXPECT_EQ(mix->RefCount(), 1);
  curve->Delete();
  mix->Delete();
}

// Generated chains: random members drawn from curves (with and without a
// table grid), mixes, matrices and colour conversions; the three lists in a
// row must convert random colours as the chain does.
class ChainGenerator {
 public:
  // Small seeds start the generator near 0: they are spread and warmed up.
  explicit ChainGenerator(int seed) : mRandom(seed * 104729 + 7) {
    for (int i = 0; i < 3; ++i) mRandom.Random();
  }

  // A chain on RGB or CMYK with one to six members.
  ZtTrafoList* Make(unsigned long& srcType) {
    srcType = mRandom.Random() < 0.5 ? RGB : CMYK;
    auto* chain = new ZtTrafoList();
    unsigned long type = srcType;
    const int members = 1 + Pick(6);
    // Member updates the type, so each member starts in the colour type the one before it
    // delivered.
    for (int i = 0; i < members; ++i) chain->AddBack(Member(type), true);
    return chain;
  }

  ZtVector Colour(unsigned long type) {
    ZtVector v(ZtColorType::GetDim(type), type, nullptr);
    for (int c = 0; c < v.GetDim(); ++c)
      v[c] = mRandom.Uniform(ZtColorType::GetMinValue(type, c), ZtColorType::GetMaxValue(type, c));
    return v;
  }

  int Selector() {
    // Qualities and explicit sizes are mixed; 2 and 10 are grids that hold the nodes of none of
    // the table curves Member makes.
    const int selectors[] = {-2, -1, 0, 2, 5, 9, 10, 17, 33};
    return selectors[Pick(9)];
  }

 private:
  // Gives 0 to n - 1; the min catches a random number of exactly 1, which for n = 6 would
  // otherwise give 6.
  int Pick(int n) { return std::min(n - 1, static_cast<int>(mRandom.Random() * n)); }

  ZtTrafo* Member(unsigned long& type) {
    // Zero stands twice, so about a third of the curves carry no table grid.
    const int grids[] = {0, 0, 5, 9, 17, 33};
    switch (Pick(4)) {
      case 0:
      case 1:
        return new ChannelCurve(type, mRandom.Uniform(0.5, 2.5), grids[Pick(6)]);
      case 2:
        return new ChannelMix(type);
      default: {
        // A conversion to another type keeps the chain going from there.
        const unsigned long to = type == CMYK ? RGB : (type == RGB ? Lab : RGB);
        ZtTrafo* t = new ZtDefaultColorTrafo(type, to);
        type = to;
        return t;
      }
    }
  }

  ZtRandom mRandom;
};

TEST_F(ZtLinkSplitTest, GeneratedChainsConvertAlikeAfterTheSplit) {
  int inkChains = 0;
  for (int seed = 1; seed <= 60; ++seed) {
    ChainGenerator gen(seed);
    unsigned long src = 0;
    ZtTrafoList* chain = gen.Make(src);
    if (src == CMYK) ++inkChains;
    const int selector = gen.Selector();
    Split s;
    s.Run(*chain, selector);
    // Refers to the lists inside s without taking them over, hence the false.
    ZtTrafoList composed(&s.in, &s.core, &s.out, nullptr, nullptr, nullptr, false);
    for (int k = 0; k < 20; ++k) {
      const ZtVector colour = gen.Colour(src);
      // The chain converts after it was split, so this also requires the split to leave it usable.
      const ZtVector want = chain->Transform(colour);
      const ZtVector got = composed.Transform(colour);
      ASSERT_EQ(got.GetDim(), want.GetDim()) << "seed " << seed;
      for (int c = 0; c < want.GetDim(); ++c)
        ASSERT_NEAR(got[c], want[c], 1e-6 * (1 + std::fabs(want[c])))
            << "seed " << seed << ", selector " << selector << ", channel " << c << ", members "
            << chain->Size();
    }
    // Lets go of the lists while s still holds them.
    composed.Clear();
    chain->Delete();
  }
  EXPECT_GT(inkChains, 10);  // the generator reaches both sources
}

}  // namespace ztlink_test
