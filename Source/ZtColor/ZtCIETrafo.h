#ifndef ZTCOLOR_ZTCIETRAFO_H
#define ZTCOLOR_ZTCIETRAFO_H

#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtColor/ZtLcsConversion.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// Converts colours between all CIE, spectral and appearance types, one step
// at a time through XYZ, with its own white base spectrum, reference white,
// observer, CIECAM02 viewing parameters and Lcs conversion. Starts under D50
// daylight and the 2 degree observer.
class ZtCIETrafo : public ZtColorTypeTrafo {
 public:
  ZtCIETrafo(unsigned long srcType, unsigned long dstType);

  unsigned long GetSrcType() const override { return mSrcType; }
  // The destination type, or srcType when it is 0.
  unsigned long GetDstType(unsigned long srcType) const override { return mDstType ? mDstType : srcType; }
  ZtVector Transform(const ZtVector& v) override;

  virtual void SetSrcType(unsigned long type) { mSrcType = type; }
  virtual void SetDstType(unsigned long type) { mDstType = type; }
  // v converted to dstType; a path the table cannot take (or one longer than
  // 100 steps) throws "ZtWrongDataType".
  virtual ZtVector Convert(unsigned long dstType, const ZtVector& v) const;
  // Every column converted with the virtual Convert; no columns throws
  // "ZtIndexError".
  virtual ZtMatrix ConvertMatrix(unsigned long dstType, const ZtMatrix& m) const;

  // A non-XYZ vector throws "ZtWrongDataType" and changes nothing.
  void SetRefXYZ(const ZtVector& xyz, bool alsoWhiteBase);
  // A non-emission vector throws "ZtWrongDataType"; Y > 0 scales it first.
  void SetWhiteBase(const ZtVector& emission, double Y);
  // The Lcs white stays as it was.
  void ScaleWhiteBaseY(double Y);
  // Anything but 3 x 36 throws "ZtArgErr"; the Lcs white stays as it was.
  void SetObserver(const ZtMatrix& observer);
  void SetCIECAM02Param(const ZtVector& params) { mCIECAM02Params = params; }

  ZtVector GetRefXYZ() const { return mRefXYZ; }
  ZtVector GetWhiteBase() const { return mWhiteBase; }
  ZtMatrix GetObserver() const { return mObserver; }
  ZtVector GetCIECAM02Param() const { return mCIECAM02Params; }

  // The member Lcs conversion; the white argument is not used.
  ZtVector XYZ2Lcs(const ZtVector& xyz, const ZtVector& white) const;
  ZtVector Lcs2XYZ(const ZtVector& lcs, const ZtVector& white) const;

 protected:
  // One step of the path from c's type towards dst.
  ZtVector NextStep(unsigned long dst, const ZtVector& c) const;

 private:
  ZtVector mWhiteBase;
  ZtVector mRefXYZ;
  ZtMatrix mObserver;
  unsigned long mSrcType;
  unsigned long mDstType;
  ZtVector mCIECAM02Params;
  ZtLcsConversion mLcs;
};

// type of the colour converted with the process-wide default transform (D50,
// 2 degree observer); a colour already of that type is copied.
ZtVector ZtCIEConversion(unsigned long type, const ZtVector& v);
ZtMatrix ZtCIEConversionMatrix(unsigned long type, const ZtMatrix& m);

#endif
