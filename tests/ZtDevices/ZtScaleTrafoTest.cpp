#include "ZtDevices/ZtScaleTrafo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "ZtMath/ZtTrafoList.h"
#include "support/ZtTestKit.h"

namespace ztscaletrafo_test {

struct ScaleCase {
  const char* what;
  std::vector<double> in;
  std::vector<double> out;
};

ZtVector Vec(const std::vector<double>& values, unsigned long type = 0) {
  ZtVector v(static_cast<int>(values.size()), type);
  for (size_t i = 0; i < values.size(); ++i) v[static_cast<int>(i)] = values[i];
  return v;
}

TEST(ZtScaleTrafoTest, MapsEachComponentOnItsLine) {
  // Component 0: [0, 1] to [10, 20]; 1: [2, 4] to [1, -1]; 2: a range of
  // 1e-9, which gives the mean of its destinations.
  ZtScaleTrafo scale(Vec({0, 2, 5}), Vec({10, 1, 3}, ZtSpace::XYZ), Vec({1, 4, 5 + 1e-9}), Vec({20, -1, 7}));
  const ScaleCase cases[] = {
      {"inside", {0.5, 3, 100}, {15, 0, 5}},
      {"ends", {1, 2, -100}, {20, 1, 5}},
      {"beyond the range", {2, 6, 0}, {30, -3, 5}},
      {"a shorter input keeps the low destinations", {0.25}, {12.5, 1, 3}},
  };
  for (const ScaleCase& c : cases) {
    const ZtVector out = scale.Transform(Vec(c.in));
    ASSERT_EQ(out.GetDim(), 3) << c.what;
    EXPECT_EQ(out.GetType(), ZtSpace::XYZ) << c.what;
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(out[i], c.out[static_cast<size_t>(i)], 1e-12) << c.what << " " << i;
  }
  EXPECT_EQ(scale.GetSrcDim(), 3);
  EXPECT_EQ(scale.GetDstType(0), ZtSpace::XYZ);
}

TEST(ZtScaleTrafoTest, ReadCurveTrafoOfNothingIsNull) {
  EXPECT_EQ(ReadCurveTrafo(nullptr), nullptr);
}

// Channel 0: a curve on [0, 1] through the square; channel 1: no key, the
// default identity; channel 2: an identity on [10, 30]; the curves run
// through their points.
TEST(ZtScaleTrafoTest, ReadCurveTrafoRunsThroughTheChannelPoints) {
  ZtDataBase db;
  db.SetString("ColorType", "RGB ");
  db.SetString("0", "0 0 0.25 0.0625 0.5 0.25\t0.75 0.5625\r\n1 1");
  db.SetString("2", "10 10 20 20 30 30");
  ZtTrafo* curves = ReadCurveTrafo(&db);
  ASSERT_NE(curves, nullptr);
  for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    const ZtVector out = curves->Transform(ZtVector(3, ZtSpace::RGB, t, t, 10 + 20 * t));
    EXPECT_NEAR(out[0], t * t, 0.01) << t;
    EXPECT_NEAR(out[1], t, 1e-6) << t;
    EXPECT_NEAR(out[2], 10 + 20 * t, 0.01) << t;
  }
  curves->Delete();
}

// A channel given fewer than two points passes its values unchanged (not
// all zero).
TEST(ZtScaleTrafoTest, AChannelWithoutACurvePassesUnchanged) {
  ZtDataBase db;
  db.SetString("ColorType", "RGB ");
  db.SetString("0", "0.5 0.7");
  db.SetString("1", "");
  ZtTrafo* curves = ReadCurveTrafo(&db);
  const ZtVector out = curves->Transform(ZtVector(3, ZtSpace::RGB, 0.3, 0.6, 0.9));
  EXPECT_NEAR(out[0], 0.3, 1e-6);
  EXPECT_NEAR(out[1], 0.6, 1e-6);
  EXPECT_NEAR(out[2], 0.9, 1e-6);
  curves->Delete();
}

}  // namespace ztscaletrafo_test
