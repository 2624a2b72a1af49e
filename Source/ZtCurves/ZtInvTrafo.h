#ifndef ZTCURVES_ZTINVTRAFO_H
#define ZTCURVES_ZTINVTRAFO_H

#include "ZtMath/ZtTrafo.h"

// The inverse of the reference transform found by search: for a target it
// returns a point whose image comes closest to it (pattern search with
// interpolation from the start point). Dimensions and colour types are the
// reference transform's, exchanged. Answers to "ZtInvTrafo" and "ZtTrafo",
// not to "ZtRefTrafo".
class ZtInvTrafo : public ZtRefTrafo {
  ZT_DECLARE_CAST(ZtInvTrafo, ZtTrafo)

 public:
  ZtInvTrafo() = default;
  ~ZtInvTrafo() override;

  int GetSrcDim() const override;
  int GetDstDim(int) const override;
  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long) const override;
  // Without a reference transform: ZtPtrInvalid.
  ZtVector Transform(const ZtVector& target) override;
  void Load(ZtDataBase& db) override { ZtTrafo::Load(db); }
  void Save(ZtDataBase& db) override { ZtTrafo::Save(db); }

  // The zero vector of the destination dimension and type.
  virtual ZtVector GetStartPt(const ZtVector& target) const;
};

#endif
