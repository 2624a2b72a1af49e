/*
 * Checks the generators of patch sets: points on the surface of a colour space, full grids, and
 * grids laid out for a printed sheet. The tests hold the number of columns against worked counts,
 * collect the columns in a set to show that none repeats, and pin single columns to fix the order
 * in which the channels vary. Arguments that cannot give a usable grid must end in an ArgErr.
 */
#include "ZtCharts/ZtColorGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolorgrid_test {

using zttest::VectorNear;

// Compares exactly and for the RGB range only, so the outermost levels have to be 0 and 255
// without rounding error.
bool OnSurface(const ZtVector& v) {
  for (int k = 0; k < 3; ++k) {
    if (v[k] == 0 || v[k] == 255) return true;
  }
  return false;
}

TEST(ZtColorGridTest, SurfaceCountsAndPoints) {
  // The count is n cubed less the inner cube: 5 gives 125 - 27 = 98. For 1 and 0 the result is
  // that of n = 21, 9261 - 6859 = 2402.
  const struct {
    int n;
    int count;
  } cases[] = {{2, 8}, {5, 98}, {9, 386}, {17, 1538}, {21, 2402}, {1, 2402}, {0, 2402}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    const ZtMatrix m = ZtGetSurface(ZtSpace::RGB, c.n);
    EXPECT_EQ(m.GetType(), ZtSpace::RGB);
    ASSERT_EQ(m.Width(), c.count);
    std::set<std::vector<double>> distinct;
    for (int i = 0; i < m.Width(); ++i) {
      const ZtVector v = m.GetColVector(i);
      ASSERT_TRUE(OnSurface(v)) << i;
      distinct.insert({v[0], v[1], v[2]});
    }
    EXPECT_EQ(static_cast<int>(distinct.size()), c.count);
  }
  // First channel slowest, third fastest: n = 5 starts 0, 63.75, 127.5 in blue.
  const ZtMatrix five = ZtGetSurface(ZtSpace::RGB, 5);
  // The first channel at 0 fills 5 * 5 = 25 columns and the next edge row 5 more, which is why the
  // inner row checked below starts at column 30.
  EXPECT_TRUE(VectorNear(five.GetColVector(1), ZtVector(3, 0, 0.0, 0.0, 63.75), 1e-12));
  // Inside a = 1, b = 1 only blue 0 and 255 lie on the surface.
  EXPECT_TRUE(VectorNear(five.GetColVector(25 + 5), ZtVector(3, 0, 63.75, 63.75, 0.0), 1e-12));
  EXPECT_TRUE(VectorNear(five.GetColVector(25 + 6), ZtVector(3, 0, 63.75, 63.75, 255.0), 1e-12));
  // Lab spans its own ranges.
  const ZtMatrix lab = ZtGetSurface(ZtSpace::Lab, 2);
  // Two levels leave just the eight corners, with all minima in column 0 and all maxima in column
  // 7.
  EXPECT_TRUE(VectorNear(lab.GetColVector(0), ZtColorType::GetMinValues(ZtSpace::Lab, 0), 1e-12));
  EXPECT_TRUE(VectorNear(lab.GetColVector(7), ZtColorType::GetMaxValues(ZtSpace::Lab, 0), 1e-12));
}

TEST(ZtColorGridTest, ColorGridOfThreeLevels) {
  const ZtMatrix m = ZtGetColorGrid(ZtSpace::RGB, 3);
  ASSERT_EQ(m.Width(), 27);
  EXPECT_EQ(m.GetType(), ZtSpace::RGB);
  EXPECT_TRUE(VectorNear(m.GetColVector(0), ZtVector(3, 0, 0.0, 0.0, 0.0), 1e-12));
  EXPECT_TRUE(VectorNear(m.GetColVector(1), ZtVector(3, 0, 0.0, 0.0, 127.5), 1e-12));
  // The column is 9 * a + 3 * b + c for levels a, b, c, so column 9 is the first step of the first
  // channel.
  EXPECT_TRUE(VectorNear(m.GetColVector(9), ZtVector(3, 0, 127.5, 0.0, 0.0), 1e-12));
  EXPECT_TRUE(VectorNear(m.GetColVector(26), ZtVector(3, 0, 255.0, 255.0, 255.0), 1e-12));
  EXPECT_EQ(ZtGetColorGrid(ZtSpace::CMYK, 2).Width(), 16);
}

TEST(ZtColorGridTest, WorkedLayouts) {
  // Width times height equals the product of the levels reached: 80 * 120 = 5 * 5 * 6 * 4 * 4 * 4
  // = 9600. The levels reached can differ from those asked for, as the third channel's 6 for a
  // requested 5 shows.
  const struct {
    unsigned long type;
    std::vector<int> levels;
    int width;
    int height;
    std::vector<int> levelsPerChannel;
  } cases[] = {
      {ZtSpace::MultiColor(5), {6, 6, 6, 5}, 48, 162, {6, 6, 6, 6, 6}},
      {ZtSpace::MultiColor(6), {5, 5, 5, 4}, 80, 120, {5, 5, 6, 4, 4, 4}},
      {ZtSpace::MultiColor(7), {5, 5, 5, 4, 3}, 60, 270, {5, 5, 6, 4, 3, 3, 3}},
      // No levels given: three, c = 1, 3, 1 and r = 3, 1, 3.
      {ZtSpace::RGB, {}, 3, 9, {3, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ZtColorType::GetName(c.type).c_str());
    ZtArray<int> levels;
    for (int x : c.levels) levels.Insert(levels.GetCount(), x);
    int layout = 0;
    const ZtMatrix m = ZtGetColorGrid2(c.type, levels, &layout);
    EXPECT_EQ(layout, c.width);
    ASSERT_EQ(m.Width(), c.width * c.height);
    EXPECT_EQ(m.GetType(), c.type);
    std::set<std::vector<double>> distinct;
    for (int i = 0; i < m.Width(); ++i) {
      const ZtVector v = m.GetColVector(i);
      distinct.insert(std::vector<double>(v.Buffer(), v.Buffer() + v.GetDim()));
    }
    // Every patch is another combination of levels.
    EXPECT_EQ(static_cast<int>(distinct.size()), m.Width());
    for (int k = 0; k < m.Height(); ++k) {
      std::set<double> values;
      for (int i = 0; i < m.Width(); ++i) values.insert(m.Value(k, i));
      EXPECT_EQ(static_cast<int>(values.size()), c.levelsPerChannel[k]) << "channel " << k;
      EXPECT_EQ(*values.begin(), 0);
      EXPECT_EQ(*values.rbegin(), ZtColorType::GetMaxValue(c.type, k));
    }
  }
  // Down the rows the first channel, along a row the second.
  ZtArray<int> levels;
  const ZtMatrix rgb = ZtGetColorGrid2(ZtSpace::RGB, levels, nullptr);
  // A row is three patches wide, so column 3 starts the second row; the third channel moves on
  // only after 3 * 3 = 9 patches.
  EXPECT_TRUE(VectorNear(rgb.GetColVector(1), ZtVector(3, 0, 0.0, 127.5, 0.0), 1e-12));
  EXPECT_TRUE(VectorNear(rgb.GetColVector(3), ZtVector(3, 0, 127.5, 0.0, 0.0), 1e-12));
  EXPECT_TRUE(VectorNear(rgb.GetColVector(9), ZtVector(3, 0, 0.0, 0.0, 127.5), 1e-12));
}

TEST(ZtColorGridTest, OneChannelGridLeavesTheLayoutAlone) {
  ZtArray<int> levels;
  levels.Insert(0, 5);
  // An unlikely start value shows that the layout is not written for one channel, so a caller has
  // to set it beforehand.
  int layout = -7;
  const ZtMatrix gray = ZtGetColorGrid2(ZtSpace::GRAY, levels, &layout);
  EXPECT_EQ(layout, -7);
  ASSERT_EQ(gray.Width(), 5);
  EXPECT_EQ(gray.Value(0, 4), ZtColorType::GetMaxValue(ZtSpace::GRAY, 0));
}

TEST(ZtColorGridTest, BadArgumentsFail) {
  // The lambdas below hold these arrays by reference, so they must outlive the loop.
  ZtArray<int> one;
  one.Insert(0, 1);
  ZtArray<int> huge;
  huge.Insert(0, 100000);
  ZtArray<int> negative;
  negative.Insert(0, 4);
  negative.Insert(1, -3);
  const struct {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"surface of CMYK", [] { ZtGetSurface(ZtSpace::CMYK, 5); }},
      {"surface of GRAY", [] { ZtGetSurface(ZtSpace::GRAY, 5); }},
      {"surface too large", [] { ZtGetSurface(ZtSpace::RGB, 100000); }},
      {"grid of one step", [] { ZtGetColorGrid(ZtSpace::RGB, 1); }},
      {"grid of no step", [] { ZtGetColorGrid(ZtSpace::RGB, 0); }},
      {"grid too large", [] { ZtGetColorGrid(ZtSpace::MultiColor(15), 100); }},
      {"grid overflowing int", [] { ZtGetColorGrid(ZtSpace::CMYK, 1 << 30); }},
      {"grid2 of one level", [&] { ZtGetColorGrid2(ZtSpace::CMYK, one, nullptr); }},
      {"grid2 negative", [&] { ZtGetColorGrid2(ZtSpace::CMYK, negative, nullptr); }},
      {"grid2 too large", [&] { ZtGetColorGrid2(ZtSpace::CMYK, huge, nullptr); }},
  };
  for (const auto& c : cases) {
    // Unlike ZtGetSurface, the grids do not replace a count of 0 or 1 by a default. The large
    // cases go far beyond int: 2^30 levels in four channels would be 2^120 patches.
    SCOPED_TRACE(c.what);
    EXPECT_ZT_ERROR(c.call(), ZtErr::ArgErr);
  }
}

}  // namespace ztcolorgrid_test
