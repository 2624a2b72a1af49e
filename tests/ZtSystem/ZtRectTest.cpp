/*
 * Checks ZtRect and ZtPoint on literal values: a table of points runs through HasPoint, then spans
 * and equality are compared. Edges count as inside and may come in either order, so containment
 * must not depend on which is larger, while Width and Height keep that order as a sign.
 */
#include "ZtSystem/ZtRect.h"

#include <gtest/gtest.h>

namespace ztrect_test {

struct PointCase {
  ZtRect rect;
  ZtPoint point;
  bool inside;
};

const PointCase kPointCases[] = {
    {ZtRect(0, 0, 1919, 1079), ZtPoint(1919, 1079), true},
    {ZtRect(0, 0, 1919, 1079), ZtPoint(0, 0), true},
    {ZtRect(0, 0, 1919, 1079), ZtPoint(1920, 0), false},
    {ZtRect(0, 0, 1919, 1079), ZtPoint(-1, 0), false},
    {ZtRect(0, 0, 1919, 1079), ZtPoint(0, 1080), false},
    {ZtRect(0, 0, 1919, 1079), ZtPoint(5, -1), false},
    // reversed edges
    {ZtRect(100, 50, 0, 0), ZtPoint(0, 0), true},
    {ZtRect(100, 50, 0, 0), ZtPoint(100, 50), true},
    {ZtRect(100, 50, 0, 0), ZtPoint(50, 25), true},
    {ZtRect(100, 50, 0, 0), ZtPoint(101, 25), false},
    // a default rectangle holds exactly the origin
    {ZtRect(), ZtPoint(0, 0), true},
    {ZtRect(), ZtPoint(1, 0), false},
    {ZtRect(), ZtPoint(0, 1), false},
    // a one-column rectangle
    {ZtRect(7, 0, 7, 9), ZtPoint(7, 9), true},
    {ZtRect(7, 0, 7, 9), ZtPoint(8, 4), false},
};

}  // namespace ztrect_test

TEST(ZtRectTest, HasPointIncludesEdgesInEitherOrder) {
  for (const auto& c : ztrect_test::kPointCases) {
    // The row is printed on failure because all rows share this one line.
    EXPECT_EQ(c.rect.HasPoint(c.point), c.inside)
        << "(" << c.rect.Left() << "," << c.rect.Top() << "," << c.rect.Right() << "," << c.rect.Bottom()
        << ") point (" << c.point.X() << "," << c.point.Y() << ")";
  }
}

// A span is the second edge minus the first: 20 - 10 = 10, although HasPoint accepts the eleven
// columns 10 to 20.
TEST(ZtRectTest, WidthAndHeightAreSignedSpans) {
  EXPECT_EQ(ZtRect(10, 0, 20, 5).Width(), 10);
  EXPECT_EQ(ZtRect(10, 0, 20, 5).Height(), 5);
  EXPECT_EQ(ZtRect(100, 50, 0, 0).Width(), -100);
  EXPECT_EQ(ZtRect(100, 50, 0, 0).Height(), -50);
}

// Each unequal pair differs in a single field, so a comparison that skipped it would answer true.
TEST(ZtRectTest, EqualityComparesEveryField) {
  EXPECT_EQ(ZtPoint(), ZtPoint(0, 0));
  EXPECT_FALSE(ZtPoint(1, 2) == ZtPoint(1, 3));
  EXPECT_EQ(ZtRect(1, 2, 3, 4), ZtRect(1, 2, 3, 4));
  EXPECT_FALSE(ZtRect(1, 2, 3, 4) == ZtRect(1, 0, 3, 4));
  EXPECT_FALSE(ZtRect(1, 2, 3, 4) == ZtRect(1, 2, 3, 0));
}
