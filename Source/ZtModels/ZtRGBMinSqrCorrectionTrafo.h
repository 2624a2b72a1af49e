#ifndef ZTMODELS_ZTRGBMINSQRCORRECTIONTRAFO_H
#define ZTMODELS_ZTRGBMINSQRCORRECTIONTRAFO_H

#include "ZtMath/ZtMinSqrTrafo.h"
#include "ZtMath/ZtSrc2ParamTrafo.h"

// The terms of the display model's RGB correction: per channel a, with b and
// c the two others and w = u_a (1 - u_a), the four products of w with u_b or
// 1 - u_b and u_c or 1 - u_c; with 50 or more fit samples four more with
// w (2 u_a - 1). Every term is scaled by the colour's channel spread, so the
// terms vanish on the gray axis and wherever a channel sits at an end of the
// fit's source range: no constant and no linear term. The u are the channels
// normalised by the range of all values of the fit's source data.
class ZtRGBCorrectionParamTrafo : public ZtPolynomSrc2ParamTrafo {
 public:
  ZtRGBCorrectionParamTrafo() : ZtPolynomSrc2ParamTrafo(3) {}
  ~ZtRGBCorrectionParamTrafo() override;

  // 12 terms, or 24 after a fit of 50 or more samples. Source data of one
  // value only (no range) throws "ZtArgErr".
  ZtVector Transform(const ZtVector& rgb) override;
  int ExpandInto(const ZtVector& rgb, double* params, int room) const override;

  // The sample count from which the second set of terms is used.
  static constexpr int kSamplesFor24Terms = 50;
  static constexpr int kTermsPerSet = 12;
};

// An additive least-squares correction of RGB: rgb + K x terms(rgb), with K
// fitted to the differences target - source.
class ZtRGBMinSqrCorrectionTrafo : public ZtMinSqrTrafo {
 public:
  ZtRGBMinSqrCorrectionTrafo() = default;
  ~ZtRGBMinSqrCorrectionTrafo() override;

  ZtVector Transform(const ZtVector& v) override;
  // Fits the coefficients to dst - src (element by element); widths that
  // differ throw "ZtArgErr".
  void CalcTrafo(const ZtMatrix& src, const ZtMatrix& dst, const ZtMatrix& weights) override;
};

#endif
