#ifndef ZTICC_ZTICCLUTTRAFO_H
#define ZTICC_ZTICCLUTTRAFO_H

#include <cstdint>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtCurves/ZtLutTrafo.h"
#include "ZtCurves/ZtVectorLinearization.h"
#include "ZtMath/ZtMatrix.h"

class ZtICCLutTag;
class ZtICCTag;

// The transforms over the stages of a lut8 or lut16 tag, on normalised values
// 0..1: the input tables, the matrix, the CLUT and the output tables. They
// undo the gray inversion and the lut16 Lab scaling the tag's writers apply,
// so that a lut16 filled from a transform reads back as that transform. A
// lut8 reads Lab as the ICC encodes it in 8 bits: L* / 100 and a* + 128 of
// 255, so its a* and b* input tables are read at 256/255 of the normalised
// value (and its a* and b* output tables are scaled by 256/257).

// One curve per channel from the tag's input or output tables.
class ZtICCLutLinTrafo : public ZtVectorLinearization {
  ZT_DECLARE_CAST(ZtICCLutLinTrafo, ZtVectorLinearization)

 public:
  ZtICCLutLinTrafo() = default;

  // A copy of v when every curve is the identity.
  ZtVector Transform(const ZtVector& v) override;
  // The identity flag (the tolerance is not used).
  bool isUnit(double tolerance) const override;
  // Reads the tables into the curves, applies the colour type's rule, then
  // OptimizeLinearization. "ZtPtrInvalid" for a tag without data,
  // "ZtInvalidICCTag" for a block its counts do not fit.
  virtual void SetTag(ZtICCLutTag& tag, unsigned long colourType) = 0;
  // Identity curves (within half a 16-bit step) become plain identities; the
  // flag is set when all are.
  virtual void OptimizeLinearization();

 protected:
  // The input (output) tables as curves, one per channel.
  void ReadInTables(ZtICCLutTag& tag);
  void ReadOutTables(ZtICCLutTag& tag);
  // Curve c becomes x -> curve(h(x)) or x -> h(curve(x)), h the straight
  // line through (0, h0) and (1, h1). In front, the result is sampled as
  // ZtCurveLinearization::ApplyLinearization does with that sample count.
  void ComposeInFront(int channel, double h0, double h1, int samples = 0);
  void ComposeBehind(int channel, double h0, double h1);

 private:
  bool mUnit = false;
};

class ZtICCLut8InputTrafo : public ZtICCLutLinTrafo {
  ZT_DECLARE_CAST(ZtICCLut8InputTrafo, ZtICCLutLinTrafo)

 public:
  void SetTag(ZtICCLutTag& tag, unsigned long colourType) override;
};

class ZtICCLut16InputTrafo : public ZtICCLutLinTrafo {
  ZT_DECLARE_CAST(ZtICCLut16InputTrafo, ZtICCLutLinTrafo)

 public:
  void SetTag(ZtICCLutTag& tag, unsigned long colourType) override;
};

class ZtICCLut8OutputTrafo : public ZtICCLutLinTrafo {
  ZT_DECLARE_CAST(ZtICCLut8OutputTrafo, ZtICCLutLinTrafo)

 public:
  void SetTag(ZtICCLutTag& tag, unsigned long colourType) override;
};

class ZtICCLut16OutputTrafo : public ZtICCLutLinTrafo {
  ZT_DECLARE_CAST(ZtICCLut16OutputTrafo, ZtICCLutLinTrafo)

 public:
  void SetTag(ZtICCLutTag& tag, unsigned long colourType) override;
};

// The CLUT: holds a counted reference to its tag and reads the nodes from
// the tag's current data on every evaluation. Before SetTag every
// evaluation raises "ZtPtrInvalid".
class ZtICCLutLutTrafo : public ZtLutTrafo {
  ZT_DECLARE_CAST(ZtICCLutLutTrafo, ZtLutTrafo)

 public:
  // Interpolation method 2 until the factory sets the one asked for.
  ZtICCLutLutTrafo() : ZtLutTrafo(2) {}
  ~ZtICCLutLutTrafo() override;

  // Releases the tag held before and takes a reference to this one.
  virtual void SetTag(ZtICCLutTag& tag);
  ZtICCLutTag* GetTag() const { return mTag; }

  // The tag's grid points, the same for every input; "ZtInvalidICCTag"
  // for a block its counts do not fit.
  int GetGridSize(int input) const override;
  // The node's stored values / 255 or / 65535; "ZtIndexError" outside the
  // grid.
  ZtVector GetLutVector(int64_t node) const override;
  // Property 1 = "1" when CalcChannelWiseProperty(inputs).
  void InitProperties() override;

  // True when the grid has 2 points along each of the count inputs and
  // every corner of the unit cube maps onto itself.
  bool CalcChannelWiseProperty(int count);

 private:
  ZtSmartPtr<ZtICCLutTag> mTag;
};

class ZtICCLut8LutTrafo : public ZtICCLutLutTrafo {
  ZT_DECLARE_CAST(ZtICCLut8LutTrafo, ZtICCLutLutTrafo)
};

class ZtICCLut16LutTrafo : public ZtICCLutLutTrafo {
  ZT_DECLARE_CAST(ZtICCLut16LutTrafo, ZtICCLutLutTrafo)
};

// The tag's 3 x 3 matrix (the unit matrix until SetTag).
class ZtICCLutMatrixTrafo : public ZtTrafo {
  ZT_DECLARE_CAST(ZtICCLutMatrixTrafo, ZtTrafo)

 public:
  ZtICCLutMatrixTrafo();

  // matrix x v.
  ZtVector Transform(const ZtVector& v) override;
  // Property 1 = "1" when the matrix is diagonal within 1e-8.
  void InitProperties() override;
  // "ZtPtrInvalid" for a tag without data.
  virtual void SetTag(ZtICCLutTag& tag) = 0;
  // The unit matrix within 1e-8.
  virtual bool isUnit() const;

  const ZtMatrix& GetMatrix() const { return mMatrix; }

 protected:
  void ReadMatrix(ZtICCLutTag& tag);

 private:
  ZtMatrix mMatrix;
};

class ZtICCLut8MatrixTrafo : public ZtICCLutMatrixTrafo {
  ZT_DECLARE_CAST(ZtICCLut8MatrixTrafo, ZtICCLutMatrixTrafo)

 public:
  void SetTag(ZtICCLutTag& tag) override;
};

class ZtICCLut16MatrixTrafo : public ZtICCLutMatrixTrafo {
  ZT_DECLARE_CAST(ZtICCLut16MatrixTrafo, ZtICCLutMatrixTrafo)

 public:
  void SetTag(ZtICCLutTag& tag) override;
};

// Per-channel curves from a list of 'curv' and 'para' tags.
class ZtICCLinTrafo : public ZtVectorLinearization {
  ZT_DECLARE_CAST(ZtICCLinTrafo, ZtVectorLinearization)

 public:
  ZtICCLinTrafo() = default;

  // Curve k from tag k (not owned). "ZtMissingICCTag" for an entry that is
  // neither, null included; the curves set before it stay.
  virtual void SetTags(ZtArray<ZtICCTag*> tags);
};

#endif
