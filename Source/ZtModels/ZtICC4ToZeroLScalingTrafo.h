#ifndef ZTMODELS_ZTICC4TOZEROLSCALINGTRAFO_H
#define ZTMODELS_ZTICC4TOZEROLSCALINGTRAFO_H

#include "ZtColor/ZtColorTypeTrafo.h"

// Lab to Lab: L* stretched from the L* of the version 4 ICC perceptual
// reference black (800 / 255) to 0, 100 kept; a* and b* unchanged; values
// outside 0..100 extrapolated along the same line.
class ZtICC4ToZeroLScalingTrafo : public ZtColorTypeTrafo {
  ZT_DECLARE_CAST(ZtICC4ToZeroLScalingTrafo, ZtColorTypeTrafo)

 public:
  // The L* of the version 4 perceptual reference black.
  static constexpr double kICC4BlackL = 800.0 / 255.0;

  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long srcType) const override;
  // Any colour that ZtColorConversion turns into Lab.
  ZtVector Transform(const ZtVector& colour) override;
};

// The reverse: L* 0 compressed to the reference black's L*, 100 kept.
class ZtZeroToICC4LScalingTrafo : public ZtICC4ToZeroLScalingTrafo {
  ZT_DECLARE_CAST(ZtZeroToICC4LScalingTrafo, ZtICC4ToZeroLScalingTrafo)

 public:
  ZtVector Transform(const ZtVector& colour) override;
};

#endif
