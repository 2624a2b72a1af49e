#ifndef ZTCURVES_ZTFUNCINTERPOLATION_H
#define ZTCURVES_ZTFUNCINTERPOLATION_H

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtPointInterpolation.h"

// A weighted least-squares model fitted around every known point (linear,
// affine or quadratic by the number of points), blended with distance
// weights c / (r^2 + c), c = max(1, range / 4).
class ZtFuncInterpolation : public ZtPointInterpolation {
 public:
  ZtFuncInterpolation() = default;

  ZtVector Transform(const ZtVector& x) override;
  ZtVector CalcWeights(const ZtVector& x) override;
  // Stores the points and fits every local model; a failing fit leaves the
  // interpolation as it was.
  void Init(const ZtMatrix& src, const ZtMatrix& dst) override;

  void CalcCorrectionTrafos();
  // A new fit around point i; the caller receives its one reference.
  ZtTrafo* CalcCorrectionTrafo(int i);

 private:
  ZtArray<ZtSmartPtr<ZtTrafo>> mCorrections;
  double mRange = 0;
};

// f(x) corrected by the interpolated residuals that f leaves at the known
// points: y = f(x) + sum w(j) (dst(j) - f(src(j))), with the inner point
// interpolation's weights. The residuals are computed on the first Transform
// after a change of the points, of f or of the function values.
class ZtCombinedInterpolation : public ZtPointInterpolation {
 public:
  // Each pointer takes a reference; with adopt the caller's are taken over.
  ZtCombinedInterpolation(ZtPointInterpolation* interpolation, ZtTrafo* func, bool adopt);
  ~ZtCombinedInterpolation() override;

  // Without f: the inner interpolation's output; with neither:
  // ZtUnexpectedErr.
  ZtVector Transform(const ZtVector& x) override;
  // The inner interpolation's weights; ZtUnexpectedErr without one.
  ZtVector CalcWeights(const ZtVector& x) override;
  // Stores the points, passes them to the inner interpolation and clears the
  // residuals.
  void Init(const ZtMatrix& src, const ZtMatrix& dst) override;
  // The values of f at the known points, one column per point, used in place
  // of computing them; clears the residuals.
  virtual void SetFuncVectorSet(const ZtMatrix& values);

  // Replaces the inner interpolation, which is not initialised here; the
  // residuals stay.
  void SetPointTrafo(ZtPointInterpolation* interpolation, bool adopt);
  // Replaces f and clears the residuals.
  void SetFuncTrafo(ZtTrafo* func, bool adopt);
  // f(src) - dst, from the function values when set; nothing without f.
  void CalcDeltaPoints();

 private:
  ZtSmartPtr<ZtPointInterpolation> mInner;
  ZtSmartPtr<ZtTrafo> mFunc;
  ZtMatrix mDelta;
  ZtMatrix mFuncValues;
};

#endif
