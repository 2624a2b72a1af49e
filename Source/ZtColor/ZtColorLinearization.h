#ifndef ZTCOLOR_ZTCOLORLINEARIZATION_H
#define ZTCOLOR_ZTCOLORLINEARIZATION_H

#include "ZtCurves/ZtVectorLinearization.h"

// Per-channel curves tagged with a colour type, applied to values normalised
// by the colour's own type, so that one curve serves RGB 0..255 and inks
// 0..100 alike. Untyped colours are mapped as they are.
class ZtColorLinearization : public ZtVectorLinearization {
 public:
  ZtColorLinearization() = default;
  // One identity curve per channel of the type.
  explicit ZtColorLinearization(unsigned long type);

  // Stores the type and keeps the curves of the channels that remain.
  virtual void SetType(unsigned long type);
  unsigned long GetSrcType() const override { return mType; }
  unsigned long GetDstType(unsigned long /*srcType*/) const override { return mType; }

  // A typed colour of more than 15 values throws "ZtDimMismatch".
  ZtVector Linearize(const ZtVector& colour) const override;
  ZtVector DeLinearize(const ZtVector& colour) const override;

 private:
  ZtVector Map(const ZtVector& colour, bool backward) const;
  bool MapsInOnePass(const ZtVector& colour) const;
  ZtVector MapInOnePass(const ZtVector& colour, bool backward) const;

  unsigned long mType = 0;
};

#endif
