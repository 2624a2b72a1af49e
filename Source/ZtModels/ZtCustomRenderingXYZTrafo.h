#ifndef ZTMODELS_ZTCUSTOMRENDERINGXYZTRAFO_H
#define ZTMODELS_ZTCUSTOMRENDERINGXYZTRAFO_H

#include "ZtModels/ZtWhiteXYZTrafo.h"

// The user-defined renderings 21 to 25: a plain XYZ scaling from the source
// white to a target white that the global settings define under
// "CustomIntent<n>" (n = code - 21): with "/mode" 0 the point at "/factor"
// (default 0.5) between source and destination white, with mode 1 the source
// white times "/factor" (default 1.0). The settings are read again at every
// colour, so a change takes effect at the next one; the blacks play no part.
class ZtCustomRenderingXYZTrafo : public ZtXYZTrafoBase {
  ZT_DECLARE_CAST(ZtCustomRenderingXYZTrafo, ZtXYZTrafoBase)

 public:
  ZtCustomRenderingXYZTrafo(long options, int code);
  ~ZtCustomRenderingXYZTrafo() override;

  // Reads the settings and sets the inner adaptation up; it leaves the
  // rendering dirty. A mode other than 0 or 1 throws "ZtArgErr".
  void Setup() override;
  ZtVector Transform(const ZtVector& colour) override;

  // -1 until the first Setup, then the mode read.
  int GetMode() const { return mMode; }
  int GetCode() const { return mCode; }

 private:
  int mMode = -1;
  int mCode;
  ZtWhiteXYZTrafo mAdaptation;
};

#endif
