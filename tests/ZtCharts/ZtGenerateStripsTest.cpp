#include "ZtCharts/ZtGenerateStrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "support/ZtTestKit.h"

namespace ztgeneratestrips_test {

// n Lab patches with distinct lightness 1.5, 3, ... in a scrambled order and
// varied hues.
ZtMatrix LabChart(int n) {
  ZtMatrix m(3, n, ZtSpace::Lab);
  for (int c = 0; c < n; ++c) {
    const int rank = (c * 37) % n;  // 37 is prime to 64 and 60
    m(0, c) = 1.5 * (rank + 1);
    m(1, c) = 40 * std::cos(rank);
    m(2, c) = 40 * std::sin(rank);
  }
  return m;
}

std::vector<double> Lightness(const ZtMatrix& m, int first, int count) {
  std::vector<double> l;
  for (int c = first; c < first + count; ++c) l.push_back(m(0, c));
  return l;
}

TEST(ZtGenerateStripsTest, StripsSpanTheLightnessRangeWithTheDarkestLast) {
  const ZtMatrix chart = LabChart(64);
  ZtGenerateStrips strips;
  strips.SetMatrix(chart, 8);
  strips.GenerateStrips();
  const ZtMatrix out = strips.GetMatrix();
  ASSERT_EQ(out.Width(), 64);
  EXPECT_EQ(out.GetType(), ZtSpace::Lab);

  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const std::vector<double> strip = Lightness(out, 8 * k, 8);
    std::vector<double> sorted = strip;
    std::sort(sorted.begin(), sorted.end());
    // Strip k holds the k-th, (k+8)-th, ... darkest patches of the chart.
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(sorted[i], 1.5 * (k + 8 * i + 1));
    EXPECT_EQ(strip.back(), sorted[0]);   // darkest last
    EXPECT_EQ(strip.front(), sorted[1]);  // second-darkest first
  }
}

TEST(ZtGenerateStripsTest, EveryPatchAppearsOnce) {
  const ZtMatrix chart = LabChart(64);
  ZtGenerateStrips strips;
  strips.SetMatrix(chart, 0);  // the square root of 64
  EXPECT_EQ(strips.GetStripLength(), 8);
  strips.GenerateStrips();
  std::vector<std::vector<double>> in, out;
  const ZtMatrix result = strips.GetMatrix();
  for (int c = 0; c < 64; ++c) {
    in.push_back({chart(0, c), chart(1, c), chart(2, c)});
    out.push_back({result(0, c), result(1, c), result(2, c)});
  }
  std::sort(in.begin(), in.end());
  std::sort(out.begin(), out.end());
  EXPECT_EQ(in, out);
}

TEST(ZtGenerateStripsTest, NeighboursDifferMoreThanInLightnessOrder) {
  // Laid out by lightness, neighbours are 1.5 apart in L*; the strip order
  // must do clearly better for a reader that finds borders by colour change.
  ZtMatrix gray(3, 8, ZtSpace::Lab);
  for (int c = 0; c < 8; ++c) gray(0, c) = 10 + 10 * c, gray(1, c) = 0, gray(2, c) = 0;
  ZtGenerateStrips strips;
  const ZtMatrix strip = strips.GenerateOneStrip(gray, 0);
  double smallest = 1e9;
  for (int c = 0; c + 1 < 8; ++c) smallest = std::min(smallest, std::fabs(strip(0, c) - strip(0, c + 1)));
  EXPECT_GE(smallest, 20);
  EXPECT_EQ(strip(0, 7), 10);
  EXPECT_EQ(strip(0, 0), 20);
}

TEST(ZtGenerateStripsTest, StripsThatDoNotDivideTheChartAreRefused) {
  const ZtMatrix chart = LabChart(60);
  ZtGenerateStrips strips;
  strips.SetMatrix(chart, 8);
  EXPECT_ZT_ERROR(strips.GenerateStrips(), ZtErr::ArgErr);
  EXPECT_TRUE(strips.GetMatrix() == chart);
}

}  // namespace ztgeneratestrips_test
