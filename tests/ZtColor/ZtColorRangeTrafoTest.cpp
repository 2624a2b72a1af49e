/*
 * Pins how a colour range decides whether a colour is kept or erased. The tests set a search
 * colour and a range, then ask IsInside for the verdict or Transform for the resulting colour,
 * which also depends on the options and the erase colour. A range comes in three forms: one
 * tolerance per channel, a single distance, or empty for exact equality. Further tests derive the
 * erase colour from the search colour and check that a search colour or range with too few
 * channels raises an error.
 */
#include "ZtColor/ZtColorRangeTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztcolorrangetrafo_test {

using namespace ZtSpace;
using zttest::Vec;
using zttest::VectorNear;

struct InsideCase {
  const char* name;
  // An entry of -1 leaves its channel untested, while 0 demands an exact match there.
  ZtVector range;
  ZtVector colour;
  bool inside;
};

class ZtColorRangeInside : public ::testing::TestWithParam<InsideCase> {};

// The edge counts as inside: with a tolerance of 5 around 50, the value 45 passes and 56, which is
// 6 away, does not. For the distance form, differences of 3 and 4 give exactly 5, and a further
// 0.1 in the last channel pushes the root just past it.
TEST_P(ZtColorRangeInside, TestsTheRange) {
  const InsideCase& c = GetParam();
  ZtColorRangeTrafo range;
  range.SetSearchVector(Vec({50, 0, 0}, Lab));
  range.SetRange(c.range);
  EXPECT_EQ(range.IsInside(c.colour), c.inside);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ZtColorRangeInside,
                         ::testing::Values(
                             // Only channel 0 is tested, within 5.
                             InsideCase{"PerChannelInside", Vec({5, -1, -1}), Vec({54, 80, -80}, Lab), true},
                             InsideCase{"PerChannelOutside", Vec({5, -1, -1}), Vec({56, 0, 0}, Lab), false},
                             InsideCase{"PerChannelOnTheEdge", Vec({5, -1, -1}), Vec({45, 0, 0}, Lab), true},
                             InsideCase{"ZeroTolerance", Vec({5, 0, -1}), Vec({50, 0.001, 9}, Lab), false},
                             InsideCase{"NoChannels", Vec({5, 0, 0}), ZtVector(), true},
                             // One value: a Euclidean distance.
                             InsideCase{"DistanceOnTheEdge", Vec({5}), Vec({53, 4, 0}, Lab), true},
                             InsideCase{"DistanceBeyond", Vec({5}), Vec({53, 4, 0.1}, Lab), false},
                             // No range: the search colour itself only.
                             InsideCase{"EmptyEqual", ZtVector(), Vec({50, 0, 0}, Lab), true},
                             InsideCase{"EmptyNear", ZtVector(), Vec({50, 0, 1e-9}, Lab), false}),
                         [](const ::testing::TestParamInfo<InsideCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ZtColorRangeTrafo, ErasesInsideOrOutside) {
  ZtColorRangeTrafo range;
  range.SetSearchVector(Vec({50, 0, 0}, Lab));
  range.SetRange(Vec({5, -1, -1}));
  const ZtVector erase = Vec({100, 0, 0}, Lab);
  range.SetEraseColor(erase);
  const ZtVector inside = Vec({54, 80, -80}, Lab);
  const ZtVector outside = Vec({56, 0, 0}, Lab);
  EXPECT_EQ(range.GetOptions(), 0);
  EXPECT_TRUE(VectorNear(range.Transform(inside), inside, 0));
  EXPECT_TRUE(VectorNear(range.Transform(outside), erase, 0));
  // With options 0 the outside colour was erased. This flag swaps the two sides, so the same pair
  // must now give the opposite results.
  range.SetOptions(ZtColorRangeTrafo::kEraseInside);
  EXPECT_TRUE(VectorNear(range.Transform(inside), erase, 0));
  EXPECT_TRUE(VectorNear(range.Transform(outside), outside, 0));
  // And the tested channels set to 0, erased or not.
  range.SetOptions(ZtColorRangeTrafo::kEraseInside | ZtColorRangeTrafo::kZeroTestedChannels);
  EXPECT_TRUE(VectorNear(range.Transform(inside), Vec({0, 0, 0}), 0));
  EXPECT_TRUE(VectorNear(range.Transform(outside), Vec({0, 0, 0}), 0));
  // Channel 0 is 6 away from 50, so the colour is outside and escapes erasing. Channels 0 and 1
  // are tested and become 0; channel 2 has -1 and keeps its 8.
  range.SetRange(Vec({5, 100, -1}));
  EXPECT_TRUE(VectorNear(range.Transform(Vec({56, 7, 8}, Lab)), Vec({0, 0, 8}), 0));
}

TEST(ZtColorRangeTrafo, DerivesTheEraseColourFromTheSearchColour) {
  ZtColorRangeTrafo range;
  // The erase colour read back through Transform: without a range, any other
  // colour lies outside and is erased.
  const auto eraseOf = [](ZtColorRangeTrafo& r) { return r.Transform(Vec({-1, -1, -1})); };
  range.SetSearchVector(Vec({30, 30, 30}));  // taken as RGB below
  // Uses the search colour stored at this moment, so it must be called again after each
  // SetSearchVector. The dark 30 gives the light gray 204 = 0.8 * 255, a light search colour gives
  // 51 = 0.2 * 255.
  range.CalcEraseColor(RGB);
  ZtVector light = eraseOf(range);
  EXPECT_EQ(light.GetType(), RGB);
  EXPECT_TRUE(VectorNear(light, Vec({204, 204, 204}), 1e-9));
  range.SetSearchVector(Vec({220, 200, 240}, RGB));
  range.CalcEraseColor(RGB);
  EXPECT_TRUE(VectorNear(eraseOf(range), Vec({51, 51, 51}), 1e-9));
  // A tie (as far from white as from black) gives the dark gray.
  range.SetSearchVector(Vec({127.5, 127.5, 127.5}, RGB));
  range.CalcEraseColor(RGB);
  EXPECT_TRUE(VectorNear(eraseOf(range), Vec({51, 51, 51}), 1e-9));
  // Another type: judged in RGB, stored in that type.
  range.SetSearchVector(Vec({20, 0, 0}, Lab));
  range.CalcEraseColor(Lab);
  const ZtVector lab = eraseOf(range);
  EXPECT_EQ(lab.GetType(), Lab);
  EXPECT_TRUE(VectorNear(lab, ZtColorConversion(Lab, Vec({204, 204, 204}, RGB)), 1e-9));
}

class ZtColorRangeErrors : public zttest::QuietTest {};

// The tested colour keeps three channels while the search colour, the range or both fall short, in
// the channel form and in the distance form alike.
TEST_F(ZtColorRangeErrors, AShorterSearchColourOrRangeIsAnIndexError) {
  ZtColorRangeTrafo range;
  range.SetSearchVector(Vec({50, 0}, Lab));
  range.SetRange(Vec({5, 5, 5}));
  EXPECT_ZT_ERROR(range.IsInside(Vec({50, 0, 0}, Lab)), ZtErr::IndexError);
  range.SetRange(Vec({5}));
  EXPECT_ZT_ERROR(range.IsInside(Vec({50, 0, 0}, Lab)), ZtErr::IndexError);
  range.SetSearchVector(Vec({50, 0, 0}, Lab));
  range.SetRange(Vec({5, 5}));
  EXPECT_ZT_ERROR(range.IsInside(Vec({50, 0, 0}, Lab)), ZtErr::IndexError);
  EXPECT_ZT_ERROR(range.Transform(Vec({50, 0, 0}, Lab)), ZtErr::IndexError);
}

}  // namespace ztcolorrangetrafo_test
