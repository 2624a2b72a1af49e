#include "ZtColor/ZtLinearize4CLUT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtCurves/ZtVectorLinearization.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztlinearize4clut_test {

using namespace ZtSpace;
using zttest::Vec;
using zttest::VectorNear;

// Node values given in units of 1/255.
ZtVector Nodes255(std::initializer_list<double> k) {
  ZtVector v = Vec(k);
  v /= 255.0;
  return v;
}

ZtVector EvenNodes(int g) {
  ZtVector v(g);
  for (int i = 0; i < g; ++i) v[i] = static_cast<double>(i) / (g - 1);
  return v;
}

// The node tables a construction must give: colour (channels 0-2), black
// (channel 3) and extra (channels 4 and up).
struct NodeCase {
  const char* name;
  int grid;
  unsigned long src;
  unsigned long dst;
  ZtVector colour;
  ZtVector black;
};

class ZtLinearize4CLUTNodes : public ::testing::TestWithParam<NodeCase> {};

TEST_P(ZtLinearize4CLUTNodes, PlacesTheNodes) {
  const NodeCase& c = GetParam();
  ZtLinearize4CLUT lin(c.grid, c.src, c.dst);
  EXPECT_TRUE(VectorNear(lin.GetNodes(0), c.colour, 1e-12)) << "colour nodes";
  EXPECT_TRUE(VectorNear(lin.GetNodes(2), c.colour, 1e-12)) << "colour nodes";
  EXPECT_TRUE(VectorNear(lin.GetNodes(3), c.black, 1e-12)) << "black nodes";
  EXPECT_TRUE(VectorNear(lin.GetNodes(4), EvenNodes(c.grid), 1e-12)) << "extra nodes";
}

const ZtVector k17 =
    Nodes255({0, 13, 26, 38.5, 51, 64, 77, 89.5, 102, 121, 140, 159.5, 179, 198, 217, 236, 255});
const ZtVector k17Black =
    Nodes255({0, 13, 26, 38.5, 51, 64, 77, 89.5, 102, 127.5, 153, 178.5, 204, 217, 230, 242.5, 255});
const ZtVector k6 = Nodes255({0, 26, 51, 102, 179, 255});
const ZtVector k6Black = Nodes255({0, 51, 102, 153, 204, 255});
const ZtVector k11 = Nodes255({0, 13, 26, 51, 77, 102, 140, 179, 217, 236, 255});
const ZtVector k11Black = Nodes255({0, 26, 51, 77, 102, 128, 153, 179, 204, 230, 255});

INSTANTIATE_TEST_SUITE_P(Grids, ZtLinearize4CLUTNodes,
                         ::testing::Values(
                             // 17 points: the nine-point row with the midpoints filled in.
                             NodeCase{"CMYK17ToLab", 17, CMYK, Lab, k17, k17Black},
                             NodeCase{"CMYK6ToRGB", 6, CMYK, RGB, k6, k6Black},
                             NodeCase{"CMYK11ToLab", 11, CMYK, Lab, k11, k11Black},
                             NodeCase{"CMYK5ToLab", 5, CMYK, Lab, Nodes255({0, 51, 102, 179, 255}),
                                      Nodes255({0, 51, 102, 179, 255})},
                             // Ink destinations place black like the colours.
                             NodeCase{"CMYK6ToCMYK", 6, CMYK, CMYK, k6, k6},
                             NodeCase{"CMYK17ToGRAY", 17, CMYK, GRAY, k17, k17},
                             NodeCase{"CMYK11To6CLR", 11, CMYK, MultiColor(6), k11, k11},
                             // 12 to 16 points have no row: even, also for ink destinations.
                             NodeCase{"CMYK12", 12, CMYK, Lab, EvenNodes(12), EvenNodes(12)},
                             NodeCase{"CMYK14ToCMYK", 14, CMYK, CMYK, EvenNodes(14), EvenNodes(14)},
                             NodeCase{"CMYK16", 16, CMYK, Lab, EvenNodes(16), EvenNodes(16)},
                             NodeCase{"CMYK33", 33, CMYK, Lab, EvenNodes(33), EvenNodes(33)},
                             NodeCase{"CMYK2", 2, CMYK, Lab, EvenNodes(2), EvenNodes(2)},
                             // Only CMYK sources get the uneven rows.
                             NodeCase{"RGB17", 17, RGB, Lab, EvenNodes(17), EvenNodes(17)},
                             NodeCase{"SixColour9", 9, MultiColor(6), Lab, EvenNodes(9), EvenNodes(9)},
                             NodeCase{"CMY9ToCMYK", 9, CMY, CMYK, EvenNodes(9), EvenNodes(9)}),
                         [](const ::testing::TestParamInfo<NodeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ZtLinearize4CLUT, AnswersTheSourceTypeOnBothSides) {
  ZtLinearize4CLUT lin(9, CMYK, Lab);
  EXPECT_EQ(lin.GetSrcType(), CMYK);
  EXPECT_EQ(lin.GetDstType(Lab), CMYK);
  EXPECT_EQ(lin.GetSrcDim(), 4);
  EXPECT_EQ(lin.GetDstDim(3), 4);
}

TEST(ZtLinearize4CLUT, MapsGridCoordinatesOntoTheNodes) {
  ZtLinearize4CLUT lin(17, CMYK, Lab);
  // Grid point k lies at k/16 of each channel's range.
  const ZtVector out = lin.Transform(Vec({100.0 * 3 / 16, 100.0 * 9 / 16, 0, 100.0 * 10 / 16}, CMYK));
  EXPECT_EQ(out.GetType(), CMYK);
  EXPECT_TRUE(VectorNear(out, Vec({100 * 38.5 / 255, 100 * 121 / 255.0, 0, 100 * 153 / 255.0}), 1e-9));
  // Between grid points: linear between the two nodes.
  const ZtVector half = lin.Transform(Vec({100.0 * 3.5 / 16, 0, 0, 0}, CMYK));
  EXPECT_NEAR(half[0], 100 * (38.5 + 51) / 2 / 255, 1e-9);
  // Beyond the ends: the end nodes.
  const ZtVector beyond = lin.Transform(Vec({-10, 130, 100, 0}, CMYK));
  EXPECT_TRUE(VectorNear(beyond, Vec({0, 100, 100, 0}), 1e-9));
}

TEST(ZtLinearize4CLUT, LinearizeThenDeLinearizeReturnsTheInput) {
  for (int g : {5, 9, 11, 17}) {
    ZtLinearize4CLUT forward(g, CMYK, Lab);
    ZtDeLinearize4CLUT backward(g, CMYK, Lab);
    for (double t : {0.0, 0.03, 0.2, 0.5, 0.77, 0.999, 1.0}) {
      const ZtVector v = Vec({100 * t, 100 * (1 - t), 100 * t * t, 100 * t}, CMYK);
      const ZtVector there = forward.Transform(v);
      EXPECT_TRUE(VectorNear(backward.Transform(there), v, 1e-9)) << "g " << g << " t " << t;
      EXPECT_TRUE(VectorNear(forward.Transform(backward.Transform(v)), v, 1e-9)) << "g " << g << " t " << t;
    }
  }
}

TEST(ZtLinearize4CLUT, MapsAnotherTypeChannelByChannelInItsOwnType) {
  ZtLinearize4CLUT lin(9, CMYK, Lab);
  // RGB is scaled by its own range; channel 1 sits on grid point 2 of 8.
  const ZtVector rgb = lin.Transform(Vec({0, 255 * 0.25, 255}, RGB));
  EXPECT_EQ(rgb.GetType(), RGB);
  EXPECT_TRUE(VectorNear(rgb, Vec({0, 51, 255}), 1e-9));
  // Untyped values are taken as 0..1 as they are.
  ZtDeLinearize4CLUT back(9, CMYK, Lab);
  const ZtVector plain = back.Transform(Vec({51 / 255.0, 0, 0, 153 / 255.0, 0.5}));
  EXPECT_EQ(plain.GetType(), 0ul);
  EXPECT_TRUE(VectorNear(plain, Vec({0.25, 0, 0, 0.625, 0.5}), 1e-9));
}

// The borders a value must get on the 9-point grid, in 0..1 (untyped values
// are not rescaled, so values on a node stay exactly on it).
struct BorderCase {
  const char* name;
  double value;  // channel 0
  double lower;
  double upper;
};

class ZtLinearize4CLUTBorders : public ::testing::TestWithParam<BorderCase> {};

TEST_P(ZtLinearize4CLUTBorders, EnclosesTheValue) {
  const BorderCase& c = GetParam();
  ZtLinearize4CLUT lin(9, CMYK, Lab);
  ZtVector lower, upper;
  lin.CalcGridBorderPoints(Vec({c.value, 0, 0, 0}), lower, upper);
  EXPECT_NEAR(lower[0], c.lower, 1e-12);
  EXPECT_NEAR(upper[0], c.upper, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Values, ZtLinearize4CLUTBorders,
                         ::testing::Values(BorderCase{"Zero", 0, 0, 26 / 255.0},  // node 0 and node 1
                                           BorderCase{"Inside", 30 / 255.0, 26 / 255.0, 51 / 255.0},
                                           BorderCase{"OnInnerNode", 102 / 255.0, 102 / 255.0, 102 / 255.0},
                                           BorderCase{"One", 1, 1, 1},
                                           // Outside the nodes the value is its own border.
                                           BorderCase{"Below", -0.05, -0.05, 26 / 255.0},
                                           BorderCase{"Above", 1.04, 1, 1.04}),
                         [](const ::testing::TestParamInfo<BorderCase>& info) {
                           return std::string(info.param.name);
                         });

constexpr double kPct = 100.0 / 255;

TEST(ZtLinearize4CLUT, BordersUseEachChannelsOwnNodes) {
  ZtLinearize4CLUT lin(9, CMYK, Lab);
  ZtVector lower, upper;
  // 130/255 lies between colour nodes 102 and 140 but black nodes 102 and 153.
  lin.CalcGridBorderPoints(Vec({130 * kPct, 0, 0, 130 * kPct}, CMYK), lower, upper);
  EXPECT_EQ(lower.GetType(), CMYK);
  EXPECT_EQ(upper.GetType(), CMYK);
  EXPECT_TRUE(VectorNear(lower, Vec({102 * kPct, 0, 0, 102 * kPct}), 1e-9));
  EXPECT_TRUE(VectorNear(upper, Vec({140 * kPct, 26 * kPct, 26 * kPct, 153 * kPct}), 1e-9));
}

TEST(ZtLinearize4CLUT, ScalesACurveSoThatNodesLandOnGridCoordinates) {
  // Nodes on samples of the 256-point table, so that the expected values
  // follow from the gamma itself.
  const ZtVector nodes = Nodes255({0, 51, 102, 255});
  ZtCurveLinearization curve;
  curve.SetCurve(2.2);  // a gamma curve: resampled to 256 samples first
  ZtLinearize4CLUT::ScaleCurve2GridPoints(curve, nodes);
  const ZtVector s = curve.GetInterpolationCurve();
  ASSERT_EQ(s.GetDim(), 256);
  const auto gamma = [](double x) { return std::pow(x, 2.2); };
  // Node k goes to k/3.
  EXPECT_NEAR(s[0], 0, 1e-12);
  EXPECT_NEAR(s[51], 1 / 3.0, 1e-12);
  EXPECT_NEAR(s[102], 2 / 3.0, 1e-12);
  EXPECT_NEAR(s[255], 1, 1e-12);
  // In between: linear in the curve's own value.
  const double t = 76 / 255.0;
  const double expected = (1 + (gamma(t) - gamma(51 / 255.0)) / (gamma(102 / 255.0) - gamma(51 / 255.0))) / 3;
  EXPECT_NEAR(s[76], expected, 1e-9);
}

TEST(ZtLinearize4CLUT, ScalesATableCurveSampleBySample) {
  // A table of 5 samples of the identity on 5 even nodes stays the identity.
  ZtCurveLinearization curve;
  curve.SetInterpolationCurve(Vec({0, 0.25, 0.5, 0.75, 1}));
  ZtLinearize4CLUT::ScaleCurve2GridPoints(curve, Vec({0, 0.25, 0.5, 0.75, 1}));
  EXPECT_TRUE(VectorNear(curve.GetInterpolationCurve(), Vec({0, 0.25, 0.5, 0.75, 1}), 1e-12));
  // Nodes 0, 0.5, 1 with samples at 0, 0.25, ... : the identity becomes the
  // identity again, through the two cells.
  ZtCurveLinearization other;
  other.SetInterpolationCurve(Vec({0, 0.5, 1}));
  ZtLinearize4CLUT::ScaleCurve2GridPoints(other, Vec({0, 0.25, 1}));
  // Sample 1 (t = 0.5) lies in cell 1 at (0.5 - 0.25) / 0.75 of it.
  EXPECT_TRUE(VectorNear(other.GetInterpolationCurve(), Vec({0, 0.5 + 0.5 / 3, 1}), 1e-12));
}

TEST(ZtLinearize4CLUT, AFlatIntervalMapsLinearlyOntoItsCell) {
  // Flat between 0.5 and 1: the old formula divided 0 by 0 there.
  ZtCurveLinearization curve;
  curve.SetInterpolationCurve(Vec({0, 0.5, 1, 1, 1}));
  ZtLinearize4CLUT::ScaleCurve2GridPoints(curve, Vec({0, 0.5, 1}));
  const ZtVector s = curve.GetInterpolationCurve();
  EXPECT_TRUE(VectorNear(s, Vec({0, 0.25, 0.5, 0.75, 1}), 1e-12));
}

TEST(ZtLinearize4CLUT, ScalesEveryChannelWithItsNodes) {
  ZtLinearize4CLUT lin(9, CMYK, Lab);
  ZtVectorLinearization curves;
  curves.SetDim(4);
  for (int c = 0; c < 4; ++c) curves.GetCurve(c).SetInterpolationCurve(EvenNodes(256));
  lin.ScaleLinearization2Grid(curves);
  // The identity curve scaled to the nodes is the node-to-grid mapping.
  ZtDeLinearize4CLUT toGrid(9, CMYK, Lab);
  for (double x : {0.05, 0.3, 0.55, 0.9}) {
    const ZtVector grid = toGrid.Transform(Vec({x, x, x, x}));
    EXPECT_NEAR(curves.GetCurve(0).Linearize(x), grid[0], 1e-9) << x;
    EXPECT_NEAR(curves.GetCurve(3).Linearize(x), grid[3], 1e-9) << x;
  }
  EXPECT_NE(curves.GetCurve(0).Linearize(0.7), curves.GetCurve(3).Linearize(0.7));
}

TEST(ZtLinearize4CLUT, SamplesItsOwnMappingIntoALinearization) {
  ZtLinearize4CLUT forward(9, CMYK, CMYK);
  ZtDeLinearize4CLUT backward(9, CMYK, CMYK);
  ZtVectorLinearization there, back;
  there.SetDim(4);
  back.SetDim(4);
  forward.CalcLinearization(there);
  backward.CalcLinearization(back);
  for (int c = 0; c < 4; ++c) {
    ASSERT_EQ(there.GetCurve(c).GetInterpolationCurve().GetDim(), 256);
    // Sample i is the node mapping of i/255 itself.
    EXPECT_NEAR(there.GetCurve(c).GetInterpolationCurve()[64],
                forward.GetNodes(c).InterpolateValue(64 / 255.0), 1e-12);
    // The virtual Transform: the inverse object gives the inverse curves.
    for (double x : {0.1, 0.5, 0.8})
      EXPECT_NEAR(back.GetCurve(c).Linearize(there.GetCurve(c).Linearize(x)), x, 2e-3) << c << " " << x;
  }
  // A linearization without curves stays without.
  ZtVectorLinearization none;
  forward.CalcLinearization(none);
  EXPECT_EQ(none.GetDim(), 0);
}

class ZtLinearize4CLUTErrors : public zttest::QuietTest {};

TEST_F(ZtLinearize4CLUTErrors, RefusesFewerThanTwoGridPoints) {
  for (int g : {1, 0, -3}) {
    EXPECT_ZT_ERROR(ZtLinearize4CLUT lin(g, CMYK, Lab), ZtErr::ArgErr) << g;
    EXPECT_ZT_ERROR(ZtDeLinearize4CLUT lin(g, RGB, Lab), ZtErr::ArgErr) << g;
  }
  ZtCurveLinearization curve;
  EXPECT_ZT_ERROR(ZtLinearize4CLUT::ScaleCurve2GridPoints(curve, Vec({0.5})), ZtErr::ArgErr);
}

}  // namespace ztlinearize4clut_test
