#ifndef ZTPDF_PDFSHADINGPATCH_H
#define ZTPDF_PDFSHADINGPATCH_H

#include <cstdint>

#include "ZtMath/ZtVector.h"

class ZtString;

// Value types of the smooth-shading tools: cubic Bezier curves, the patches
// of Coons (Type 6) and tensor-product (Type 7) patch meshes and the
// vertices of triangle meshes (Types 4 and 5).
namespace PDFShadingTools {

// A cubic Bezier curve of four two-dimensional control points.
class BezierCurve {
 public:
  BezierCurve();

  // The point at t (not clamped).
  ZtVector P(double t) const;
  // De Casteljau division at t into the parts before and after it.
  void Split(double t, BezierCurve& left, BezierCurve& right) const;
  // Reverses the direction of the curve.
  void Mirror();
  // Exchanges x and y of every point.
  void Transpose();

  ZtVector P0, P1, P2, P3;
};

// One patch of a patch mesh. Points are stored in the order of the mesh
// data (k = 0..15: p00 p01 p02 p03 p13 p23 p33 p32 p31 p30 p20 p10 p11 p12
// p22 p21, the first index running along u); colours c0..c3 sit at p00,
// p03, p33 and p30. A Type 6 patch uses points 0 to 11.
class PDFShadingPatch {
 public:
  PDFShadingPatch();

  // The boundary curves: C1 at v = 0 and C2 at v = 1 run along u, D1 at
  // u = 0 and D2 at u = 1 run along v.
  void GetBezierCurves(BezierCurve& c1, BezierCurve& c2, BezierCurve& d1, BezierCurve& d2) const;
  // Writes c1, c2, d1, d2 in that order (so d1 and d2 decide the corners
  // where the curves disagree); flag 0, 12 points.
  void SetBezierCurves(const BezierCurve& c1, const BezierCurve& c2, const BezierCurve& d1, const BezierCurve& d2);
  // The inner curves of a Type 7 patch: V1 = p10 p11 p12 p13, V2 = p20 p21
  // p22 p23.
  void GetType7VerticalControlCurves(BezierCurve& v1, BezierCurve& v2) const;
  void SetType7VerticalControlCurves(const BezierCurve& v1, const BezierCurve& v2);
  // The curve of constant v = t of a Type 7 patch.
  void GetType7HorizontalBezierCurve(double t, BezierCurve& curve) const;
  // The bilinear blend of the corner colours.
  ZtVector CalcColor(double u, double v) const;

  // Exchange the parameters u and v.
  void TransposeType6();
  void TransposeType7();
  // Halves at v = 1/2 (lower, upper) and at u = 1/2 (left, right); this
  // patch is left as it is.
  void SplitType6Vertically(PDFShadingPatch& lower, PDFShadingPatch& upper) const;
  void SplitType7Vertically(PDFShadingPatch& lower, PDFShadingPatch& upper) const;
  void SplitType6Horizontally(PDFShadingPatch& left, PDFShadingPatch& right) const;
  void SplitType7Horizontally(PDFShadingPatch& left, PDFShadingPatch& right) const;

  // True when the boundary curves meet at the corners.
  bool Check() const;
  // A text dump of corners, curves and (Type 7) inner control points.
  ZtString GetString() const;

  uint8_t flag = 0;
  int32_t pointCount = 0;
  int32_t colorCount = 0;
  double x[16] = {};
  double y[16] = {};
  ZtVector colors[4];

 private:
  ZtVector Point(int k) const;
  void SetPoint(int k, const ZtVector& p);
  void GetCurve(const int* indices, BezierCurve& curve) const;
  void SetCurve(const int* indices, const BezierCurve& curve);
  void SetSplitColors(PDFShadingPatch& lower, PDFShadingPatch& upper) const;
};

// A vertex of a triangle mesh.
struct PDFShadingVertex {
  uint8_t flag = 0;
  double x = 0;
  double y = 0;
  ZtVector color;
};

}  // namespace PDFShadingTools

#endif
