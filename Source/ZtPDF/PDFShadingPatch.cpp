/*
 * Evaluates, transposes and halves the patches of shading meshes and prints them as text. A patch
 * keeps its control points in two flat arrays; index tables pick four at a time into Bezier
 * curves, the work is done on those copies, and the results are written back through the same
 * tables. The splits at v = 1/2 hold the actual mathematics, and those at u = 1/2 transpose a
 * copy, split it and transpose the halves back. For a Type 7 patch the boundary has to be written
 * before the inner curves, because writing the boundary sets the patch to 12 points.
 */
#include "ZtPDF/PDFShadingPatch.h"

#include <utility>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtString.h"

namespace PDFShadingTools {

namespace {

// Indices k of the curves' control points, in the curves' directions.
constexpr int kC1[4] = {0, 11, 10, 9};
// Each corner index occurs in one C and one D table: 0 in kC1 and kD1, 3 in kC2 and kD1, 6 in kC2
// and kD2, 9 in kC1 and kD2. Writing one curve therefore also moves an end of its neighbours.
constexpr int kC2[4] = {3, 4, 5, 6};
constexpr int kD1[4] = {0, 1, 2, 3};
constexpr int kD2[4] = {9, 8, 7, 6};
// The ends of these curves are boundary points: 11 and 10 are the inner points of C1, 4 and 5
// those of C2. Only 12 to 15 lie inside the patch.
constexpr int kV1[4] = {11, 12, 13, 4};
constexpr int kV2[4] = {10, 15, 14, 5};

ZtVector Point2(double x, double y) {
  return ZtVector(2, 0, x, y);
}

ZtString PointText(const ZtVector& p) {
  return p.GetString("%.2f", " ");
}

}  // namespace

// --- BezierCurve -------------------------------------------------------------

BezierCurve::BezierCurve() : P0(Point2(0, 0)), P1(Point2(0, 0)), P2(Point2(0, 0)), P3(Point2(0, 0)) {}

ZtVector BezierCurve::P(double t) const {
  const double s = 1 - t;
  // The four Bernstein weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
  return P0 * (s * s * s) + P1 * (3 * s * s * t) + P2 * (3 * s * t * t) + P3 * (t * t * t);
}

void BezierCurve::Split(double t, BezierCurve& left, BezierCurve& right) const {
  const double s = 1 - t;
  const ZtVector p01 = P0 * s + P1 * t;
  const ZtVector p12 = P1 * s + P2 * t;
  const ZtVector p23 = P2 * s + P3 * t;
  const ZtVector p012 = p01 * s + p12 * t;
  const ZtVector p123 = p12 * s + p23 * t;
  const ZtVector p0123 = p012 * s + p123 * t;
  // The end points are copied before anything is written, so left or right may be this very curve.
  // With x values 0, 0, 8, 8 and t = 0.5, left gets 0, 0, 2, 4 and right gets 4, 6, 8, 8.
  const ZtVector p0 = P0;
  const ZtVector p3 = P3;
  left.P0 = p0;
  left.P1 = p01;
  left.P2 = p012;
  left.P3 = p0123;
  right.P0 = p0123;
  right.P1 = p123;
  right.P2 = p23;
  right.P3 = p3;
}

void BezierCurve::Mirror() {
  // Swapping the end points and the inner points makes P(t) return what P(1 - t) returned before.
  std::swap(P0, P3);
  std::swap(P1, P2);
}

void BezierCurve::Transpose() {
  for (ZtVector* p : {&P0, &P1, &P2, &P3}) *p = Point2((*p)[1], (*p)[0]);
}

// --- PDFShadingPatch ----------------------------------------------------------

PDFShadingPatch::PDFShadingPatch() = default;

ZtVector PDFShadingPatch::Point(int k) const {
  return Point2(x[k], y[k]);
}

void PDFShadingPatch::SetPoint(int k, const ZtVector& p) {
  x[k] = p[0];
  y[k] = p[1];
}

void PDFShadingPatch::GetCurve(const int* indices, BezierCurve& curve) const {
  curve.P0 = Point(indices[0]);
  curve.P1 = Point(indices[1]);
  curve.P2 = Point(indices[2]);
  curve.P3 = Point(indices[3]);
}

void PDFShadingPatch::SetCurve(const int* indices, const BezierCurve& curve) {
  SetPoint(indices[0], curve.P0);
  SetPoint(indices[1], curve.P1);
  SetPoint(indices[2], curve.P2);
  SetPoint(indices[3], curve.P3);
}

void PDFShadingPatch::GetBezierCurves(BezierCurve& c1, BezierCurve& c2, BezierCurve& d1, BezierCurve& d2) const {
  GetCurve(kC1, c1);
  GetCurve(kC2, c2);
  GetCurve(kD1, d1);
  GetCurve(kD2, d2);
}

void PDFShadingPatch::SetBezierCurves(const BezierCurve& c1, const BezierCurve& c2, const BezierCurve& d1,
                                      const BezierCurve& d2) {
  // In mesh data flag 0 starts a patch that shares no edge with the one before, which fits since
  // all 12 boundary points are set here. Points 12 to 15 keep their old values.
  flag = 0;
  pointCount = 12;
  SetCurve(kC1, c1);
  SetCurve(kC2, c2);
  SetCurve(kD1, d1);
  SetCurve(kD2, d2);
}

void PDFShadingPatch::GetType7VerticalControlCurves(BezierCurve& v1, BezierCurve& v2) const {
  GetCurve(kV1, v1);
  GetCurve(kV2, v2);
}

void PDFShadingPatch::SetType7VerticalControlCurves(const BezierCurve& v1, const BezierCurve& v2) {
  // Besides the inner points this rewrites the middle points of C1 and C2, so the last call
  // decides where the curves disagree.
  pointCount = 16;
  SetCurve(kV1, v1);
  SetCurve(kV2, v2);
}

void PDFShadingPatch::GetType7HorizontalBezierCurve(double t, BezierCurve& curve) const {
  BezierCurve c1, c2, d1, d2, v1, v2;
  GetBezierCurves(c1, c2, d1, d2);
  GetType7VerticalControlCurves(v1, v2);
  // A tensor-product surface at fixed v is a cubic in u whose control points are the four
  // v-direction curves evaluated there. At t = 0 the result is C1, at t = 1 it is C2.
  curve.P0 = d1.P(t);
  curve.P1 = v1.P(t);
  curve.P2 = v2.P(t);
  curve.P3 = d2.P(t);
}

ZtVector PDFShadingPatch::CalcColor(double u, double v) const {
  // Colours 0 and 1 are blended along the edge u = 0, colours 3 and 2 along u = 1, and the two
  // results along u. So u = 1, v = 0 gives colors[3], and the centre gives the mean of all four.
  return (colors[0] * (1 - v) + colors[1] * v) * (1 - u) + (colors[3] * (1 - v) + colors[2] * v) * u;
}

void PDFShadingPatch::TransposeType6() {
  BezierCurve c1, c2, d1, d2;
  GetBezierCurves(c1, c2, d1, d2);
  SetBezierCurves(d1, d2, c1, c2);
  // p03 and p30 trade places, so their colours do too; corners 0 and 2 lie on the diagonal and
  // stay. A second call restores the patch.
  std::swap(colors[1], colors[3]);
}

void PDFShadingPatch::TransposeType7() {
  TransposeType6();
  // Of the inner points only p12 (13) and p21 (15) change places; p11 and p22 are on the diagonal.
  // The count is set again because TransposeType6 left it at 12.
  std::swap(x[13], x[15]);
  std::swap(y[13], y[15]);
  pointCount = 16;
}

void PDFShadingPatch::SetSplitColors(PDFShadingPatch& lower, PDFShadingPatch& upper) const {
  const ZtVector c01 = (colors[0] + colors[1]) * 0.5;
  const ZtVector c23 = (colors[2] + colors[3]) * 0.5;
  // The colours are copied first so that lower or upper may be this patch. The new corners are the
  // midpoints of D1 (colours 0 and 1) and D2 (colours 2 and 3); lower keeps the side v = 0.
  const ZtVector c0 = colors[0], c1 = colors[1], c2 = colors[2], c3 = colors[3];
  lower.colors[0] = c0;
  lower.colors[1] = c01;
  lower.colors[2] = c23;
  lower.colors[3] = c3;
  upper.colors[0] = c01;
  upper.colors[1] = c1;
  upper.colors[2] = c2;
  upper.colors[3] = c23;
  lower.colorCount = 4;
  upper.colorCount = 4;
}

void PDFShadingPatch::SplitType6Vertically(PDFShadingPatch& lower, PDFShadingPatch& upper) const {
  BezierCurve c1, c2, d1, d2;
  GetBezierCurves(c1, c2, d1, d2);
  // The exact curve v = 1/2 of the Coons surface: the mean of C1 and C2
  // corrected by the straight blend between the boundary offsets a and b.
  const ZtVector a = d1.P(0.5) - (c1.P(0) + c2.P(0)) * 0.5;
  const ZtVector b = d2.P(0.5) - (c1.P(1) + c2.P(1)) * 0.5;
  // These are the cubic control points of the straight line from a to b: a, (2a + b)/3, (a +
  // 2b)/3, b. With a = 0 and b = 3 they come out as 0, 1, 2, 3.
  const ZtVector a0 = a;
  const ZtVector a1 = (a * 2 + b) / 3;
  const ZtVector a2 = a1 * 2 - a0;
  const ZtVector a3 = a0 - a1 * 3 + a2 * 3;
  BezierCurve m;
  // Adding the offset makes the ends of m the midpoints of D1 and D2, so m meets the halves of
  // both curves, and both patches share it as their common edge.
  m.P0 = a0 + (c1.P0 + c2.P0) * 0.5;
  m.P1 = a1 + (c1.P1 + c2.P1) * 0.5;
  m.P2 = a2 + (c1.P2 + c2.P2) * 0.5;
  m.P3 = a3 + (c1.P3 + c2.P3) * 0.5;
  BezierCurve d1l, d1r, d2l, d2r;
  d1.Split(0.5, d1l, d1r);
  d2.Split(0.5, d2l, d2r);
  SetSplitColors(lower, upper);
  lower.SetBezierCurves(c1, m, d1l, d2l);
  upper.SetBezierCurves(m, c2, d1r, d2r);
}

void PDFShadingPatch::SplitType7Vertically(PDFShadingPatch& lower, PDFShadingPatch& upper) const {
  BezierCurve c1, c2, d1, d2, h, v1, v2;
  GetBezierCurves(c1, c2, d1, d2);
  GetType7HorizontalBezierCurve(0.5, h);
  GetType7VerticalControlCurves(v1, v2);
  BezierCurve d1l, d1r, d2l, d2r, v1l, v1r, v2l, v2r;
  d1.Split(0.5, d1l, d1r);
  d2.Split(0.5, d2l, d2r);
  v1.Split(0.5, v1l, v1r);
  v2.Split(0.5, v2l, v2r);
  SetSplitColors(lower, upper);
  // The split v-curves end on h by construction, as h is made of their midpoints. SetBezierCurves
  // goes first because it resets the count to 12, which the following call raises to 16.
  lower.SetBezierCurves(c1, h, d1l, d2l);
  lower.SetType7VerticalControlCurves(v1l, v2l);
  upper.SetBezierCurves(h, c2, d1r, d2r);
  upper.SetType7VerticalControlCurves(v1r, v2r);
}

void PDFShadingPatch::SplitType6Horizontally(PDFShadingPatch& left, PDFShadingPatch& right) const {
  PDFShadingPatch transposed = *this;
  transposed.TransposeType6();
  // After the transposition v stands for the old u, so lower is the left half. Traced through,
  // left gets colour 0, colour 1, the mean of 1 and 2, and the mean of 0 and 3.
  transposed.SplitType6Vertically(left, right);
  left.TransposeType6();
  right.TransposeType6();
}

void PDFShadingPatch::SplitType7Horizontally(PDFShadingPatch& left, PDFShadingPatch& right) const {
  PDFShadingPatch transposed = *this;
  transposed.TransposeType7();
  transposed.SplitType7Vertically(left, right);
  left.TransposeType7();
  right.TransposeType7();
}

bool PDFShadingPatch::Check() const {
  BezierCurve c1, c2, d1, d2;
  GetBezierCurves(c1, c2, d1, d2);
  return c1.P0.DistanceMax(d1.P0) <= 0 && d1.P3.DistanceMax(c2.P0) <= 0 && c2.P3.DistanceMax(d2.P3) <= 0 &&
         c1.P3.DistanceMax(d2.P0) <= 0;
}

ZtString PDFShadingPatch::GetString() const {
  ZtString text("Corners:\n");
  // Corner i of this list carries colors[i]; the printed numbers run from 1 to 4.
  constexpr int kCorners[4] = {0, 3, 6, 9};
  for (int i = 0; i < 4; ++i) {
    ZtString line;
    line.printf("%d: ", i + 1);
    text += line;
    text += PointText(Point(kCorners[i]));
    text += ", ";
    text += ZtColorType::GetName(colors[i].GetType());
    text += " ";
    text += colors[i].GetString("%.2f", " ");
    text += "\n";
  }
  text += "Curves:\n";
  BezierCurve curves[4];
  GetBezierCurves(curves[0], curves[1], curves[2], curves[3]);
  const char* names[4] = {"C1: ", "C2: ", "D1: ", "D2: "};
  for (int i = 0; i < 4; ++i) {
    text += names[i];
    text += PointText(curves[i].P0);
    text += "  ";
    text += PointText(curves[i].P1);
    text += "  ";
    text += PointText(curves[i].P2);
    text += "  ";
    text += PointText(curves[i].P3);
    text += "\n";
  }
  if (pointCount == 16) {
    text += "Control points:\n";
    const char* inner[4] = {"P11: ", "P12: ", "P21: ", "P22: "};
    // The labels go row by row, while the mesh order stores p22 at 14 before p21 at 15, hence 15
    // ahead of 14.
    constexpr int kInner[4] = {12, 13, 15, 14};
    for (int i = 0; i < 4; ++i) {
      text += inner[i];
      text += PointText(Point(kInner[i]));
      text += "\n";
    }
  }
  return text;
}

}  // namespace PDFShadingTools
