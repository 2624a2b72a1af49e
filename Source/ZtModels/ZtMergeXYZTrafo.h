#ifndef ZTMODELS_ZTMERGEXYZTRAFO_H
#define ZTMODELS_ZTMERGEXYZTRAFO_H

#include "ZtCore/ZtTemplates.h"
#include "ZtModels/ZtXYZTrafoBase.h"

// A rendering between two others: (1 - weight) of the first's result plus
// weight of the second's. Points set on it go to both; either may be null.
class ZtMergeXYZTrafo : public ZtXYZTrafoBase {
  ZT_DECLARE_CAST(ZtMergeXYZTrafo, ZtXYZTrafoBase)

 public:
  // Holds a reference on each non-null rendering: with adopt the caller's,
  // else a new one.
  ZtMergeXYZTrafo(ZtXYZTrafoBase* first, ZtXYZTrafoBase* second, bool adopt, double weight);
  // Releases the second, then the first. A rendering already destroyed
  // through another reference is logged ("ZtPtrInvalid"), never thrown.
  ~ZtMergeXYZTrafo() override;

  void SetSrcBlack(const ZtVector& black) override;
  void SetSrcWhite(const ZtVector& white) override;
  void SetDstBlack(const ZtVector& black) override;
  void SetDstWhite(const ZtVector& white) override;
  // Both null: the input unconverted.
  ZtVector Transform(const ZtVector& colour) override;

 private:
  ZtSmartPtr<ZtXYZTrafoBase> mFirst;
  ZtSmartPtr<ZtXYZTrafoBase> mSecond;
  double mWeight;
};

#endif
