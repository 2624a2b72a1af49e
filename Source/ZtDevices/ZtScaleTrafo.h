#ifndef ZTDEVICES_ZTSCALETRAFO_H
#define ZTDEVICES_ZTSCALETRAFO_H

#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

class ZtDataBase;

// Maps each component on the straight line through (srcLow, dstLow) and
// (srcHigh, dstHigh); the result has the dimension and colour type of dstLow.
class ZtScaleTrafo : public ZtTrafo {
 public:
  ZtScaleTrafo(const ZtVector& srcLow, const ZtVector& dstLow, const ZtVector& srcHigh,
               const ZtVector& dstHigh);
  ~ZtScaleTrafo() override;

  int GetSrcDim() const override { return mSrcLow.GetDim(); }
  int GetDstDim(int) const override { return mDstLow.GetDim(); }
  unsigned long GetSrcType() const override { return mSrcLow.GetType(); }
  unsigned long GetDstType(unsigned long) const override { return mDstLow.GetType(); }
  // Components past the input's dimension keep dstLow's value; a source
  // range of 1e-8 or less gives the mean of the two destinations.
  ZtVector Transform(const ZtVector& in) override;

  // x on the line through (x0, y0) and (x1, y1).
  static double Scale(double x, double x0, double y0, double x1, double y1);

 private:
  ZtVector mSrcLow;
  ZtVector mDstLow;
  ZtVector mSrcHigh;
  ZtVector mDstHigh;
};

// The per-channel curve correction of a "Linearization" entry: "ColorType"
// (a four-character colour-type code) gives the channel count, key "i" the
// points "x0 y0 x1 y1 ..." of channel i in increasing x (default "0 0 1 1").
// Returns a new transform list (the caller's), or null for a null entry.
ZtTrafo* ReadCurveTrafo(const ZtDataBase* linearization);

#endif
