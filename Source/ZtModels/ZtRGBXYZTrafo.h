#ifndef ZTMODELS_ZTRGBXYZTRAFO_H
#define ZTMODELS_ZTRGBXYZTRAFO_H

#include "ZtCore/ZtObject.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtXYZTrafoBase.h"

// The linear part of a display model: set up from the patches of full red,
// green, blue and black (device RGB columns and their XYZ columns, in the same
// order), it converts linear RGB (0..255) to XYZ and back.
class ZtRGBXYZTrafo : public ZtObject {
  ZT_DECLARE_CAST(ZtRGBXYZTrafo, ZtObject)

 public:
  // Takes the XYZ columns whose RGB columns are nearest to red, green, blue
  // and black; an empty RGB matrix or a too short XYZ one throws
  // "ZtIndexError" and leaves the mapping unchanged.
  virtual void Setup(const ZtMatrix& rgb, const ZtMatrix& xyz) = 0;
  virtual ZtVector RGB2XYZ(const ZtVector& rgb) const = 0;
  virtual ZtVector XYZ2RGB(const ZtVector& xyz) const = 0;
  // A new mapping of the same kind and state (reference count 1), so that a
  // copied display model does not share its mapping with the original.
  virtual ZtRGBXYZTrafo* Copy() const = 0;
};

// A 3 x 3 matrix of the primaries (less black) plus the black as an offset.
class ZtRGBXYZMatrixOffsetTrafo : public ZtRGBXYZTrafo {
  ZT_DECLARE_CAST(ZtRGBXYZMatrixOffsetTrafo, ZtRGBXYZTrafo)

 public:
  ZtRGBXYZMatrixOffsetTrafo();

  void Setup(const ZtMatrix& rgb, const ZtMatrix& xyz) override;
  ZtVector RGB2XYZ(const ZtVector& rgb) const override;
  ZtVector XYZ2RGB(const ZtVector& xyz) const override;
  ZtRGBXYZTrafo* Copy() const override;

  virtual ZtMatrix GetRGB2XYZMatrix() const { return mRGB2XYZ; }
  virtual ZtMatrix GetXYZ2RGBMatrix() const { return mXYZ2RGB; }

 protected:
  struct Patches {
    ZtVector red, green, blue, black;
  };
  // The four patches, all looked up before anything is stored.
  static Patches FindPatches(const ZtMatrix& rgb, const ZtMatrix& xyz);
  // Primaries less origin, rescaled to add up to white - origin, as the
  // columns of the RGB-to-XYZ matrix; both matrices are stored only when the
  // inverse exists.
  void SetMatrices(Patches p, const ZtVector& origin, const ZtVector& white);

  ZtMatrix mRGB2XYZ;
  ZtMatrix mXYZ2RGB;
  ZtVector mBlack;
  ZtVector mWhite;
};

// The matrix mapping with black-point compensation: the matrix runs between
// the white and the black scaled onto the white's grey axis, and the
// measured black is blended in near black, so device black gives exactly the
// measured black.
class ZtRGBXYZMatrixBPCTrafo : public ZtRGBXYZMatrixOffsetTrafo {
  ZT_DECLARE_CAST(ZtRGBXYZMatrixBPCTrafo, ZtRGBXYZMatrixOffsetTrafo)

 public:
  ZtRGBXYZMatrixBPCTrafo();

  void Setup(const ZtMatrix& rgb, const ZtMatrix& xyz) override;
  ZtVector RGB2XYZ(const ZtVector& rgb) const override;
  ZtVector XYZ2RGB(const ZtVector& xyz) const override;
  ZtRGBXYZTrafo* Copy() const override;

 private:
  ZtVector mScaledBlack;
  // The blending of the measured black near black, both ways, formed with
  // the blacks and the white.
  ZtBlackShift mToMeasuredBlack;
  ZtBlackShift mToScaledBlack;
};

// Rescales red, green and blue in place so that they add up to white, each
// keeping its chromaticity. Any colour types that ZtColorConversion turns into
// XYZ; each primary keeps its type. Primaries that do not span XYZ throw
// "ZtSingularMatrixErr".
void Scale2White(ZtVector& red, ZtVector& green, ZtVector& blue, const ZtVector& white);
// The same, component by component: the sum becomes white, the chromaticities
// change.
void Normalize2White(ZtVector& red, ZtVector& green, ZtVector& blue, const ZtVector& white);

#endif
