#ifndef ZTMODELS_ZTPAPERXYZTRAFO_H
#define ZTMODELS_ZTPAPERXYZTRAFO_H

#include "ZtModels/ZtXYZTrafoBase.h"

// Paper-white rendering: neutral and light colours follow the per-channel
// linear map from neutral black to neutral black and white to white, while
// dark saturated colours keep their source XYZ.
class ZtPaperXYZTrafo : public ZtXYZTrafoBase {
  ZT_DECLARE_CAST(ZtPaperXYZTrafo, ZtXYZTrafoBase)

 public:
  ZtPaperXYZTrafo() : ZtXYZTrafoBase(0) {}
  ZtVector Transform(const ZtVector& colour) override;
};

#endif
