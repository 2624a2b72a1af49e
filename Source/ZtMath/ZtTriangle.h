#ifndef ZTMATH_ZTTRIANGLE_H
#define ZTMATH_ZTTRIANGLE_H

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// A triangle in n-space with point and line tests. Edges and corners count as
// inside.
class ZtTriangle {
 public:
  ZtTriangle() = default;
  ZtTriangle(const ZtVector& a, const ZtVector& b, const ZtVector& c);

  void Init(const ZtVector& a, const ZtVector& b, const ZtVector& c);
  // Corner 0, 1 or 2; any other index is ZtArgErr.
  ZtVector GetPoint(int i) const;
  // Whether the projection of p into the triangle's plane lies inside; the
  // distance to that projection and the projection itself when asked for.
  bool TestPoint(const ZtVector& p, double* distance, ZtVector* projection) const;
  // Whether the line through p along direction meets the triangle; hit gets
  // the meeting point with the plane, empty when there is none (only
  // 3-dimensional triangles can be hit).
  bool TestLine(const ZtVector& p, const ZtVector& direction, ZtVector* hit) const;

 private:
  ZtMatrix mInverseEdges;
  ZtVector mA;
  ZtVector mB;
  ZtVector mC;
};

// Half the parallelogram spanned by b - a and c - a, in any dimension.
double ZtTriangleArea(const ZtVector& a, const ZtVector& b, const ZtVector& c);

#endif
