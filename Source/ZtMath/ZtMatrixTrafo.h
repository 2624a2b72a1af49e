#ifndef ZTMATH_ZTMATRIXTRAFO_H
#define ZTMATH_ZTMATRIXTRAFO_H

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"

// Multiplies by a matrix: columns in, rows out, the matrix's colour type out.
// A matrix without columns makes it the identity.
class ZtMatrixTrafo : public ZtTrafo {
 public:
  explicit ZtMatrixTrafo(const ZtMatrix& m);
  ~ZtMatrixTrafo() override;

  int GetSrcDim() const override { return mMatrix.Width(); }
  int GetDstDim(int) const override { return mMatrix.Height(); }
  unsigned long GetSrcType() const override { return 0; }
  unsigned long GetDstType(unsigned long) const override { return mMatrix.GetType(); }
  ZtVector Transform(const ZtVector& v) override;

  virtual ZtMatrix GetMatrix() const { return mMatrix; }
  virtual void SetMatrix(const ZtMatrix& m) { mMatrix = m; }

 private:
  ZtMatrix mMatrix;
};

// Scales each component by its factor; components without a factor stay.
class ZtFactorTrafo : public ZtTrafo {
 public:
  explicit ZtFactorTrafo(const ZtVector& factors);
  ~ZtFactorTrafo() override;

  ZtVector Transform(const ZtVector& v) override;

  virtual ZtVector GetFactors() const { return mFactors; }
  virtual void SetFactors(const ZtVector& factors) { mFactors = factors; }

 private:
  ZtVector mFactors;
};

// Gives its input a fixed dimension (overlapping components kept, new ones 0)
// and colour type. Channel-wise.
class ZtSetDimTypeTrafo : public ZtTrafo {
 public:
  ZtSetDimTypeTrafo(unsigned long dim, unsigned long type);
  ~ZtSetDimTypeTrafo() override;

  int GetDstDim(int) const override { return mDim; }
  unsigned long GetDstType(unsigned long) const override { return mType; }
  ZtVector Transform(const ZtVector& v) override;
  void InitProperties() override;

  void SetDstDim(unsigned long dim) { mDim = static_cast<int>(dim); }
  void SetDstType(unsigned long type) { mType = type; }

 private:
  int mDim;
  unsigned long mType;
};

#endif
