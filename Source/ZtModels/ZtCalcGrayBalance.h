#ifndef ZTMODELS_ZTCALCGRAYBALANCE_H
#define ZTMODELS_ZTCALCGRAYBALANCE_H

#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtGrayBalanceCurve.h"

class ZtColorLinearization;

// Calibration curves of a printing process described by a model (device
// values to measured colours), aimed at the gray targets of the G7 method or
// of CGATS TR 015: gray-balance curves of the three chromatic inks, a black
// curve and neutral print density tables. For each nominal tone value an
// inverse search through the model finds the inks of the target gray. A
// plain object owned by its caller; it holds one reference to the model and
// to the target curve. The searches give their best result without error.
class ZtCalcGrayBalance {
 public:
  // adopt true takes over the caller's reference, false adds one.
  ZtCalcGrayBalance(ZtTrafo* model, bool adopt);
  ZtCalcGrayBalance(const ZtCalcGrayBalance&) = delete;
  ZtCalcGrayBalance& operator=(const ZtCalcGrayBalance&) = delete;
  virtual ~ZtCalcGrayBalance();

  virtual void SetTrafo(ZtTrafo* model, bool adopt);
  // Both stored as given: a gray limit of 0 or less means 75 (tone value in
  // percent above which the gray blends into the three-ink solid); ink
  // limits in percent of each channel's full value.
  virtual void SetLimits(double grayLimit, const ZtVector& inkLimits);
  virtual void InitG7();
  virtual void InitTR015();

  // lin gets the model's channels and source type. Flags (0 means all):
  // bits 0-1 the chromatic curves (0 linear, 1 cyan fixed with magenta and
  // yellow balanced, 2 the mean of the NPD balance, 3 the NPD balance per
  // channel), 4 the black curve (four channels or more), 8 the curves of
  // the fifth and further channels from the model's own linearization.
  // Without a model or (but for RGB models) a target curve: "ZtPtrInvalid".
  virtual void CalcCurves(ZtColorLinearization& lin, int flags);
  // Neutral print density tables of 101 values (tone value 0..100) scaled
  // by 0.1: channel 3 for black, every other channel for the CMY gray.
  virtual void CalcNPDCCurves(ZtColorLinearization& lin);
  // Completes the ink limits for the model (RGB: 100, 100, 100 of "CMY ").
  virtual void Prepare();
  // Sorted, shifted to 0 and stretched to end at max; equal values become
  // the even ramp; fewer than two values stay.
  virtual void Normalize(ZtVector& v, double max);
  // The device colour of the gray of cyan tone value v: cyan held, magenta
  // and yellow searched for the target's a* b*.
  virtual ZtVector CalcCMYGrayBalance(double v);
  // The same with all three chromatic inks searched (black 0), so that the
  // lightness is met too.
  virtual ZtVector CalcCMYGrayBalanceNPDC(double v);
  // The device colour whose black alone meets the black target of v.
  virtual ZtVector CalcBlackNPDC(double v);

  // The model's colour of the three-ink solid: the first three channels at
  // their ink limits, the others 0; an RGB model's black.
  ZtVector ThreeInkSolid() const;

  double GetGrayLimit() const { return mGrayLimit; }
  const ZtVector& GetInkLimits() const { return mInkLimits; }

 private:
  ZtTrafo* Model() const;
  ZtGrayBalanceCurve* TargetCurve() const;
  ZtVector Paper() const;
  ZtVector BlackSolid() const;
  // White with channel 0 at v and channels 1 and 2 at the curve's balancing
  // magenta and yellow.
  ZtVector GrayStart(double v) const;

  ZtSmartPtr<ZtTrafo> mModel;
  double mGrayLimit = 0;
  ZtVector mInkLimits;
  ZtSmartPtr<ZtGrayBalanceCurve> mTargetCurve;
};

#endif
