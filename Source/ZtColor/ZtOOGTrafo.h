#ifndef ZTCOLOR_ZTOOGTRAFO_H
#define ZTCOLOR_ZTOOGTRAFO_H

#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtVector.h"

// Out-of-gamut marking: a colour whose forward-then-backward image lies more
// than the limit away (colour difference mode 0) comes out as the marking
// colour instead of its forward result. The limit and the colour are read
// from the global settings "OOGLimit" (default 5) and "OOGColor" (an RGB
// text, default "255 0 255") on first need and then kept: later changes of
// the settings reach the object only once its limit is set below 0 again or
// its colour emptied. An unreadable "OOGColor" is magenta, no error.
class ZtOOGTrafo : public ZtColorTypeTrafo {
 public:
  // adopt true takes over the caller's references, false adds its own.
  ZtOOGTrafo(ZtTrafo* forward, ZtTrafo* backward, bool adopt);
  ~ZtOOGTrafo() override;

  // The forward transform's types (0, and the argument, without one).
  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long srcType) const override;
  // Without both transforms: "ZtPtrInvalid".
  ZtVector Transform(const ZtVector& colour) override;

  // Below 0: read "OOGLimit" again on next need.
  void SetdELimit(double limit) { mLimit = limit; }
  // Any colour type; empty: read "OOGColor" again on next need.
  void SetOOGColor(const ZtVector& colour) { mOOGColor = colour; }

 private:
  double Limit();
  const ZtVector& MarkingColor();

  ZtSmartPtr<ZtTrafo> mForward;
  ZtSmartPtr<ZtTrafo> mBackward;
  double mLimit = -1.0;
  ZtVector mOOGColor;
};

#endif
