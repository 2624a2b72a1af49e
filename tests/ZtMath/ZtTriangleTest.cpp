/*
 * Tests point and line queries against a triangle, and the area function. The fixture's right
 * triangle lies in the plane z = 0 with legs of length 1, so distances, projections and hits can
 * be read off the coordinates. Point queries work in higher dimensions too, while line queries
 * need three.
 */
#include "ZtMath/ZtTriangle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"

namespace zttriangle_test {

ZtVector V3(double a, double b, double c) {
  return ZtVector(3, 0, a, b, c);
}

class ZtTriangleTest : public ::testing::Test {
 protected:
  ZtTriangle tri{V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)};
};

TEST_F(ZtTriangleTest, PointAbovePlane) {
  double distance = 0;
  ZtVector projection;
  EXPECT_TRUE(tri.TestPoint(V3(0.25, 0.25, 5), &distance, &projection));
  EXPECT_NEAR(distance, 5, 1e-12);
  EXPECT_NEAR(projection.Distance(V3(0.25, 0.25, 0)), 0, 1e-12);
  // The point lies in the plane, but 0.75 + 0.75 exceeds 1, beyond the slanted edge.
  EXPECT_FALSE(tri.TestPoint(V3(0.75, 0.75, 0), nullptr, nullptr));
  // Corners and edges are inside.
  EXPECT_TRUE(tri.TestPoint(V3(1, 0, 0), nullptr, nullptr));
  EXPECT_TRUE(tri.TestPoint(V3(0.5, 0.5, 0), nullptr, nullptr));
}

TEST_F(ZtTriangleTest, LineTests) {
  ZtVector hit;
  // The second argument is a direction and the line runs both ways: from z = 1 along +z, the hit
  // lies behind the start.
  EXPECT_TRUE(tri.TestLine(V3(0.2, 0.2, 1), V3(0, 0, 1), &hit));
  EXPECT_NEAR(hit.Distance(V3(0.2, 0.2, 0)), 0, 1e-12);
  // Parallel to the plane: no inverse, no hit.
  EXPECT_FALSE(tri.TestLine(V3(0.2, 0.2, 1), V3(1, 0, 0), &hit));
  // The point from the previous hit must not survive, so the output is emptied.
  EXPECT_EQ(hit.GetDim(), 0);
  // Missing the triangle still reports the plane point.
  EXPECT_FALSE(tri.TestLine(V3(2, 2, 1), V3(0, 0, 1), &hit));
  EXPECT_NEAR(hit.Distance(V3(2, 2, 0)), 0, 1e-12);
}

TEST_F(ZtTriangleTest, CornersAndArea) {
  EXPECT_EQ(tri.GetPoint(1), V3(1, 0, 0));
  EXPECT_ZT_ERROR(tri.GetPoint(3), ZtErr::ArgErr);
  EXPECT_DOUBLE_EQ(ZtTriangleArea(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)), 0.5);
  EXPECT_DOUBLE_EQ(
      ZtTriangleArea(ZtVector(2, 0, 0.0, 0.0), ZtVector(2, 0, 4.0, 0.0), ZtVector(2, 0, 0.0, 3.0)), 6);
  // Corners on one line enclose no area.
  EXPECT_EQ(ZtTriangleArea(V3(0, 0, 0), V3(1, 1, 1), V3(2, 2, 2)), 0);
}

// A 4-dimensional triangle tests points but never hits a line.
TEST(ZtTriangle4D, PointsButNoLines) {
  ZtVector a(4, 0, 0.0, 0.0, 0.0, 0.0), b(4, 0, 1.0, 0.0, 0.0, 0.0), c(4, 0, 0.0, 1.0, 0.0, 0.0);
  ZtTriangle tri(a, b, c);
  double distance = 0;
  EXPECT_TRUE(tri.TestPoint(ZtVector(4, 0, 0.1, 0.1, 3.0, 4.0), &distance, nullptr));
  // The offset from the triangle's plane is (0, 0, 3, 4), of length 5.
  EXPECT_NEAR(distance, 5, 1e-12);
  // Starts with one component so that the emptying can be seen.
  ZtVector hit(1, 0, 7.0);
  EXPECT_FALSE(tri.TestLine(a, ZtVector(4, 0, 0.0, 0.0, 1.0, 0.0), &hit));
  EXPECT_EQ(hit.GetDim(), 0);
}

}  // namespace zttriangle_test
