#ifndef ZTTOOLS_ZTEVALUATETRAFO_H
#define ZTTOOLS_ZTEVALUATETRAFO_H

#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

class ZtEvaluateString;

// A transform whose mapping is a formula program: channel i of the input is
// the variable "x" followed by the character '0' + i (x0 to x9; further
// channels get names the formula cannot write and pass through), value i of
// the reference data is "y" + the same character; the program runs, and the
// channel variables, read back, are the output (same dimension and type as
// the input). Variables persist between calls: what the formula assigns
// carries into the next one. Formula errors pass to the caller unchanged.
class ZtEvaluateTrafo : public ZtTrafo {
  ZT_DECLARE_CAST(ZtEvaluateTrafo, ZtTrafo)

 public:
  explicit ZtEvaluateTrafo(const ZtString& formula);
  ~ZtEvaluateTrafo() override;
  ZtEvaluateTrafo(const ZtEvaluateTrafo&) = delete;
  ZtEvaluateTrafo& operator=(const ZtEvaluateTrafo&) = delete;

  void SetFunc(const ZtString& formula) { mFormula = formula; }
  ZtString GetFunc() const { return mFormula; }
  void SetRefData(const ZtVector& values) { mRefData = values; }

  ZtVector Transform(const ZtVector& v) override;
  // Every column through Transform (a repeated column too); progress at
  // most every 200 ms.
  ZtMatrix TransformMatrix(const ZtMatrix& m, ZtProgress* progress) override;

  virtual void SetValue(const ZtString& name, double value);
  // 0 without an evaluator; 21 "Undefined: <name>" for an unset variable.
  virtual double GetValue(const ZtString& name) const;
  // Whether the formula uses the variable (a whole word outside comments).
  virtual bool FindValue(const ZtString& name) const;

 private:
  const ZtString& ChannelName(char prefix, int i);

  ZtString mFormula;
  ZtEvaluateString* mEvaluator;
  ZtVector mRefData;
  std::vector<ZtString> mChannelNames;
  std::vector<ZtString> mRefNames;
};

// The same with declared dimensions and colour types, which it reports to
// a transform chain; Transform still keeps the input's dimension and type.
class ZtEvaluateTypeTrafo : public ZtEvaluateTrafo {
 public:
  ZtEvaluateTypeTrafo(const ZtString& formula, int srcDim, int dstDim, unsigned long srcType,
                      unsigned long dstType)
      : ZtEvaluateTrafo(formula), mSrcDim(srcDim), mDstDim(dstDim), mSrcType(srcType), mDstType(dstType) {}

  int GetSrcDim() const override { return mSrcDim; }
  int GetDstDim(int) const override { return mDstDim; }
  unsigned long GetSrcType() const override { return mSrcType; }
  unsigned long GetDstType(unsigned long) const override { return mDstType; }

 private:
  int mSrcDim;
  int mDstDim;
  unsigned long mSrcType;
  unsigned long mDstType;
};

#endif
