#ifndef ZTTOOLS_ZTPROGRESS_H
#define ZTTOOLS_ZTPROGRESS_H

#include "ZtCore/ZtObject.h"

// The progress callback of long computations. The worker calls DoProgress with
// the fraction of the work done (0 to 1); a listener that wants the work to
// stop throws a ZtError from it, which then reaches whoever drives the work.
// The caller of DoProgress does not own the object.
class ZtProgress : public ZtObject {
  ZT_DECLARE_CAST(ZtProgress, ZtObject)

 public:
  ZtProgress() = default;
  ~ZtProgress() override;

  virtual void DoProgress(double fraction) = 0;
};

#endif
