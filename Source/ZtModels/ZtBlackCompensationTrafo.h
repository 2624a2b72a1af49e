#ifndef ZTMODELS_ZTBLACKCOMPENSATIONTRAFO_H
#define ZTMODELS_ZTBLACKCOMPENSATIONTRAFO_H

#include "ZtModels/ZtChannelScale.h"
#include "ZtModels/ZtXYZTrafoBase.h"

// Black-point compensation: each XYZ channel scaled linearly between the
// blacks moved onto the grey axis of their white by luminance (the white
// scaled to the black's Y) and the whites. With option bit 0 the real blacks
// are moved onto and off those neutral blacks with the soft black shift, so
// the source black lands exactly on the destination black.
class ZtBlackCompensationTrafo : public ZtXYZTrafoBase {
  ZT_DECLARE_CAST(ZtBlackCompensationTrafo, ZtXYZTrafoBase)

 public:
  explicit ZtBlackCompensationTrafo(long options) : ZtXYZTrafoBase(options) {}

  void Setup() override;
  ZtVector Transform(const ZtVector& colour) override;
  // Plain XYZ columns are mapped on raw values with the same arithmetic as
  // Transform; other colours take the general path.
  ZtMatrix TransformMatrix(const ZtMatrix& colours, ZtProgress* progress) override;

 private:
  void MapXYZ(double* xyz) const;

  ZtChannelScale mScale;      // neutral source black to neutral destination black
  ZtBlackShift mToNeutral;    // source black onto the neutral source black
  ZtBlackShift mFromNeutral;  // neutral destination black onto the destination black
};

#endif
