#ifndef ZTMODELS_ZTWHITEYTRAFO_H
#define ZTMODELS_ZTWHITEYTRAFO_H

#include "ZtModels/ZtXYZTrafoBase.h"

// Relative lightness: XYZ scaled by the ratio of the destination white's
// luminance to the source white's (1 for a source white without luminance).
class ZtWhiteYTrafo : public ZtXYZTrafoBase {
  ZT_DECLARE_CAST(ZtWhiteYTrafo, ZtXYZTrafoBase)

 public:
  ZtWhiteYTrafo() : ZtXYZTrafoBase(0) {}

  using ZtXYZTrafoBase::Init;
  // Zero blacks and the two whites.
  void Init(const ZtVector& srcWhite, const ZtVector& dstWhite);

  void Setup() override;
  ZtVector Transform(const ZtVector& colour) override;
  double GetFactor() const { return mFactor; }

 private:
  double mFactor = 1.0;
};

#endif
