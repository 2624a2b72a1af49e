#include "ZtGamut/ZtGamut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ZtCharts/ZtColorGrid.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztgamut_test {

using namespace ZtSpace;
using zttest::TypedTrafo;
using zttest::Vec;
using zttest::VectorNear;

// A device whose gamut is the Lab box L 0..100, a and b -50..50: every
// square of its surface maps onto a flat square, so the triangles lie
// exactly on the box's faces.
std::unique_ptr<TypedTrafo> BoxDevice() {
  return std::make_unique<TypedTrafo>(RGB, 3, Lab, 3, [](const ZtVector& v) {
    return Vec({v[0] / 2.55, v[1] / 2.55 - 50, v[2] / 2.55 - 50}, Lab);
  });
}

// The system's default RGB conversion as a device.
std::unique_ptr<TypedTrafo> DefaultRGBDevice(double chromaScale = 1.0) {
  return std::make_unique<TypedTrafo>(RGB, 3, Lab, 3, [chromaScale](const ZtVector& v) {
    ZtVector lab = ZtColorConversion(Lab, v);
    lab[1] *= chromaScale;
    lab[2] *= chromaScale;
    return lab;
  });
}

// The box's surface as a plain point set (no triangles: bisection).
ZtMatrix BoxSurface(int n) {
  auto box = BoxDevice();
  return box->TransformMatrix(ZtGetSurface(RGB, n), nullptr);
}

struct GridCase {
  int gridSize;
  int points;
  int triangles;
};

TEST(ZtGamutTest, GridSizesSelectSamplesAndGridLines) {
  // Samples: n^3 - (n - 2)^3 surface points, 21 per edge below 2; grid
  // lines: 5 up to 2, so 6 faces x 4 x 4 squares x 4 triangles.
  for (const GridCase& c : {GridCase{0, 2402, 384}, GridCase{1, 2402, 384}, GridCase{2, 8, 384},
                            GridCase{3, 26, 96}, GridCase{6, 152, 600}}) {
    auto box = BoxDevice();
    ZtGamut gamut;
    gamut.CalcGamutPoints(box.get(), c.gridSize);
    EXPECT_EQ(gamut.GetGamutPoints().Width(), c.points) << c.gridSize;
    EXPECT_EQ(gamut.GetGamutPoints().GetType(), Lab);
    EXPECT_EQ(gamut.GetTriangles().GetCount(), c.triangles) << c.gridSize;
  }
}

TEST(ZtGamutTest, AnswersAsAPlainObject) {
  ZtGamut gamut;
  EXPECT_STREQ(gamut.GetTypeName(), "ZtObject");
  EXPECT_EQ(gamut.Cast("ZtGamut"), nullptr);
  EXPECT_EQ(gamut.RefCount(), 1);
}

TEST(ZtGamutTest, PropertiesFollowThePoints) {
  ZtGamut gamut(zttest::ColumnMatrix(Lab, {{10, -4, 3}, {30, 8, -1}, {20, 0, 9}, {90, 2, 1}}));
  EXPECT_TRUE(VectorNear(gamut.GetMinimum(), Vec({10, -4, -1}), 0));
  EXPECT_TRUE(VectorNear(gamut.GetMaximum(), Vec({90, 8, 9}), 0));
  EXPECT_TRUE(VectorNear(gamut.GetAverage(), Vec({37.5, 1.5, 3}), 1e-12));
  EXPECT_TRUE(VectorNear(gamut.GetMedian(), Vec({25, 1, 2}), 1e-12));
  EXPECT_EQ(gamut.GetMedian().GetType(), Lab);
}

TEST(ZtGamutTest, WithoutATransformOnlyThePointsGo) {
  auto box = BoxDevice();
  ZtGamut gamut;
  gamut.CalcGamutPoints(box.get(), 0);
  const int maxPoints = gamut.GetMaxPoints().Width();
  gamut.CalcGamutPoints(nullptr, 0);
  EXPECT_EQ(gamut.GetGamutPoints().Width(), 0);
  EXPECT_EQ(gamut.GetTriangles().GetCount(), 384);
  EXPECT_EQ(gamut.GetMaxPoints().Width(), maxPoints);
  gamut.CalcTriangles(nullptr, 0);
  EXPECT_EQ(gamut.GetTriangles().GetCount(), 0);
}

TEST(ZtGamutTest, CollapsedSquaresAddNoTriangles) {
  // Everything on one colour: no triangle at all.
  TypedTrafo constant(RGB, 3, Lab, 3, [](const ZtVector&) { return Vec({50, 0, 0}, Lab); });
  ZtGamut flat;
  flat.CalcTriangles(&constant, 0);
  EXPECT_EQ(flat.GetTriangles().GetCount(), 0);

  // A pyramid with its apex at black: the face r = 0 collapses into the
  // apex (64 triangles), and on the four faces that meet it the squares
  // along that edge lose the triangle whose two corners coincide (16).
  TypedTrafo cone(RGB, 3, Lab, 3, [](const ZtVector& v) {
    const double r = v[0] / 255;
    return Vec({100 * r, (v[1] / 255 - 0.5) * 100 * r, (v[2] / 255 - 0.5) * 100 * r}, Lab);
  });
  ZtGamut pyramid;
  pyramid.CalcTriangles(&cone, 0);
  EXPECT_EQ(pyramid.GetTriangles().GetCount(), 384 - 64 - 16);
}

TEST(ZtGamutTest, MaximumPointsTakePointZeroWithoutAPositiveProjectionAndNeverRepeat) {
  // All colours on the positive a axis: hues 90 to 270 see no positive
  // projection and pick point 0 (black RGB, a = 0); the hues past 270 pick
  // the first maximum again, which is not added twice.
  TypedTrafo half(RGB, 3, Lab, 3, [](const ZtVector& v) { return Vec({50, v[0] / 5.1, 0}, Lab); });
  ZtGamut gamut;
  gamut.CalcGamutPoints(&half, 0);
  const ZtMatrix max = gamut.GetMaxPoints();
  ASSERT_EQ(max.Width(), 2);
  EXPECT_TRUE(VectorNear(max.GetColVector(0), Vec({50, 50, 0}), 1e-12));
  EXPECT_TRUE(VectorNear(max.GetColVector(1), Vec({50, 0, 0}), 1e-12));
}

TEST(ZtGamutTest, MaximumPointsOfTheBoxAreItsFourCorners) {
  // Every hue direction is won by a vertical edge of the box; the first
  // sample on it (lightness 0) stands for each.
  auto box = BoxDevice();
  ZtGamut gamut;
  gamut.CalcGamutPoints(box.get(), 0);
  const ZtMatrix max = gamut.GetMaxPoints();
  EXPECT_EQ(zttest::ColumnsOf(max),
            (zttest::ColumnList{{0, 50, -50}, {0, 50, 50}, {0, -50, 50}, {0, -50, -50}}));
}

struct RayCase {
  std::vector<double> centre;
  std::vector<double> direction;
  std::vector<double> border;
};

TEST(ZtGamutTest, BorderPointHitsTheBoxExactly) {
  auto box = BoxDevice();
  ZtGamut gamut;
  gamut.CalcGamutPoints(box.get(), 0);
  for (const RayCase& c :
       {RayCase{{50, 0, 0}, {0, 1, 0}, {50, 50, 0}}, RayCase{{50, 0, 0}, {0, 1, 1}, {50, 50, 50}},
        RayCase{{50, 0, 0}, {1, 0, 0}, {100, 0, 0}}, RayCase{{50, 0, 0}, {-1, 0, 0}, {0, 0, 0}},
        RayCase{{20, 10, -10}, {0, -3, 1}, {20, -50, 10}},
        // A centre outside: the farthest crossing along the direction.
        RayCase{{50, -80, 0}, {0, 1, 0}, {50, 50, 0}}}) {
    const ZtVector centre = zttest::ColumnMatrix(Lab, {c.centre}).GetColVector(0);
    const ZtVector direction = zttest::ColumnMatrix(Lab, {c.direction}).GetColVector(0);
    const ZtVector border = gamut.BorderPoint(centre, direction);
    EXPECT_TRUE(VectorNear(border, zttest::ColumnMatrix(Lab, {c.border}).GetColVector(0), 1e-9))
        << c.centre[0] << " " << c.direction[1];
    EXPECT_EQ(border.GetType(), Lab);
  }
}

TEST(ZtGamutTest, BorderPointTriangleGivesTheCentreWhenNothingIsHit) {
  auto box = BoxDevice();
  ZtGamut gamut;
  gamut.CalcTriangles(box.get(), 0);
  // The line through a point far off to the side meets no face.
  const ZtVector centre = Vec({50, 500, 0}, Lab);
  EXPECT_TRUE(VectorNear(gamut.BorderPointTriangle(centre, Vec({1, 0, 0}, Lab)), centre, 0));
}

TEST(ZtGamutTest, BorderPointWantsOneColourType) {
  ZtGamut gamut(BoxSurface(5));
  EXPECT_ZT_ERROR(gamut.BorderPoint(Vec({50, 0, 0}, Lab), Vec({0, 1, 0}, LCh)), ZtErr::WrongDataType);
}

TEST(ZtGamutTest, BisectionOnThePointSetFindsTheBoxFaces) {
  ZtGamut gamut(BoxSurface(11));
  ASSERT_EQ(gamut.GetTriangles().GetCount(), 0);
  const ZtVector border = gamut.BorderPoint(Vec({50, 0, 0}, Lab), Vec({0, 1, 0}, Lab));
  EXPECT_NEAR(border[1], 50, 0.5);
  EXPECT_NEAR(border[0], 50, 1e-9);
  EXPECT_NEAR(border[2], 0, 1e-9);
  EXPECT_EQ(border.GetType(), Lab);
}

TEST(ZtGamutTest, AZeroDirectionOnAPointSetSearchesTheDiagonal) {
  ZtGamut gamut(BoxSurface(11));
  const ZtVector centre = Vec({50, 0, 0}, Lab);
  const ZtVector border = gamut.BorderPoint(centre, Vec({0, 0, 0}, Lab));
  const ZtVector moved = border - centre;
  // Along (1, 1, 1) to the corner (100, 50, 50).
  EXPECT_NEAR(moved[0], moved[1], 1e-9);
  EXPECT_NEAR(moved[1], moved[2], 1e-9);
  EXPECT_NEAR(moved[0], 50, 0.5);
}

struct DistanceCase {
  const char* what;
  std::vector<double> colour;
  std::vector<double> centre;  // empty: the default centre
  double distance;
  std::vector<double> border;
};

TEST(ZtGamutTest, BorderDistanceIsSignedFromTheBorder) {
  auto box = BoxDevice();
  ZtGamut gamut;
  gamut.CalcGamutPoints(box.get(), 0);
  const double diagonal = std::sqrt(3.0) * 50;
  for (const DistanceCase& c : {
           // The colour at the centre: measured along (1, 1, 1).
           DistanceCase{"centre", {50, 0, 0}, {50, 0, 0}, -diagonal, {100, 50, 50}},
           DistanceCase{"on the border", {50, 50, 0}, {50, 0, 0}, 0, {50, 50, 0}},
           DistanceCase{"outside", {50, 60, 0}, {50, 0, 0}, 10, {50, 50, 0}},
           DistanceCase{"inside", {50, 0, -20}, {50, 0, 0}, -30, {50, 0, -50}},
           DistanceCase{"empty centre", {50, 20, 0}, {}, -30, {50, 50, 0}},
       }) {
    const ZtVector centre =
        c.centre.empty() ? ZtVector() : zttest::ColumnMatrix(Lab, {c.centre}).GetColVector(0);
    ZtVector border;
    const double d =
        gamut.CalcBorderDistance(zttest::ColumnMatrix(Lab, {c.colour}).GetColVector(0), centre, &border);
    EXPECT_NEAR(d, c.distance, 1e-9) << c.what;
    EXPECT_FALSE(std::signbit(d) && c.distance == 0) << c.what << ": on the border counts as outside";
    EXPECT_TRUE(VectorNear(border, zttest::ColumnMatrix(Lab, {c.border}).GetColVector(0), 1e-9)) << c.what;
  }
  EXPECT_NEAR(gamut.CalcBorderDistance(Vec({50, 20, 0}, Lab), Vec({50, 0, 0}, Lab), nullptr), -30, 1e-9);
}

TEST(ZtGamutTest, WhiteBlackAndTheNeutralAxisOfADevice) {
  auto rgb = DefaultRGBDevice();
  ZtGamut gamut;
  gamut.CalcGamutPoints(rgb.get(), 0);
  const ZtVector white = ZtColorConversion(Lab, WhiteRGB());
  const ZtVector black = ZtColorConversion(Lab, BlackRGB());
  EXPECT_TRUE(VectorNear(gamut.White(), white, 1e-9));
  EXPECT_TRUE(VectorNear(gamut.Black(), black, 1e-9));
  EXPECT_EQ(gamut.White().GetType(), Lab);
  // The neutral axis ends on the triangles above and below the mean.
  const ZtVector top = gamut.NeutralWhite(Lab);
  const ZtVector bottom = gamut.NeutralBlack(LCh);
  EXPECT_EQ(bottom.GetType(), LCh);
  EXPECT_NEAR(top[0], white[0], 0.5);
  EXPECT_NEAR(top[1], 0, 1e-9);
  EXPECT_NEAR(bottom[0], black[0], 0.5);
  const ZtVector max = gamut.MaxChroma(Lab);
  const ZtMatrix points = gamut.GetGamutPoints();
  for (int i = 0; i < points.Width(); ++i)
    ASSERT_LE(std::hypot(points(1, i), points(2, i)), std::hypot(max[1], max[2]));
}

TEST(ZtGamutTest, AnEmptyHullRefusesWhatNeedsPoints) {
  ZtGamut empty;
  EXPECT_ZT_ERROR(empty.White(), ZtErr::IndexError);
  EXPECT_ZT_ERROR(empty.Black(), ZtErr::IndexError);
  EXPECT_ZT_ERROR(empty.MaxChroma(Lab), ZtErr::IndexError);
  EXPECT_ZT_ERROR(empty.CalcProperties(), ZtErr::IndexError);

  ZtGamut gamut(BoxSurface(3));
  EXPECT_ZT_ERROR(gamut.SetGamutPoints(ZtMatrix()), ZtErr::IndexError);
  EXPECT_ZT_ERROR(gamut.SetGamutPoints(ZtMatrix(3, 0, Lab)), ZtErr::IndexError);
  EXPECT_EQ(gamut.GetGamutPoints().Width(), 26) << "the points stay";
  EXPECT_EQ(gamut.GetMaximum()[0], 100);
}

TEST(ZtGamutTest, MaxColorLiesOnTheChordAtTheColoursHue) {
  auto rgb = DefaultRGBDevice();
  ZtGamut gamut;
  gamut.CalcGamutPoints(rgb.get(), 0);
  const ZtMatrix max = gamut.GetMaxPoints();
  // At a maximum point's own hue: that point, in the colour's type.
  const ZtVector atPoint = ZtColorConversion(LCh, max.GetColVector(3));
  const ZtVector hit = gamut.GetMaxColor(ZtVector(3, LCh, 40.0, 5.0, atPoint[2]));
  EXPECT_EQ(hit.GetType(), LCh);
  EXPECT_TRUE(VectorNear(hit, atPoint, 1e-9));
  // Elsewhere: on the colour's hue, between its two neighbours.
  for (double hue : {10.0, 100.0, 200.0, 300.0, 359.0}) {
    const ZtVector c = gamut.GetMaxColor(ZtVector(3, LCh, 50.0, 10.0, hue));
    EXPECT_NEAR(c[2], hue, 1e-6) << hue;
    EXPECT_GT(c[1], 20) << hue;
  }
}

TEST(ZtGamutTest, MaxColorFallsBackOnTheHueShareForParallelChords) {
  // Two maximum points at hues 0 and 180: the 2 x 2 system is singular, and
  // a colour at hue 90 lies half way by hue.
  TypedTrafo line(RGB, 3, Lab, 3, [](const ZtVector& v) { return Vec({50, v[0] / 2.55 - 50, 0}, Lab); });
  ZtGamut gamut;
  gamut.CalcGamutPoints(&line, 0);
  ASSERT_EQ(gamut.GetMaxPoints().Width(), 2);
  EXPECT_TRUE(VectorNear(gamut.GetMaxColor(Vec({50, 0, 10}, Lab)), Vec({50, 0, 0}), 1e-9));
  // At hue 45: 135 degrees from A (hue 180) and 45 from B (hue 0), so three
  // quarters of the way from A to B.
  EXPECT_TRUE(VectorNear(gamut.GetMaxColor(Vec({50, 10, 10}, Lab)), Vec({50, 25, 0}), 1e-9));
}

struct QuadrantCase {
  std::vector<std::vector<double>> points;
  double index;
};

TEST(ZtGamutTest, ChromaIndexIsTheMeanOfTheFourQuadrants) {
  for (const QuadrantCase& c : {
           QuadrantCase{{{50, 30, 40}, {60, 3, 4}, {40, 0, 20}}, 50.0 / 4},
           QuadrantCase{{{50, -6, -8}, {60, -3, -4}}, 10.0 / 4},
           QuadrantCase{{{50, 30, 40}, {50, -30, 40}, {50, -30, -40}, {50, 30, -40}}, 50},
       }) {
    ZtGamut gamut(zttest::ColumnMatrix(Lab, c.points));
    EXPECT_NEAR(gamut.ChromaIndex(Lab), c.index, 1e-12);
  }
}

TEST(ZtGamutTest, CrossSectionsLieOnTheBorderInsideTheLightnessRange) {
  auto rgb = DefaultRGBDevice();
  ZtGamut gamut;
  gamut.CalcGamutPoints(rgb.get(), 0);
  EXPECT_EQ(gamut.CalcPoints(gamut.White()[0]).Width(), 0);
  EXPECT_EQ(gamut.CalcPoints(gamut.Black()[0]).Width(), 0);
  EXPECT_EQ(gamut.CalcPoints(120).Width(), 0);

  auto box = BoxDevice();
  ZtGamut boxGamut;
  boxGamut.CalcGamutPoints(box.get(), 0);
  // Horizontal rays from the black-white line reach the box's side walls.
  const ZtMatrix section = boxGamut.CalcPoints(40);
  ASSERT_EQ(section.Width(), 32);
  EXPECT_EQ(section.GetType(), Lab);
  for (int i = 0; i < 32; ++i) {
    EXPECT_NEAR(section(0, i), 40, 1e-9);
    EXPECT_NEAR(std::max(std::fabs(section(1, i)), std::fabs(section(2, i))), 50, 1e-9) << i;
  }
}

TEST(ZtGamutTest, VolumeWithoutASecondHullAndAgainstItself) {
  auto rgb = DefaultRGBDevice();
  ZtGamut gamut;
  gamut.CalcGamutPoints(rgb.get(), 0);
  double other = -1, intersection = -1, unionVolume = -1;
  const double volume = gamut.GamutVolume(nullptr, &other, &intersection, &unionVolume);
  EXPECT_GT(volume, 100000);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(intersection, 0);
  EXPECT_DOUBLE_EQ(unionVolume, volume);
  EXPECT_DOUBLE_EQ(gamut.GamutVolume(nullptr, nullptr, nullptr, nullptr), volume);

  auto small = DefaultRGBDevice(0.5);
  ZtGamut inner;
  inner.CalcGamutPoints(small.get(), 0);
  const double v = gamut.GamutVolume(&inner, &other, &intersection, &unionVolume);
  EXPECT_DOUBLE_EQ(v, volume);
  // Half the chroma: a quarter of the squared chroma in every sector.
  EXPECT_NEAR(other, volume / 4, volume * 1e-3);
  EXPECT_NEAR(intersection, other, volume * 1e-3);
  EXPECT_NEAR(unionVolume, volume, volume * 1e-3);
}

TEST(ZtGamutTest, ChromaCompressionStaysInItsRatioRange) {
  auto rgb = DefaultRGBDevice();
  auto small = DefaultRGBDevice(0.7);
  ZtGamut source, destination;
  source.CalcGamutPoints(rgb.get(), 0);
  destination.CalcGamutPoints(small.get(), 0);
  ZtVector chroma, ratio;
  source.CalcChromaCompression(destination, Lcs, chroma, ratio);
  ASSERT_EQ(chroma.GetDim(), 17);
  ASSERT_EQ(ratio.GetDim(), 17);
  EXPECT_EQ(chroma[0], chroma[16]);
  EXPECT_EQ(ratio[0], ratio[16]);
  for (int k = 0; k < 17; ++k) {
    EXPECT_GE(ratio[k], 0.8) << k;
    EXPECT_LE(ratio[k], 1.25) << k;
    EXPECT_GT(ratio[k], 1.0) << k << ": the destination is smaller";
    EXPECT_GT(chroma[k], 5) << k;
  }
  // The other way round the ratios fall below 1.
  destination.CalcChromaCompression(source, Lcs, chroma, ratio);
  for (int k = 0; k < 17; ++k) EXPECT_LT(ratio[k], 1.0) << k;
}

TEST(ZtGamutTest, ChromaCompressionRefusesAFlatDestination) {
  auto rgb = DefaultRGBDevice();
  ZtGamut source;
  source.CalcGamutPoints(rgb.get(), 0);
  // Black and white of one lightness.
  ZtGamut flat(zttest::ColumnMatrix(Lab, {{50, 0, 0}, {50, 20, 0}, {50, 0, 20}, {50, -20, -20}}));
  ZtVector chroma, ratio;
  EXPECT_ZT_ERROR(source.CalcChromaCompression(flat, Lab, chroma, ratio), ZtErr::ArgErr);
}

}  // namespace ztgamut_test
