#ifndef ZTMATH_ZTSRC2PARAMTRAFO_H
#define ZTMATH_ZTSRC2PARAMTRAFO_H

#include <cstdint>

#include "ZtCore/ZtArray.h"
#include "ZtMath/Zt1DFunctionSet.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"

// The expansion of a source vector into the parameters (basis terms) of a
// least-squares fit. The range of the samples (SetSrcData) normalises the
// source to [0, 1] for the kinds that normalise.
class ZtSrc2ParamTrafo : public ZtTrafo {
 public:
  int GetSrcDim() const override { return mSrcDim; }
  int GetDstDim(int) const override { return mParamCount; }
  unsigned long GetSrcType() const override { return TypeCode(mSrcType); }
  unsigned long GetDstType(unsigned long) const override { return TypeCode(mParamType); }
  ZtVector Transform(const ZtVector& v) override = 0;
  // Takes the range, dimension and type of the samples (one per column) and
  // the parameter count of column 0. Unchanged when it throws.
  virtual void SetSrcData(const ZtMatrix& samples);
  // The parameters of Transform written into params, without a vector, by
  // the expansions that can (their count; the same errors as Transform); -1
  // from those that cannot, or when more than room parameters would follow.
  virtual int ExpandInto(const ZtVector& /*v*/, double* /*params*/, int /*room*/) const { return -1; }

 protected:
  // (v - minimum) / (maximum - minimum); a range of one value is ZtArgErr.
  ZtVector Normalize(const ZtVector& v) const;
  void CheckRange() const;
  // A colour-type code kept in 32 bits, read back without sign extension.
  static unsigned long TypeCode(int32_t code) { return static_cast<uint32_t>(code); }

  double mMax = 1.0;
  double mMin = 0.0;
  int32_t mSampleCount = 0;
  int32_t mParamCount = 0;
  int32_t mSrcDim = 0;
  int32_t mParamType = 0;
  int32_t mSrcType = 0;
};

// The source vector itself (no constant term, no normalisation).
class ZtLinearSrc2ParamTrafo : public ZtSrc2ParamTrafo {
 public:
  ZtVector Transform(const ZtVector& v) override;
};

// The constant, per component y, y|y| and y^3, then pair and triple products,
// as the order (0 to 3) allows. At most 100 terms.
class ZtDefaultSrc2ParamTrafo : public ZtSrc2ParamTrafo {
 public:
  explicit ZtDefaultSrc2ParamTrafo(int order) : mOrder(order) {}
  ZtVector Transform(const ZtVector& v) override;

 private:
  int32_t mOrder;
};

// All monomials up to the order; the degree mask switches degrees off
// (element 0 the constant; degrees beyond the mask stay on).
class ZtPolynomSrc2ParamTrafo : public ZtSrc2ParamTrafo {
 public:
  explicit ZtPolynomSrc2ParamTrafo(int order) : mOrder(order) {}
  ZtPolynomSrc2ParamTrafo(int order, bool normalise, const ZtArray<bool>& degreeMask)
      : mOrder(order), mNormalise(normalise), mDegreeMask(degreeMask) {}
  ZtVector Transform(const ZtVector& v) override;

 protected:
  bool DegreeEnabled(int degree) const;

  int32_t mOrder;
  bool mNormalise = true;
  ZtArray<bool> mDegreeMask;
};

// The constant, then cos and sin of the sum of every monomial's components.
class ZtCosinusSrc2ParamTrafo : public ZtSrc2ParamTrafo {
 public:
  explicit ZtCosinusSrc2ParamTrafo(int order) : mOrder(order) {}
  ZtVector Transform(const ZtVector& v) override;

 private:
  int32_t mOrder;
};

// Products of one-dimensional functions of the components, one function
// index per component, each index up to the order (with limitTotal: their sum).
class Zt1DFunctionsSrc2ParamTrafo : public ZtSrc2ParamTrafo {
 public:
  Zt1DFunctionsSrc2ParamTrafo(Zt1DFunctionSet* set, bool adopt, int order, bool limitTotal);
  ~Zt1DFunctionsSrc2ParamTrafo() override;

  ZtVector Transform(const ZtVector& v) override;
  void SetFunctions(Zt1DFunctionSet* set, bool adopt);
  void SetOrder(int order, bool limitTotal);
  int GetFunctionCount();
  void CalcOrderIndices();
  // The next exponent tuple, last component fastest; false after the last.
  bool NextOrderIndex(ZtArray<int>& tuple, int order, bool limitTotal);

 private:
  ZtSmartPtr<Zt1DFunctionSet> mFunctions;
  int32_t mOrder;
  bool mLimitTotal;
  ZtArray<int> mExponents;
  // The source dimension the exponent table was computed for.
  int32_t mTableDim = -1;
};

// Sets tuple to length zeros (keeping the existing prefix's storage).
void InitMinSqrIndex(ZtArray<int>& tuple, int length);
// The next non-decreasing tuple with values up to max; false (tuple
// unchanged) after the last.
bool NextMinSqrIndex(ZtArray<int>& tuple, int max);

#endif
