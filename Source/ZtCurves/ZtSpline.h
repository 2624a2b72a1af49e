#ifndef ZTCURVES_ZTSPLINE_H
#define ZTCURVES_ZTSPLINE_H

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// A curve through the columns of a point matrix with one parameter s in
// [0, 1]; one result value per matrix row.
class ZtSpline {
 public:
  virtual ~ZtSpline() = default;
  virtual ZtVector Interpolate(double s) = 0;
};

// The polyline through the points, the parameter spread evenly over them.
class ZtLinearSpline : public ZtSpline {
 public:
  explicit ZtLinearSpline(const ZtMatrix& points) : mPoints(points) {}
  ZtVector Interpolate(double s) override;

 private:
  ZtMatrix mPoints;
};

// A local smoothing through every point; at an inner point the curve runs
// parallel to the chord between its neighbours.
class ZtSmoothSpline : public ZtSpline {
 public:
  explicit ZtSmoothSpline(const ZtMatrix& points) : mPoints(points) {}
  ZtVector Interpolate(double s) override;
  virtual void SetData(const ZtMatrix& points) { mPoints = points; }

 private:
  ZtMatrix mPoints;
};

// A local quadratic correction of the polyline.
class ZtSquareSpline : public ZtSpline {
 public:
  explicit ZtSquareSpline(const ZtMatrix& points) : mPoints(points) {}
  ZtVector Interpolate(double s) override;

 private:
  ZtMatrix mPoints;
};

// A piecewise cubic Bezier curve built from de Boor points.
class ZtBezierSpline : public ZtSpline {
 public:
  // Fewer than 2 segments or s outside [0, 1] throws "ZtArgErr".
  ZtVector Interpolate(double s) override;
  // The uniform cubic B-spline of the de Boor points (at least 3, else
  // "ZtArgErr"), ends pinned to the first and last point.
  void Weights2Bezier(const ZtMatrix& deBoor);
  // A curve of the same kind through the points within tolerance (at least
  // 1.28e-6, else "ZtArgErr"); gives up with "ZtUnexpectedErr" after
  // kMaxPasses correction passes.
  void Weights2BezierInterpolation(const ZtMatrix& points, double tolerance);
  const ZtMatrix& GetControlPoints() const { return mBezier; }

  static constexpr int kMaxPasses = 1000;

 private:
  ZtMatrix mBezier;
};

// A uniform B-spline of order q (degree q - 1), clamped or closed.
class ZtBSpline : public ZtSpline {
 public:
  ZtVector Interpolate(double s) override;
  void bSpline(const ZtMatrix& points, int q, bool clamped);
  double NodeVal(int i, int t) const;
  ZtVector deBoor2CurvePoint(const ZtMatrix& points, int q, bool clamped, double u, int r);

 private:
  ZtMatrix mPoints;
  int mOrder = 1;
  bool mClamped = false;
  ZtMatrix mWork;
};

#endif
