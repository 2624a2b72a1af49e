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
  // The most channels of a normalised type.
  static constexpr int kMaxNormChannels = 15;

  ZtVector Map(const ZtVector& colour, bool backward) const;
  // The channel count of a type whose colours map in one pass, else 0.
  static int OnePassChannels(unsigned long type);
  ZtVector MapInOnePass(const ZtVector& colour, bool backward, const double* min, const double* max) const;

  unsigned long mType = 0;
  // What Map asks of the linearization's own type, answered when it is set.
  int mTypeOnePassChannels = 0;
  double mTypeMin[kMaxNormChannels] = {};
  double mTypeMax[kMaxNormChannels] = {};
};

#endif
