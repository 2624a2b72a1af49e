/*
 * Checks a multi-ink transform that answers from several small tables instead of one large one.
 * Init takes a full transform and optional ones for CMY, CMYK and CMYK with one extra ink, or else
 * a chart of device values and their Lab readings; Transform then blends the tables by how much
 * black and extra ink the colour holds. FilterMultiColor does the reverse of the split, placing a
 * reduced set of inks in the full ink vector with the remaining inks at 0. A channel count that no
 * table covers ends in PtrInvalid.
 */
#include "ZtModels/ZtFastInkTrafo.h"

#include <gtest/gtest.h>

#include "ZtCharts/ZtColorGrid.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztfastinktrafo_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;

TEST(ZtFastInkTrafo, AutomaticGridSizes) {
  struct Case {
    int n, s3, s4, s5, sN;
  };
  // A size of 0 asks for an automatic one, and a size whose table needs more inks than there are
  // stays at 2. A grid has size to the power of inks nodes, so the sizes fall as inks are added:
  // 17^3 = 4913, 9^4 = 6561, 5^5 = 3125, and for the full table 3^7 = 2187 but 2^12 = 4096.
  const Case cases[] = {{1, 2, 2, 2, 2},  {2, 2, 2, 2, 2},  {3, 17, 2, 2, 2},
                        {4, 17, 9, 2, 2}, {5, 17, 9, 5, 2}, {6, 17, 9, 5, 3},
                        {7, 17, 9, 5, 3}, {8, 17, 9, 5, 2}, {12, 17, 9, 5, 2}};
  for (const Case& c : cases) {
    ZtFastInkTrafo fast;
    fast.InitGridSizes(c.n, 0, 0, 0, 0);
    EXPECT_EQ(fast.GetDimension(), c.n);
    EXPECT_EQ((std::vector<int>{fast.GetCMYGridSize(), fast.GetCMYKGridSize(), fast.GetExtraGridSize(),
                                fast.GetFullGridSize()}),
              (std::vector<int>{c.s3, c.s4, c.s5, c.sN}))
        << c.n;
  }
  // Given sizes stand; a given CMYK size is not capped by the CMY one.
  ZtFastInkTrafo given;
  given.InitGridSizes(6, 9, 17, 3, 4);
  EXPECT_EQ((std::vector<int>{given.GetCMYGridSize(), given.GetCMYKGridSize(), given.GetExtraGridSize(),
                              given.GetFullGridSize()}),
            (std::vector<int>{9, 17, 3, 4}));
}

// A transform of the type that answers one fixed lightness: which table
// answered shows in the result.
TypedTrafo* Constant(unsigned long type, double lightness) {
  const int n = ZtColorType::GetDim(type);
  // The caller owns the new object; the tests hand it to a ZtSmartPtr at once.
  return new TypedTrafo(type, n, Lab, 3, [lightness](const ZtVector&) {
    return Vec({lightness, 0, 0}, Lab);
  });
}

TEST(ZtFastInkTrafo, TablesAreBlendedByBlackAndExtraInks) {
  const unsigned long six = ZtColorType::Dim2InkSpace(6);
  ZtSmartPtr<ZtTrafo> full, cmy, cmyk, ink4, ink5;
  full.Set(Constant(six, 10), true);
  cmy.Set(Constant(CMY, 20), true);
  cmyk.Set(Constant(CMYK, 30), true);
  // Both extra-ink tables have five channels, CMYK and one extra: the first takes the ink at index
  // 4, the second the ink at index 5.
  ink4.Set(Constant(ZtColorType::Dim2InkSpace(5), 40), true);
  ink5.Set(Constant(ZtColorType::Dim2InkSpace(5), 50), true);
  ZtFastInkTrafo fast;
  fast.Init(full, cmy, cmyk, ink4, ink5, nullptr, nullptr);
  EXPECT_EQ(fast.GetSrcType(), six);
  EXPECT_EQ(fast.GetDstType(six), Lab);
  struct Case {
    const char* name;
    ZtVector inks;
    double lightness;
  };
  // The first step is 12.5 for black and 25 for an extra ink, as on grids of 9 and 5 points over 0
  // to 100. Below it a table counts in proportion: black at 6.25 has weight 0.5, so 0.5 * 20 + 0.5
  // * 30 = 25. From the step on the smaller table no longer counts, which is why ink 5 at 80 gives
  // 50 even without black.
  const Case cases[] = {
      {"black 0", Vec({30, 40, 50, 0, 0, 0}), 20},
      {"black at the first step", Vec({30, 40, 50, 12.5, 0, 0}), 30},
      {"black beyond it", Vec({30, 40, 50, 70, 0, 0}), 30},
      {"black halfway to the first step", Vec({30, 40, 50, 6.25, 0, 0}), 25},
      {"ink 4 at its first step", Vec({30, 40, 50, 20, 25, 0}), 40},
      {"ink 5 alone, high", Vec({30, 40, 50, 0, 0, 80}), 50},
      // Both extra inks halfway to their first step: each halves the other
      // weights, and the full table takes what no other table holds.
      {"both extra inks", Vec({30, 40, 50, 20, 12.5, 12.5}), 0.25 * 30 + 0.25 * 40 + 0.25 * 50 + 0.25 * 10},
  };
  for (const Case& c : cases) {
    ZtVector inks = c.inks;
    inks.SetType(six);
    const ZtVector out = fast.Transform(inks);
    // (the tables hold 16-bit codes of Lab)
    EXPECT_NEAR(out[0], c.lightness, 0.02) << c.name;
    EXPECT_EQ(out.GetType(), Lab) << c.name;
  }
}

TEST(ZtFastInkTrafo, MissingTablesAreSampledFromTheFullTransform) {
  // A full transform that depends on every channel: the small tables are
  // its sections with the other channels at 0.
  const unsigned long five = ZtColorType::Dim2InkSpace(5);
  // Linear in each ink, so interpolating between nodes adds no error and the tolerance can stay as
  // tight as the tables' coding. The first colour below gives 100 - 0.04 * (10 + 40 + 90) = 94.4.
  auto lightness = [](const ZtVector& v) {
    double l = 100;
    for (int i = 0; i < v.GetDim(); ++i) l -= (i + 1) * 0.04 * v[i];
    return Vec({l, 0, 0}, Lab);
  };
  ZtSmartPtr<ZtTrafo> full;
  full.Set(new TypedTrafo(five, 5, Lab, 3, lightness), true);
  ZtFastInkTrafo fast;
  fast.Init(full, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The last colour has black and the extra ink both below their first steps, so it comes out
  // right only if the blend between the tables keeps the slope: 100 - 0.04 * (24 + 50) = 97.04.
  for (const ZtVector& v : {Vec({10, 20, 30, 0, 0}, five), Vec({10, 20, 30, 50, 0}, five),
                            Vec({10, 20, 30, 50, 60}, five), Vec({0, 0, 0, 6, 10}, five)})
    EXPECT_NEAR(fast.Transform(v)[0], lightness(v)[0], 0.02) << v.GetString(nullptr, nullptr).c_str();
}

TEST(ZtFastInkTrafo, AFiveInkChartIsModelledTableByTable) {
  // A smooth five-ink press: each ink darkens and tints the paper.
  auto press = [](const ZtVector& v) {
    // One row for each ink, with its pull on L, a and b. The factor v * (0.5 - 0.001 * v) is 22.5
    // at 50 and 40 at 100, so an ink's effect is curved but keeps rising; all five inks full bring
    // L down to 95 - 1.85 * 40 = 21.
    const double t[5][3] = {
        {-0.35, -0.3, -0.35}, {-0.3, 0.5, -0.1}, {-0.1, -0.1, 0.6}, {-0.8, 0, 0}, {-0.3, 0.4, 0.4}};
    ZtVector lab = Vec({95, 0, -2}, Lab);
    for (int i = 0; i < 5; ++i)
      for (int c = 0; c < 3; ++c) lab[c] += t[i][c] * v[i] * (0.5 - 0.001 * v[i]);
    return lab;
  };
  const unsigned long five = ZtColorType::Dim2InkSpace(5);
  const ZtMatrix device = ZtGetColorGrid(five, 3);
  ZtMatrix lab(3, device.Width(), Lab);
  // Column j of the readings must belong to column j of the device values, as Init pairs the two
  // by position.
  for (int j = 0; j < device.Width(); ++j) lab.SetColVector(j, press(device.GetColVector(j)));
  ZtFastInkTrafo fast;
  fast.Init(device, lab, nullptr);
  EXPECT_EQ(fast.GetSrcType(), five);
  EXPECT_EQ(fast.GetDstType(five), Lab);
  // The colours go from bare paper through CMY, black and the extra ink alone to all inks full, so
  // that different tables have to answer. The press is curved, hence a limit of 1.0 in Lab rather
  // than the coding error.
  for (const ZtVector& v :
       {Vec({0, 0, 0, 0, 0}, five), Vec({50, 50, 0, 0, 0}, five), Vec({50, 0, 50, 50, 0}, five),
        Vec({0, 50, 0, 0, 100}, five), Vec({100, 100, 100, 100, 100}, five)})
    EXPECT_LT(fast.Transform(v).Distance(press(v)), 1.0) << v.GetString(nullptr, nullptr).c_str();
}

TEST(FilterMultiColor, EmbedsTheReducedInksByMode) {
  struct Case {
    int mode;
    int srcDim;
    unsigned long srcType;
    ZtVector in;
    ZtVector out;
  };
  const unsigned long five = ZtColorType::Dim2InkSpace(5);
  // In mode 5 the fifth value does not stay in place: the 7 moves to index 5 and index 4 is left
  // at 0.
  const Case cases[] = {
      {0, 3, CMY, Vec({1, 2, 3}), Vec({1, 2, 3, 0, 0, 0})},
      {3, 4, CMYK, Vec({1, 2, 3, 4}), Vec({1, 2, 3, 4, 0, 0})},
      {5, 5, five, Vec({1, 2, 3, 4, 7}), Vec({1, 2, 3, 4, 0, 7})},
  };
  for (const Case& c : cases) {
    ZtSmartPtr<FilterMultiColor> filter;
    filter.Set(new FilterMultiColor, true);
    filter->SetDim(6);
    filter->SetMode(c.mode);
    EXPECT_EQ(filter->GetSrcDim(), c.srcDim);
    EXPECT_EQ(filter->GetSrcType(), c.srcType);
    EXPECT_EQ(filter->GetDstDim(0), 6);
    EXPECT_EQ(filter->GetDstType(0), ZtColorType::Dim2InkSpace(6));
    const ZtVector out = filter->Transform(c.in);
    // The tolerance is 0 because the inks are only moved, never calculated.
    EXPECT_TRUE(zttest::VectorNear(out, c.out, 0)) << c.mode;
    EXPECT_EQ(out.GetType(), ZtColorType::Dim2InkSpace(6));
  }
}

class ZtFastInkTrafoErrors : public zttest::QuietTest {};

TEST_F(ZtFastInkTrafoErrors, AMissingTableIsAnInvalidPointer) {
  ZtFastInkTrafo empty;
  EXPECT_EQ(empty.GetSrcType(), 0u);
  EXPECT_ZT_ERROR(empty.Transform(Vec({1, 2, 3, 4}, CMYK)), ZtErr::PtrInvalid);
  EXPECT_ZT_ERROR(empty.Transform(Vec({1, 2}, 0)), ZtErr::PtrInvalid);
  // Tables of CMYK cannot answer a sixth channel.
  ZtSmartPtr<ZtTrafo> full;
  // With a full transform of four inks there is nothing to sample an extra-ink table from, yet
  // CMYK colours are still answered.
  full.Set(Constant(CMYK, 50), true);
  ZtFastInkTrafo fast;
  fast.Init(full, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NEAR(fast.Transform(Vec({1, 2, 3, 4}, CMYK))[0], 50, 0.02);
  EXPECT_ZT_ERROR(fast.Transform(Vec({1, 2, 3, 4, 5, 6}, ZtColorType::Dim2InkSpace(6))), ZtErr::PtrInvalid);
  // A null full transform empties the object again.
  fast.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Source type 0 marks the empty state, the same as in an object that was never initialised.
  EXPECT_EQ(fast.GetSrcType(), 0u);
}

}  // namespace ztfastinktrafo_test
