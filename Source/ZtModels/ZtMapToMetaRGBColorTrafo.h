#ifndef ZTMODELS_ZTMAPTOMETARGBCOLORTRAFO_H
#define ZTMODELS_ZTMAPTOMETARGBCOLORTRAFO_H

#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// Clips a colour into a fixed wide RGB space with the D50 white: XYZ to that
// RGB, each channel limited to 0..1, and back to XYZ.
class ZtMapToMetaRGBColorTrafo : public ZtColorTypeTrafo {
  ZT_DECLARE_CAST(ZtMapToMetaRGBColorTrafo, ZtColorTypeTrafo)

 public:
  ZtMapToMetaRGBColorTrafo();

  // Sets both matrices.
  void Init();
  // Columns: the meta RGB primaries in XYZ (Y = 100 scale).
  const ZtMatrix& GetRGB2XYZMatrix() const { return mRGB2XYZ; }
  const ZtMatrix& GetXYZ2RGBMatrix() const { return mXYZ2RGB; }

  // Any colour the library's colour conversion turns into XYZ; answers XYZ.
  ZtVector Transform(const ZtVector& colour) override;

 private:
  ZtMatrix mXYZ2RGB;
  ZtMatrix mRGB2XYZ;
};

#endif
