#ifndef ZTMODELS_ZTMERGEINK2COLORTRAFO_H
#define ZTMODELS_ZTMERGEINK2COLORTRAFO_H

#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtMixInkTrafo.h"

// A base device's colour transform extended by extra inks: the first
// channels go through the base transform, the others are amounts of the
// extra inks (this mixer's inks), printed over the base colour by
// subtractive mixing. Tints of an extra ink come from its measured ramp when
// the measured chart has one, else from a power law along the tone curve of
// the base device's white-to-black axis. Without a base transform the extra
// inks are mixed over the white base.
class ZtMergeInk2ColorTrafo : public ZtSubstractiveInkTrafo {
  ZT_DECLARE_CAST(ZtMergeInk2ColorTrafo, ZtSubstractiveInkTrafo)

 public:
  ZtMergeInk2ColorTrafo() = default;
  ~ZtMergeInk2ColorTrafo() override;

  // Takes a reference (with adopt the caller's) and recomputes the tone
  // curve.
  void SetTrafo(ZtTrafo* trafo, bool adopt);
  ZtTrafo* GetTrafo() const { return mBase; }
  // Device values (base channels first, then the extra inks) and the
  // measured colours of the same patches.
  void SetColors(const ZtMatrix& device, const ZtMatrix& measured);
  // The tone curve of the transform's white-to-black axis (the black ink
  // alone for more than three channels), the identity without one.
  void CalcLinearization(ZtTrafo* trafo);
  const ZtCurveLinearization& GetLinearization() const { return mLinearization; }

  int GetSrcDim() const override;
  int GetDstDim(int srcDim) const override;
  unsigned long GetDstType(unsigned long srcType) const override;
  ZtVector Transform(const ZtVector& x) override;
  ZtVector CalcColorAmount(int i, double amount) const override;

 private:
  int BaseDim() const;
  // The tint of ink i from its measured ramp; false when there is none.
  bool RampTint(int i, double amount, ZtVector& tint) const;

  ZtSmartPtr<ZtTrafo> mBase;
  ZtCurveLinearization mLinearization;
  ZtMatrix mDevice;
  ZtMatrix mMeasured;
};

#endif
