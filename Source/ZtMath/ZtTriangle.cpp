/*
 * Tests points and lines against a triangle by solving for u and v in A + u(B - A) + v(C - A);
 * inside means neither is negative and their sum is at most 1. Init prepares the inverse that the
 * point test reuses, while the line test inverts its own matrix with the direction as third
 * column. The area needs only the corners.
 */
#include "ZtMath/ZtTriangle.h"

#include <cmath>

#include "ZtCore/ZtError.h"

namespace {

// The n x k matrix whose columns are the given vectors.
ZtMatrix Columns(std::initializer_list<const ZtVector*> columns) {
  const int height = (*columns.begin())->GetDim();
  ZtMatrix m(height, static_cast<int>(columns.size()), 0);
  int c = 0;
  for (const ZtVector* v : columns) m.SetColVector(c++, *v);
  return m;
}

}  // namespace

ZtTriangle::ZtTriangle(const ZtVector& a, const ZtVector& b, const ZtVector& c) {
  Init(a, b, c);
}

void ZtTriangle::Init(const ZtVector& a, const ZtVector& b, const ZtVector& c) {
  ZtVector ab = b - a, ac = c - a;
  // Two edges in n-space form no square matrix in general; the pseudo-inverse gives the
  // least-squares u and v, which belong to the projection.
  mInverseEdges = Columns({&ab, &ac}).PseudoInv(1e-6);
  mA = a;
  mB = b;
  mC = c;
}

ZtVector ZtTriangle::GetPoint(int i) const {
  switch (i) {
    case 0:
      return mA;
    case 1:
      return mB;
    case 2:
      return mC;
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
}

bool ZtTriangle::TestPoint(const ZtVector& p, double* distance, ZtVector* projection) const {
  ZtVector uv = mInverseEdges * (p - mA);
  const double u = uv[0], v = uv[1];
  if (distance || projection) {
    ZtVector q = mA + (mB - mA) * u + (mC - mA) * v;
    if (distance) *distance = p.Distance(q);
    if (projection) *projection = q;
  }
  return u >= 0.0 && v >= 0.0 && u + v <= 1.0;
}

bool ZtTriangle::TestLine(const ZtVector& p, const ZtVector& direction, ZtVector* hit) const {
  ZtVector ab = mB - mA, ac = mC - mA;
  ZtMatrix inverse;
  if (ab.GetDim() == direction.GetDim()) inverse = Columns({&ab, &ac, &direction}).Inv(false);
  // A line parallel to the plane has no inverse, its direction being a combination of the edges.
  if (inverse.Width() == 0) {
    if (hit) *hit = ZtVector();
    return false;
  }
  ZtVector uvt = inverse * (p - mA);
  const double u = uvt[0], v = uvt[1], t = uvt[2];
  // The system is p - A = u ab + v ac + t direction, hence the minus.
  if (hit) *hit = p - direction * t;
  return u >= 0.0 && v >= 0.0 && u + v <= 1.0;
}

double ZtTriangleArea(const ZtVector& a, const ZtVector& b, const ZtVector& c) {
  ZtVector u = b - a, v = c - a;
  double uv = u * v;
  // Edges (3, 0) and (0, 4) give 9 * 16 - 0 = 144 and area 6. Rounding can push collinear corners
  // below 0, which the test turns into 0.
  double square = u.LengthSqr(-1, -1) * v.LengthSqr(-1, -1) - uv * uv;
  return square > 0.0 ? 0.5 * std::sqrt(square) : 0.0;
}
