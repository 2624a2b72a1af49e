#ifndef ZTMODELS_ZTXYZLINEARBLACKWHITETRAFO_H
#define ZTMODELS_ZTXYZLINEARBLACKWHITETRAFO_H

#include "ZtModels/ZtXYZTrafoBase.h"

// Plain per-channel linear interpolation of XYZ between the black and white
// points, without a black shift. A channel whose source white lies within
// 1e-8 of its black maps every colour to the mean of the destination black
// and white.
class ZtXYZLinearBlackWhiteTrafo : public ZtXYZTrafoBase {
  ZT_DECLARE_CAST(ZtXYZLinearBlackWhiteTrafo, ZtXYZTrafoBase)

 public:
  explicit ZtXYZLinearBlackWhiteTrafo(long options = 0) : ZtXYZTrafoBase(options) {}
  ZtVector Transform(const ZtVector& colour) override;
};

// From the black of version 4 ICC perceptual tables (the reference black
// ICC4PerceptualBlackPointXYZ) to zero, D50 white kept.
class ZtICC4ToZeroPerceptualBlackPointTrafo : public ZtXYZLinearBlackWhiteTrafo {
  ZT_DECLARE_CAST(ZtICC4ToZeroPerceptualBlackPointTrafo, ZtXYZLinearBlackWhiteTrafo)

 public:
  ZtICC4ToZeroPerceptualBlackPointTrafo();
};

// From zero to the version 4 ICC perceptual reference black, D50 white kept.
class ZtZeroToICC4PerceptualBlackPointTrafo : public ZtXYZLinearBlackWhiteTrafo {
  ZT_DECLARE_CAST(ZtZeroToICC4PerceptualBlackPointTrafo, ZtXYZLinearBlackWhiteTrafo)

 public:
  ZtZeroToICC4PerceptualBlackPointTrafo();
};

#endif
