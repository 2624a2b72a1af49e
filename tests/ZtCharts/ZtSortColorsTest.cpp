#include "ZtCharts/ZtSortColors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztsortcolors_test {

using Columns = zttest::ColumnList;
using zttest::ColumnsOf;

ZtMatrix Chart(unsigned long type, const Columns& columns) {
  return zttest::ColumnMatrix(type, columns);
}

// Each column tagged by its number in an extra last row, so a test can read
// the permutation back.
ZtMatrix Tagged(int n) {
  ZtMatrix m(1, n, ZtSpace::GRAY);
  for (int c = 0; c < n; ++c) m(0, c) = c;
  return m;
}

std::vector<int> Order(const ZtMatrix& tagged) {
  std::vector<int> order;
  for (int c = 0; c < tagged.Width(); ++c) order.push_back(static_cast<int>(tagged(tagged.Height() - 1, c)));
  return order;
}

TEST(ZtSortColorsTest, SortedMatrixStaysAndReverseFlipsIt) {
  // Ties in L* (the sort key) with different a*: a shell sort could swap
  // them, but a matrix already in order is left exactly as it is.
  const ZtMatrix sorted = Chart(ZtSpace::Lab, {{10, 5, 0}, {10, -5, 0}, {40, 0, 3}, {40, 0, -3}, {90, 1, 1}});
  ZtMatrix m(sorted);
  ZtSortColorsByChannel(m, ZtSpace::Lab, 0).Sort(false);
  EXPECT_EQ(ColumnsOf(m), ColumnsOf(sorted));

  ZtSortColorsByChannel(m, ZtSpace::Lab, 0).Sort(true);
  Columns reversed = ColumnsOf(sorted);
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(ColumnsOf(m), reversed);
  EXPECT_EQ(m.GetType(), ZtSpace::Lab);
}

TEST(ZtSortColorsTest, ChannelModes) {
  const ZtMatrix input = Chart(ZtSpace::RGB, {{2, 1, 9}, {1, 5, 0}, {2, 0, 9}, {1, 5, 3}, {0, 9, 3}});
  struct Case {
    int mode;
    Columns expected;
  };
  const Case cases[] = {
      {1, {{2, 0, 9}, {2, 1, 9}, {1, 5, 0}, {1, 5, 3}, {0, 9, 3}}},
      {-1, {{0, 9, 3}, {1, 5, 0}, {1, 5, 3}, {2, 0, 9}, {2, 1, 9}}},
      {-2, {{1, 5, 0}, {1, 5, 3}, {0, 9, 3}, {2, 0, 9}, {2, 1, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ZtMatrix m(input);
    ZtSortColorsByChannel(m, ZtSpace::RGB, c.mode).Sort(false);
    EXPECT_EQ(ColumnsOf(m), c.expected);
  }
  // Below -3 everything compares equal: nothing moves.
  ZtMatrix m(input);
  ZtSortColorsByChannel(m, ZtSpace::RGB, -4).Sort(false);
  EXPECT_EQ(ColumnsOf(m), ColumnsOf(input));
}

TEST(ZtSortColorsTest, SortsInTheGivenColourType) {
  // Gray levels as RGB, sorted by L*: the order of lightness, whatever the
  // RGB values say channel by channel.
  ZtMatrix m = Chart(ZtSpace::RGB, {{200, 200, 200}, {0, 0, 255}, {255, 255, 0}, {10, 10, 10}});
  ZtSortColorsByChannel(m, ZtSpace::Lab, 0).Sort(false);
  EXPECT_EQ(ColumnsOf(m), (Columns{{10, 10, 10}, {0, 0, 255}, {200, 200, 200}, {255, 255, 0}}));
}

TEST(ZtSortColorsTest, InkCoveragePlacesPaperThenSingleInkRampsThenOverprints) {
  const Columns expected = {
      {0, 0, 0, 0},                                        // paper
      {20, 0, 0, 0},  {60, 0, 0, 0},  {100, 0, 0, 0},      // cyan
      {0, 40, 0, 0},  {0, 100, 0, 0},                      // magenta
      {0, 0, 30, 0},  {0, 0, 100, 0},                      // yellow
      {0, 0, 0, 50},  {0, 0, 0, 100},                      // black
      {50, 50, 0, 0}, {0, 50, 50, 0}, {20, 20, 20, 20},    // overprints
  };
  // The same patches shuffled.
  Columns shuffled = {expected[12], expected[4], expected[9], expected[0], expected[2], expected[10],
                      expected[7],  expected[1], expected[11], expected[5], expected[8], expected[3],
                      expected[6]};
  ZtMatrix m = Chart(ZtSpace::CMYK, shuffled);
  ZtSortColorsByChannel(m, ZtSpace::CMYK, -3).Sort(false);
  EXPECT_EQ(ColumnsOf(m), expected);
}

// The permutation of seed 42 from the generator's definition: Lehmer with
// multiplier 48271 modulo 2^31 - 1, each column k swapped with a uniform j.
std::vector<int> Seed42Order(int n) {
  std::vector<int> index(n);
  std::iota(index.begin(), index.end(), 0);
  int64_t state = 42;
  for (int k = 0; k < n; ++k) {
    state = state * 48271 % 2147483647;
    int j = static_cast<int>(n * (static_cast<double>(state) / 2147483647.0));
    j = std::min(std::max(j, 0), n - 1);
    std::swap(index[k], index[j]);
  }
  return index;
}

TEST(ZtSortColorsTest, RandomOrderIsRepeatableForASeed) {
  ZtMatrix first = Tagged(30), second = Tagged(30);
  ZtRandomizeColors(first, 42).Sort(false);
  ZtRandomizeColors(second, 42).Sort(true);  // the flag has no effect
  EXPECT_EQ(Order(first), Seed42Order(30));
  EXPECT_EQ(Order(second), Order(first));

  ZtMatrix clockA = Tagged(30), clockB = Tagged(30);
  ZtRandomizeColors(clockA, -1).Sort(false);
  ZtRandomizeColors(clockB, -1).Sort(false);
  EXPECT_NE(Order(clockA), Order(clockB));
  std::vector<int> sortedA = Order(clockA);
  std::sort(sortedA.begin(), sortedA.end());
  EXPECT_EQ(sortedA, Order(Tagged(30)));
}

TEST(ZtSortColorsTest, PriorityPutsFarColoursFirstAndCarriesTheReference) {
  ZtMatrix device = Chart(ZtSpace::RGB, {{128, 128, 128}, {255, 0, 0}, {100, 150, 128}, {0, 0, 0}});
  ZtMatrix data = Chart(ZtSpace::Lab, {{50, 0, 0}, {54, 80, 67}, {55, -20, 0}, {0, 0, 0}});
  ZtSortRefColorsByPriority(device, data).Sort(false);
  // Distances from (127.5, 127.5, 127.5): the corners, then 100/150, then the middle.
  const Columns deviceOrder = ColumnsOf(device);
  EXPECT_EQ(deviceOrder[2], (std::vector<double>{100, 150, 128}));
  EXPECT_EQ(deviceOrder[3], (std::vector<double>{128, 128, 128}));
  for (int c = 0; c < 4; ++c) {
    const double tag = device(0, c) == 255 ? 54 : device(0, c) == 0 ? 0 : device(0, c) == 100 ? 55 : 50;
    EXPECT_EQ(data(0, c), tag) << c;
  }
}

TEST(ZtSortColorsTest, ReferenceOfAnotherWidthIsRefusedAndNothingMoves) {
  ZtMatrix device = Chart(ZtSpace::RGB, {{128, 128, 128}, {255, 0, 0}});
  ZtMatrix data = Chart(ZtSpace::Lab, {{50, 0, 0}});
  const ZtMatrix before(device);
  EXPECT_ZT_ERROR(ZtSortRefColorsByPriority(device, data).Sort(false), ZtErr::IndexError);
  EXPECT_EQ(ColumnsOf(device), ColumnsOf(before));
  ZtMatrix m = Tagged(3);
  ZtRandomizeColors swapper(m, 1);
  EXPECT_ZT_ERROR(swapper.Swap(0, 1), ZtErr::IndexError);  // no index before Sort
}

}  // namespace ztsortcolors_test
