#ifndef ZTMATH_ZTMINSQRTRAFO_H
#define ZTMATH_ZTMINSQRTRAFO_H

#include <cstdint>

#include "ZtMath/ZtSrc2ParamTrafo.h"

// A transform fitted by least squares: its output is the coefficient matrix
// times the expansion of its input. Unfitted until the first fit succeeds; a
// failed fit leaves the previous fit in place.
class ZtMinSqrTrafo : public ZtTrafo {
 public:
  ZtMinSqrTrafo() = default;
  ~ZtMinSqrTrafo() override;

  int GetSrcDim() const override { return mSrcDim; }
  int GetDstDim(int) const override { return mSrcDim ? mCoefficients.Height() : 0; }
  unsigned long GetSrcType() const override { return static_cast<unsigned long>(mSrcType); }
  unsigned long GetDstType(unsigned long) const override { return mCoefficients.GetType(); }
  // Before a fit: ZtUndefProc; without an expansion: ZtPtrInvalid.
  ZtVector Transform(const ZtVector& v) override;

  // The fit of dst ~ coefficients * expansion(src), one sample per column.
  // weights is empty or of dst's shape: each row then minimises the sum of
  // weight^2 * residual^2.
  virtual void CalcTrafo(const ZtMatrix& src, const ZtMatrix& dst, const ZtMatrix& weights);
  // Searches, in steps from uniform weights towards the first residuals, the
  // weighting whose fit has the smallest largest residual.
  virtual void CalcMinMaxTrafo(const ZtMatrix& src, const ZtMatrix& dst, int steps);
  // Refits with samples beyond the error quantile (twice the mean error when
  // quantile is not positive) weighted 0.001.
  virtual void CalcSmoothTrafo(const ZtMatrix& src, const ZtMatrix& dst, double quantile);
  virtual ZtMatrix GetSrc2ParamMatrix() const { return mCoefficients; }

  // Takes the expansion under the adopt rule; the coefficients stay until the
  // next fit.
  void SetSrc2Param(ZtSrc2ParamTrafo* expansion, bool adopt);
  // M with dst ~ M * src (no constant term).
  static ZtMatrix CalcOptimalMatrix(const ZtMatrix& src, const ZtMatrix& dst, const ZtMatrix& weights);

 private:
  ZtSrc2ParamTrafo* Expansion() const;

  ZtMatrix mCoefficients;
  int32_t mSrcDim = 0;
  ZtSmartPtr<ZtSrc2ParamTrafo> mExpansion;
  uint64_t mSrcType = 0;
};

class ZtDefaultMinSqrTrafo : public ZtMinSqrTrafo {
 public:
  explicit ZtDefaultMinSqrTrafo(int order) { SetOrder(order); }
  void SetOrder(int order) { SetSrc2Param(new ZtDefaultSrc2ParamTrafo(order), true); }
};

class ZtPolynomMinSqrTrafo : public ZtMinSqrTrafo {
 public:
  explicit ZtPolynomMinSqrTrafo(int order) { SetOrder(order); }
  void SetOrder(int order) { SetSrc2Param(new ZtPolynomSrc2ParamTrafo(order), true); }
};

class ZtCosinusMinSqrTrafo : public ZtMinSqrTrafo {
 public:
  explicit ZtCosinusMinSqrTrafo(int order) { SetOrder(order); }
  void SetOrder(int order) { SetSrc2Param(new ZtCosinusSrc2ParamTrafo(order), true); }
};

#endif
