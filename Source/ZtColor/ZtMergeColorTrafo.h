#ifndef ZTCOLOR_ZTMERGECOLORTRAFO_H
#define ZTCOLOR_ZTMERGECOLORTRAFO_H

#include <cstdint>

#include "ZtMath/ZtMergeTrafo.h"

// Blends the results of two transforms, (1 - f) first + f second with the
// merge factor f, optionally after converting both into a merge destination
// space (then also its output type).
class ZtMergeColorTrafo : public ZtMergeTrafo {
 public:
  // No transforms, factor 0.5, no destination space.
  ZtMergeColorTrafo();
  // adopt true takes over the caller's references, false adds references of
  // its own; dstSpace 0 blends in the transforms' own output type.
  ZtMergeColorTrafo(ZtTrafo* first, ZtTrafo* second, bool adopt, double factor, unsigned long dstSpace);
  ~ZtMergeColorTrafo() override;

  int GetDstDim(int srcDim) const override;
  unsigned long GetDstType(unsigned long srcType) const override;
  // Without a first transform the second's result (empty without either);
  // with only the first, its result.
  ZtVector Transform(const ZtVector& v) override;

  virtual void SetMergeDstSpace(unsigned long dstSpace) { mMergeDstSpace = dstSpace; }

 private:
  // The transform's result, in the merge destination space when one is set.
  ZtVector Result(ZtTrafo* trafo, const ZtVector& v) const;

  uint64_t mMergeDstSpace;
};

#endif
