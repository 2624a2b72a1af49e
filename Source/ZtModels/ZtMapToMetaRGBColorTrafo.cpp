/*
 * Limits colours to a fixed RGB gamut by a matrix to RGB, a clip of each channel and the inverse
 * matrix back to XYZ.
 */
#include "ZtModels/ZtMapToMetaRGBColorTrafo.h"

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"

ZtMapToMetaRGBColorTrafo::ZtMapToMetaRGBColorTrafo() {
  Init();
}

void ZtMapToMetaRGBColorTrafo::Init() {
  // A wide RGB whose rows add up to the D50 white.
  mRGB2XYZ = ZtMatrix(3, 3);
  // RGB 1, 1, 1 gives XYZ 96.42, 100, 82.49, the largest sum Transform can return.
  mRGB2XYZ.SetValues(3, 3,                 //
                     67.13, 17.46, 11.83,  //
                     30.33, 66.38, 3.29,   //
                     0.0, 4.07, 78.42);
  mXYZ2RGB = !mRGB2XYZ;
}

ZtVector ZtMapToMetaRGBColorTrafo::Transform(const ZtVector& colour) {
  const ZtVector xyz = ZtColorConversion(ZtSpace::XYZ, colour);
  ZtVector rgb = mXYZ2RGB * xyz;
  rgb.Limit(0.0, 1.0);
  ZtVector result = mRGB2XYZ * rgb;
  result.SetType(ZtSpace::XYZ);
  return result;
}
