#ifndef ZTCURVES_ZTPOINTINTERPOLATION_H
#define ZTCURVES_ZTPOINTINTERPOLATION_H

#include "ZtCurves/ZtWeightInterpolation.h"
#include "ZtMath/ZtMatrix.h"

// A transform defined by matched point sets: source points S (inputs) and
// destination points D (their outputs), one point per column, paired by
// column. An input gets one weight per known point; the output is D times the
// weights. The methods differ only in their weights.
//
// Every method needs at least one point: weights without points give
// ZtArgErr.
class ZtPointInterpolation : public ZtWeightInterpolation {
 public:
  ZtPointInterpolation() = default;

  int GetSrcDim() const override { return mSrc.Height(); }
  int GetDstDim(int) const override { return mDst.Height(); }
  unsigned long GetSrcType() const override { return mSrc.GetType(); }
  unsigned long GetDstType(unsigned long) const override { return mDst.GetType(); }
  // D, whatever x is.
  ZtMatrix GetVectorSet(const ZtVector&) const override { return mDst; }

  // Replaces both point sets; column counts are the caller's concern.
  virtual void Init(const ZtMatrix& src, const ZtMatrix& dst);
  virtual ZtMatrix GetSrcPoints() const { return mSrc; }
  virtual ZtMatrix GetDstPoints() const { return mDst; }
  // S * w and D * w: the points a weight vector stands for.
  virtual ZtVector CalcSrcPoint(const ZtVector& w) const;
  virtual ZtVector CalcDstPoint(const ZtVector& w) const;
  // x - S * CalcWeights(x): how far the weights miss the input itself.
  virtual ZtVector CalcErrorV(const ZtVector& x);

 protected:
  const ZtMatrix& Src() const { return mSrc; }
  const ZtMatrix& Dst() const { return mDst; }
  int PointCount() const { return mSrc.Width(); }
  // ZtArgErr without points.
  void CheckPoints() const;

 private:
  ZtMatrix mSrc;
  ZtMatrix mDst;
};

#endif
