// Shading geometry: Bezier curves, Coons and tensor-product patches (curve
// access, colours, transposition, splits that keep the surface, corner test,
// text dump).

#include "ZtPDF/PDFShadingPatch.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtString.h"
#include "ZtPDF/PDFTyppe6or7Shading.h"
#include "support/ZtTestKit.h"

namespace pdfshadingpatch_test {
using PDFShadingTools::BezierCurve;
using PDFShadingTools::PDFShadingPatch;

// The (i, j) of p_ij at each stored index k.
constexpr int kI[16] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 2, 1, 1, 1, 2, 2};
// Indices 0 to 11 run round the boundary, with the corners at 0, 3, 6 and 9: up along v at u = 0,
// along u at v = 1, back down at u = 1 and home at v = 0. The inner points 12 to 15 are p11, p12,
// p22 and p21, in that order.
constexpr int kJ[16] = {0, 1, 2, 3, 3, 3, 3, 2, 1, 0, 0, 0, 1, 2, 2, 1};

BezierCurve Curve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
  BezierCurve c;
  c.P0 = ZtVector(2, 0, x0, y0);
  c.P1 = ZtVector(2, 0, x1, y1);
  c.P2 = ZtVector(2, 0, x2, y2);
  c.P3 = ZtVector(2, 0, x3, y3);
  return c;
}

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

// A patch whose p_ij lies at (i/3, j/3) moved by a bend, so that its
// surface is not a plane map unless bend is 0.
PDFShadingPatch BentPatch(int points, double bend) {
  // All sixteen points are filled in whatever the count, so a test can raise pointCount from 12 to
  // 16 afterwards and find valid inner points.
  PDFShadingPatch patch;
  patch.pointCount = points;
  patch.colorCount = 4;
  for (int k = 0; k < 16; ++k) {
    const double u = kI[k] / 3.0;
    const double v = kJ[k] / 3.0;
    // The bend moves two corners and leaves two in place: with 0.4, the corner at u = 0, v = 1
    // goes to (0.4, 1) and the one at u = 1, v = 0 to (1, 0.4). The patch is therefore not
    // symmetric, and exchanged parameters show up.
    patch.x[k] = u + bend * v * v * (1 - u);
    patch.y[k] = v + bend * u * (1 - v) * (k % 3 == 0 ? 1 : -0.5);
  }
  // Colour c belongs to the corner at index 3c, so the order is (0, 0), (0, 1), (1, 1), (1, 0) in
  // (u, v).
  patch.colors[0] = RGB(0, 10, 20);
  patch.colors[1] = RGB(100, 110, 120);
  patch.colors[2] = RGB(200, 210, 220);
  patch.colors[3] = RGB(40, 50, 60);
  return patch;
}

double Bernstein(int i, double t) {
  // Binomial factor times t^i times (1 - t)^(3 - i). For i = 1 and t = 0.5 this is 3 * 0.5 * 0.25
  // = 0.375.
  const double c[4] = {1, 3, 3, 1};
  double value = c[i];
  for (int n = 0; n < i; ++n) value *= t;
  for (int n = i; n < 3; ++n) value *= 1 - t;
  return value;
}

// The tensor-product surface from its definition.
ZtVector Tensor(const PDFShadingPatch& patch, double u, double v) {
  // Works from the stored points alone and calls no method of the patch, so it can judge the
  // splits and transpositions independently. It reads all sixteen points, whatever pointCount
  // says.
  double x = 0, y = 0;
  for (int k = 0; k < 16; ++k) {
    const double w = Bernstein(kI[k], u) * Bernstein(kJ[k], v);
    x += w * patch.x[k];
    y += w * patch.y[k];
  }
  return ZtVector(2, 0, x, y);
}

ZtVector Coons(const PDFShadingPatch& patch, double u, double v) {
  // Unlike Tensor, this relies on the library's own curve access and surface mapping, so an error
  // there shows in the Type 6 comparisons too.
  BezierCurve c1, c2, d1, d2;
  patch.GetBezierCurves(c1, c2, d1, d2);
  return PDFShadingTools::CalcType6SurfaceMapping(c1, c2, d1, d2, u, v);
}

void ExpectPointNear(const ZtVector& a, const ZtVector& b, const std::string& where) {
  EXPECT_NEAR(a[0], b[0], 1e-12) << where;
  EXPECT_NEAR(a[1], b[1], 1e-12) << where;
}

TEST(BezierCurveTest, EndsSplitsAndReversals) {
  const BezierCurve curve = Curve(0, 0, 1, 2, 3, 2, 4, 0);
  ExpectPointNear(curve.P(0), curve.P0, "P(0)");
  ExpectPointNear(curve.P(1), curve.P3, "P(1)");
  // At 1/2 the weights are 1, 3, 3, 1 over 8: x is (0 + 3 + 9 + 4) / 8 = 2 and y is (6 + 6) / 8 =
  // 1.5.
  ExpectPointNear(curve.P(0.5), ZtVector(2, 0, 2.0, 1.5), "P(1/2)");

  BezierCurve left, right;
  // Splitting at an end is allowed: one part shrinks to a point and the other is the whole curve.
  curve.Split(0, left, right);
  for (const ZtVector* p : {&left.P0, &left.P1, &left.P2, &left.P3}) ExpectPointNear(*p, curve.P0, "left of 0");
  ExpectPointNear(right.P1, curve.P1, "right of 0");
  ExpectPointNear(right.P2, curve.P2, "right of 0");
  ExpectPointNear(right.P3, curve.P3, "right of 0");

  // Each half traces its part of the curve.
  curve.Split(0.25, left, right);
  for (const double t : {0.0, 0.3, 0.7, 1.0}) {
    // Both parts run over their own 0 to 1. With t = 0.3 the left part is at 0.075 of the curve
    // and the right one at 0.475.
    ExpectPointNear(left.P(t), curve.P(0.25 * t), "left");
    ExpectPointNear(right.P(t), curve.P(0.25 + 0.75 * t), "right");
  }

  BezierCurve mirrored = curve;
  mirrored.Mirror();
  ExpectPointNear(mirrored.P(0.2), curve.P(0.8), "mirrored");
  mirrored.Mirror();
  BezierCurve transposed = curve;
  transposed.Transpose();
  // Transposing a curve exchanges x and y and keeps its direction, so P1 goes from (1, 2) to (2,
  // 1).
  ExpectPointNear(transposed.P1, ZtVector(2, 0, 2.0, 1.0), "transposed");
  transposed.Transpose();
  for (const double t : {0.0, 0.4, 1.0}) {
    ExpectPointNear(mirrored.P(t), curve.P(t), "mirrored twice");
    ExpectPointNear(transposed.P(t), curve.P(t), "transposed twice");
  }
}

TEST(PDFShadingPatchTest, ColoursBlendBilinearlyFromTheCorners) {
  const PDFShadingPatch patch = BentPatch(12, 0);
  const struct {
    double u, v;
    int corner;
  } corners[] = {{0, 0, 0}, {0, 1, 1}, {1, 1, 2}, {1, 0, 3}};
  for (const auto& c : corners) {
    // The comparison is exact because the bilinear weights at a corner are 0 and 1.
    EXPECT_EQ(patch.CalcColor(c.u, c.v).DistanceMax(patch.colors[c.corner]), 0) << c.u << ", " << c.v;
  }
  const ZtVector mean = (patch.colors[0] + patch.colors[1] + patch.colors[2] + patch.colors[3]) / 4;
  EXPECT_NEAR(patch.CalcColor(0.5, 0.5).DistanceMax(mean), 0, 1e-12);

  PDFShadingPatch mixed = patch;
  mixed.colors[2] = ZtVector(4, ZtSpace::CMYK, 0.0, 0.0, 0.0, 0.0);
  // Three and four components cannot be blended, so a mixed patch has to raise an error instead of
  // returning a colour.
  EXPECT_ZT_ERROR(mixed.CalcColor(0.5, 0.5), ZtErr::DimMismatch);
}

TEST(PDFShadingPatchTest, CurvesRunInTheirDirectionsAndLaterCurvesDecideCorners) {
  PDFShadingPatch patch = BentPatch(16, 0);
  BezierCurve c1, c2, d1, d2;
  patch.GetBezierCurves(c1, c2, d1, d2);
  // C1 runs against the storage order: its P1 is p10, stored at index 11. The same holds for D2,
  // whose P1 is p31 at index 8.
  ExpectPointNear(c1.P1, ZtVector(2, 0, 1 / 3.0, 0.0), "C1 runs along u");
  ExpectPointNear(d2.P1, ZtVector(2, 0, 1.0, 1 / 3.0), "D2 runs along v at u = 1");
  BezierCurve v1, v2;
  patch.GetType7VerticalControlCurves(v1, v2);
  // The inner control curves run along v, V1 through the points with i = 1 and V2 through those
  // with i = 2.
  ExpectPointNear(v1.P1, ZtVector(2, 0, 1 / 3.0, 1 / 3.0), "V1");
  ExpectPointNear(v2.P3, ZtVector(2, 0, 2 / 3.0, 1.0), "V2");

  // C1 and C2 claim corners elsewhere: D1's and D2's ends stay.
  patch.flag = 3;
  patch.SetBezierCurves(Curve(9, 9, 0.3, 0, 0.6, 0, 8, 8), Curve(7, 7, 0.3, 1, 0.6, 1, 6, 6), d1, d2);
  // Four boundary curves define a complete patch without a neighbour, hence flag 0, and they fix
  // just the twelve boundary points.
  EXPECT_EQ(patch.flag, 0);
  EXPECT_EQ(patch.pointCount, 12);
  const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const int cornerK[4] = {0, 3, 6, 9};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(patch.x[cornerK[i]], corners[i][0]) << i;
    EXPECT_EQ(patch.y[cornerK[i]], corners[i][1]) << i;
  }
  EXPECT_TRUE(patch.Check());
}

TEST(PDFShadingPatchTest, TranspositionExchangesTheParameters) {
  const PDFShadingPatch original = BentPatch(16, 0.4);
  PDFShadingPatch t7 = original;
  t7.TransposeType7();
  EXPECT_EQ(t7.pointCount, 16);
  EXPECT_EQ(t7.x[12], original.x[12]);  // p11 stays
  EXPECT_EQ(t7.x[14], original.x[14]);  // p22 stays
  EXPECT_EQ(t7.x[13], original.x[15]);  // p12 and p21 change places
  EXPECT_EQ(t7.y[15], original.y[13]);
  for (const double u : {0.1, 0.5, 0.9}) {
    for (const double v : {0.2, 0.7}) {
      // Sampled at unequal u and v, since equal ones could not tell the transposed surface from
      // the original.
      ExpectPointNear(Tensor(t7, u, v), Tensor(original, v, u), "transposed surface");
      EXPECT_NEAR(t7.CalcColor(u, v).DistanceMax(original.CalcColor(v, u)), 0, 1e-12);
    }
  }

  PDFShadingPatch t6 = original;
  t6.TransposeType6();
  EXPECT_EQ(t6.pointCount, 12);

  t7.TransposeType7();
  t6.TransposeType6();
  // Exact equality holds because transposing twice merely moves the values and computes nothing.
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(t7.x[k], original.x[k]) << k;
    EXPECT_EQ(t7.y[k], original.y[k]) << k;
  }
  // The inner points are left out, as a patch of twelve points makes no promise about them.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(t6.x[k], original.x[k]) << k;
  for (int c = 0; c < 4; ++c) EXPECT_EQ(t6.colors[c].DistanceMax(original.colors[c]), 0) << c;
}

TEST(PDFShadingPatchTest, TheSplitUnitSquareHasAStraightMiddleEdge) {
  const PDFShadingPatch square = BentPatch(12, 0);
  PDFShadingPatch lower, upper;
  square.SplitType6Vertically(lower, upper);
  BezierCurve c1, m, d1, d2;
  lower.GetBezierCurves(c1, m, d1, d2);
  // The split at v = 1/2 makes the middle curve the C2 of the lower half.
  ExpectPointNear(m.P0, ZtVector(2, 0, 0.0, 0.5), "M0");
  ExpectPointNear(m.P1, ZtVector(2, 0, 1 / 3.0, 0.5), "M1");
  ExpectPointNear(m.P2, ZtVector(2, 0, 2 / 3.0, 0.5), "M2");
  ExpectPointNear(m.P3, ZtVector(2, 0, 1.0, 0.5), "M3");
  // Corner 1 of the lower half lies at (0, 1/2) of the square, midway between colours 0 and 1,
  // which gives (50, 60, 70). Corner 3 of the upper half lies at (1, 1/2), between colours 2 and
  // 3.
  EXPECT_NEAR(lower.colors[1].DistanceMax((square.colors[0] + square.colors[1]) / 2), 0, 1e-12);
  EXPECT_NEAR(upper.colors[3].DistanceMax((square.colors[2] + square.colors[3]) / 2), 0, 1e-12);
  EXPECT_EQ(lower.colorCount, 4);
}

// Each half of a split covers its half of the original surface, with the
// colours of that half.
TEST(PDFShadingPatchTest, SplitsKeepTheSurfaceAndTheColours) {
  struct Case {
    const char* what;
    bool type7;
    bool alongV;
  };
  const Case cases[] = {
      {"Type 6 along v", false, true},
      {"Type 6 along u", false, false},
      {"Type 7 along v", true, true},
      {"Type 7 along u", true, false},
  };
  for (const Case& c : cases) {
    const PDFShadingPatch patch = BentPatch(c.type7 ? 16 : 12, 0.35);
    PDFShadingPatch first, second;
    if (c.type7) {
      c.alongV ? patch.SplitType7Vertically(first, second) : patch.SplitType7Horizontally(first, second);
    } else {
      c.alongV ? patch.SplitType6Vertically(first, second) : patch.SplitType6Horizontally(first, second);
    }
    EXPECT_EQ(first.pointCount, c.type7 ? 16 : 12) << c.what;
    EXPECT_EQ(first.flag, 0) << c.what;
    for (const double s : {0.0, 0.3, 1.0}) {
      for (const double t : {0.0, 0.6, 1.0}) {
        // (s, t) in a half is (u, v) there.
        const double u1 = c.alongV ? s : s / 2, v1 = c.alongV ? t / 2 : t;
        // The second half starts at 0.5: along v, t = 0.6 is v = 0.8 here and v = 0.3 in the first
        // half. As t also takes the values 0 and 1, the shared edge is checked from both sides.
        const double u2 = c.alongV ? s : 0.5 + s / 2, v2 = c.alongV ? 0.5 + t / 2 : t;
        const auto surface = [&](const PDFShadingPatch& p, double u, double v) {
          return c.type7 ? Tensor(p, u, v) : Coons(p, u, v);
        };
        ExpectPointNear(surface(first, s, t), surface(patch, u1, v1), c.what);
        ExpectPointNear(surface(second, s, t), surface(patch, u2, v2), c.what);
        // Colours go up to 220, so rounding errors are larger than for points near 1 and the
        // tolerance is wider.
        EXPECT_NEAR(first.CalcColor(s, t).DistanceMax(patch.CalcColor(u1, v1)), 0, 1e-9) << c.what;
        EXPECT_NEAR(second.CalcColor(s, t).DistanceMax(patch.CalcColor(u2, v2)), 0, 1e-9) << c.what;
      }
    }
  }
}

TEST(PDFShadingPatchTest, TheTextDumpEndsAfterTheCurvesOrTheControlPoints) {
  PDFShadingPatch patch = BentPatch(12, 0);
  const std::string type6 = patch.GetString().c_str();
  // Searching backwards from position 0 can match at the start alone, so this tests how the text
  // begins.
  EXPECT_EQ(type6.rfind("Corners:\n1: 0.00 0.00, ", 0), 0u) << type6;
  EXPECT_NE(type6.find("\nC1: 0.00 0.00  0.33 0.00  0.67 0.00  1.00 0.00\n"), std::string::npos) << type6;
  EXPECT_NE(type6.find("3: 1.00 1.00, " + std::string(ZtColorType::GetName(ZtSpace::RGB).c_str()) +
                       " 200.00 210.00 220.00\n"),
            std::string::npos)
      << type6;
  // The last line is 47 characters long with its newline, so this also shows that nothing follows
  // D2 when there are twelve points.
  EXPECT_EQ(type6.substr(type6.size() - 47), "D2: 1.00 0.00  1.00 0.33  1.00 0.67  1.00 1.00\n");

  patch.pointCount = 16;
  const std::string type7 = patch.GetString().c_str();
  EXPECT_EQ(type7.substr(0, type6.size()), type6);
  // The dump goes by name and not by storage: P21 comes from index 15 and P22 from index 14.
  EXPECT_EQ(type7.substr(type6.size()),
            "Control points:\nP11: 0.33 0.33\nP12: 0.33 0.67\nP21: 0.67 0.33\nP22: 0.67 0.67\n");
}

}  // namespace pdfshadingpatch_test
