#ifndef ZTMODELS_ZTGRAYBALANCE_H
#define ZTMODELS_ZTGRAYBALANCE_H

#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtModels/ZtCalcColorLinearization.h"

// Gray-balance curves: for 21 gray levels the amounts of the first three
// device channels (cyan, magenta, yellow or red, green, blue) that give a
// neutral gray, as curves 0 to 2 of a linearization (gray level in, channel
// value out). Curves of further channels are left as they are.
//
// ZtGrayBalance balances each colour of the device ramp to a* b* = 0
// through a device model: the one given, or one interpolated from the
// black-free samples, completed with a built-in table of CMY corners. The
// searches report no error; they give their best result.
class ZtGrayBalance : public ZtCalcColorLinearization {
 public:
  // No model: one is interpolated from the samples on every run.
  ZtGrayBalance(const ZtMatrix& deviceValues, const ZtMatrix& measuredValues);
  // A model from device values to colours (Lab); adopt true takes over the
  // caller's reference, false adds one.
  ZtGrayBalance(ZtTrafo* model, bool adopt);
  ~ZtGrayBalance() override;

  void CalcCurves(ZtColorLinearization& lin) override;
  // The smoothing spline through (x, y), 256 samples.
  void CalcLinearizationCurve(int channel, const ZtVector& x, const ZtVector& y,
                              ZtColorLinearization& lin) override;

  // The measured white and three-channel black (channels from the fourth
  // on at the white's values) of the model's device type; a null model:
  // "ZtArgErr", a released one "ZtPtrInvalid".
  ZtVector GetMeasWhite(ZtTrafo* model) const;
  ZtVector GetMeasBlack(ZtTrafo* model) const;
  // The same interpolated from a data pair.
  ZtVector GetMeasWhite(const ZtMatrix& device, const ZtMatrix& measured) const;
  ZtVector GetMeasBlack(const ZtMatrix& device, const ZtMatrix& measured) const;
  // colour interpolated from the points of from to those of to.
  ZtVector InterpolateColor(const ZtMatrix& from, const ZtMatrix& to, const ZtVector& colour) const;
  // A new point-set model from device to measured (owned by the caller).
  ZtTrafo* CalcTrafo(const ZtMatrix& device, const ZtMatrix& measured) const;
  // The samples that use only the first three channels, cut to them and
  // typed "RGB " for RGB devices, else "CMY ".
  void ExtractSamples(ZtMatrix& outDevice, ZtMatrix& outMeasured) const;
  // The built-in CMY corners that the samples lack (none within 0.1).
  void AddCorners(ZtMatrix& device, ZtMatrix& measured) const;
  // deviceColour moved by a search of the first three channels (their sum
  // kept) until the model gives the target's a* b*.
  void BalanceRefColor(const ZtVector& target, ZtVector& deviceColour, ZtTrafo* model) const;

 protected:
  // Sets lin to the device type and channel count, or widens it.
  static void AdjustLinearization(ZtColorLinearization& lin, unsigned long type, int channels);
  // Cleans the three channel tables and fits their curves.
  void SetBalanceCurves(const ZtVector& x, ZtVector* channels, ZtColorLinearization& lin);
  // The model held, checked: none gives "ZtArgErr", a released one
  // "ZtPtrInvalid".
  ZtTrafo* HeldModel() const;
  static ZtTrafo* Checked(ZtTrafo* model);

 private:
  ZtSmartPtr<ZtTrafo> mModel;
};

// The gray balance from the measured samples alone, in CIE terms: 21 grays
// equally spaced in L* between the measured white and the measured
// three-channel black, with the white's chromaticity compressed into the
// black. Gray level 0 is paper white for inks and black for RGB.
class ZtCIEGrayBalance : public ZtGrayBalance {
 public:
  ZtCIEGrayBalance(const ZtMatrix& deviceValues, const ZtMatrix& measuredValues);
  ~ZtCIEGrayBalance() override;

  void CalcCurves(ZtColorLinearization& lin) override;
  // The device colour of the samples whose colour is target, searched from
  // the inverse interpolation of the target, the separation kept.
  ZtVector CalcRefColor(const ZtMatrix& device, const ZtMatrix& measured, const ZtVector& target) const;
};

// The gray balance applied on top of the curves a linearization holds:
// each tabled curve f becomes f(g(x)) at its own table length; identity
// curves stay identity.
class ZtOptimizeGrayBalance : public ZtGrayBalance {
 public:
  ZtOptimizeGrayBalance(const ZtMatrix& deviceValues, const ZtMatrix& measuredValues);
  ~ZtOptimizeGrayBalance() override;

  void CalcLinearizationCurve(int channel, const ZtVector& x, const ZtVector& y,
                              ZtColorLinearization& lin) override;
};

#endif
