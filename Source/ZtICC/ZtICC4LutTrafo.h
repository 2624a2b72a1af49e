#ifndef ZTICC_ZTICC4LUTTRAFO_H
#define ZTICC_ZTICC4LUTTRAFO_H

#include <cstdint>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtLutTrafo.h"
#include "ZtICC/ZtICC4LutTag.h"
#include "ZtMath/ZtVector.h"

// The transforms over the elements of a version 4 lookup-table tag and the
// gray tone curve, on normalised values 0..1.

// The CLUT: holds a counted reference to its tag and reads the nodes from
// the tag's current data on every evaluation.
class ZtICC4LutLutTrafo : public ZtLutTrafo {
  ZT_DECLARE_CAST(ZtICC4LutLutTrafo, ZtLutTrafo)

 public:
  ZtICC4LutLutTrafo() : ZtLutTrafo(2) {}
  ~ZtICC4LutLutTrafo() override;

  int GetSrcDim() const override;
  int GetDstDim(int srcDim) const override;
  int GetGridSize(int input) const override;
  ZtVector GetLutVector(int64_t node) const override;
  // Releases the tag held before and takes a reference to this one.
  virtual void SetTag(ZtICC4LutTag& tag);

 private:
  ZtSmartPtr<ZtICC4LutTag> mTag;
};

// r = matrix x v + offset, each value clipped to 0..1. The numbers are
// copied from the tag.
class ZtICC4LutMatrixTrafo : public ZtTrafo {
  ZT_DECLARE_CAST(ZtICC4LutMatrixTrafo, ZtTrafo)

 public:
  ZtICC4LutMatrixTrafo();

  int GetSrcDim() const override { return 3; }
  int GetDstDim(int /*srcDim*/) const override { return 3; }
  ZtVector Transform(const ZtVector& v) override;
  void SetTag(ZtICC4LutTag& tag);

 private:
  double mMatrix[9];  // row by row
  double mOffset[3];
};

// Normalised a* and b* scaled between this system's Lab normalisation and
// the v4 table encoding: by 256/255 (true) or 256/257 (false). The two are
// not reciprocal: each side's tables are read as their writers scale them.
class ZtAdaptICC4LabNorm : public ZtColorTrafo {
  ZT_DECLARE_CAST(ZtAdaptICC4LabNorm, ZtColorTrafo)

 public:
  explicit ZtAdaptICC4LabNorm(bool toTable);

  ZtVector Transform(const ZtVector& v) override;
  double GetFactor() const { return mFactor; }

 private:
  double mFactor;
};

// Gray to the PCS (source 'GRAY') or the PCS to gray (any other source)
// through a gray tone curve. Gray runs opposite to the curve's input:
// normalised gray 0 meets curve input 1.
class ZtGrayTRCTrafo : public ZtTrafo {
  ZT_DECLARE_CAST(ZtGrayTRCTrafo, ZtTrafo)

 public:
  ZtGrayTRCTrafo();

  int GetSrcDim() const override;
  int GetDstDim(int srcDim) const override;
  unsigned long GetSrcType() const override { return mSrcType; }
  unsigned long GetDstType(unsigned long /*srcType*/) const override { return mDstType; }
  ZtVector Transform(const ZtVector& v) override;

  virtual void SetSrcType(unsigned long type) { mSrcType = type; }
  virtual void SetDstType(unsigned long type) { mDstType = type; }
  // The tone curve, for its owner to fill.
  virtual ZtColorLinearization* GetLin() { return &mLin; }

 private:
  unsigned long mSrcType = 0;
  unsigned long mDstType = 0;
  ZtColorLinearization mLin;
};

#endif
