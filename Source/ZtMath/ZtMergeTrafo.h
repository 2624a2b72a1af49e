#ifndef ZTMATH_ZTMERGETRAFO_H
#define ZTMATH_ZTMERGETRAFO_H

#include "ZtMath/ZtTrafo.h"

// The base of transforms built from two transforms and a merge factor. By
// itself it is the first transform when set, else the second, else the
// identity; derived classes blend the two by CalcMergeFactor.
class ZtMergeTrafo : public ZtTrafo {
 public:
  ZtMergeTrafo(ZtTrafo* first, ZtTrafo* second, bool adopt, double factor);
  ~ZtMergeTrafo() override;

  int GetSrcDim() const override;
  int GetDstDim(int srcDim) const override;
  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long srcType) const override;
  ZtVector Transform(const ZtVector& v) override;

  virtual void SetTrafo1(ZtTrafo* trafo, bool adopt);
  virtual void SetTrafo2(ZtTrafo* trafo, bool adopt);
  virtual ZtTrafo* GetTrafo1() const { return static_cast<ZtTrafo*>(mTrafo1); }
  virtual ZtTrafo* GetTrafo2() const { return static_cast<ZtTrafo*>(mTrafo2); }
  virtual void SetFactor(double factor) { mFactor = factor; }
  virtual double GetFactor() { return mFactor; }
  // The merge factor for input v; the base answers the stored factor.
  virtual double CalcMergeFactor(const ZtVector& v);

 private:
  // The transform that answers for this one: the first, else the second.
  ZtTrafo* Acting() const;

  ZtSmartPtr<ZtTrafo> mTrafo1;
  ZtSmartPtr<ZtTrafo> mTrafo2;
  double mFactor;
};

#endif
