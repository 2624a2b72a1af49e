#include "ZtCharts/ZtFilterColors.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztfiltercolors_test {

// Five RGB patches and their measurements: 1 is a near copy of 0 in device
// values, 3 is far from 2 in device values but measures the same.
void Pair(ZtMatrix& device, ZtMatrix& data) {
  device = zttest::Mat(3, 5, {0, 1, 100, 200, 0,  //
                              0, 0, 100, 200, 255,  //
                              0, 0, 100, 200, 255},
                       ZtSpace::RGB);
  data = zttest::Mat(3, 5, {0, 1, 50, 50.5, 90,  //
                            0, 0, 0, 0, 0,         //
                            0, 0, 0, 0, 0},
                     ZtSpace::Lab);
}

std::vector<double> FirstRow(const ZtMatrix& m) {
  std::vector<double> out;
  for (int c = 0; c < m.Width(); ++c) out.push_back(m(0, c));
  return out;
}

TEST(ZtFilterColorsTest, MinimumDifferences) {
  struct Case {
    const char* name;
    double minDevice, minData;
    std::vector<double> keptData;
  };
  const Case cases[] = {
      {"both zero keep every patch", 0, 0, {0, 1, 50, 50.5, 90}},
      {"device minimum drops the near copy", 5, 0, {0, 50, 50.5, 90}},
      {"data minimum drops the look-alike", 0, 2, {0, 50, 90}},
      // Patch 3 lies 346 from patch 0 in device values, more than the RGB
      // range: never in conflict, however close their data; patch 4 lies
      // within the range of patch 3 and is dropped.
      {"beyond the device range", 5, 200, {0, 50.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtMatrix device, data;
    Pair(device, data);
    ZtFilterColors(device, data).FilterColorMinDelta(c.minDevice, c.minData, kZtDeltaRaw, kZtDeltaE76);
    EXPECT_EQ(FirstRow(data), c.keptData);
    EXPECT_EQ(device.Width(), data.Width());
    EXPECT_EQ(device.GetType(), ZtSpace::RGB);
    EXPECT_EQ(data.GetType(), ZtSpace::Lab);
  }
}

TEST(ZtFilterColorsTest, EmptyPairStaysEmpty) {
  ZtMatrix device(3, 0, ZtSpace::RGB), data(3, 0, ZtSpace::Lab);
  ZtFilterColors(device, data).FilterColorMinDelta(1, 1, kZtDeltaRaw, kZtDeltaE76);
  EXPECT_EQ(device.Width(), 0);
  EXPECT_EQ(data.Width(), 0);
}

}  // namespace ztfiltercolors_test
