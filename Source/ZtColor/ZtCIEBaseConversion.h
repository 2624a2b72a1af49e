#ifndef ZTCOLOR_ZTCIEBASECONVERSION_H
#define ZTCOLOR_ZTCIEBASECONVERSION_H

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// Conversions of one colour between XYZ and the CIE spaces made from it.
// Each returns a new vector typed with its result and leaves its arguments
// alone. Whites are XYZ vectors with positive components; a zero component
// gives infinite values (no checks, as callers pass real whites). Inputs and
// whites need three channels ("ZtIndexError" otherwise).
class ZtCIEBaseConversion {
 public:
  static ZtVector XYZ2Lab(const ZtVector& c, const ZtVector& white);
  static ZtVector Lab2XYZ(const ZtVector& c, const ZtVector& white);
  static ZtVector XYZ2Luv(const ZtVector& c, const ZtVector& white);
  static ZtVector Luv2XYZ(const ZtVector& c, const ZtVector& white);
  static ZtVector XYZ2Yxy(const ZtVector& c);
  static ZtVector Yxy2XYZ(const ZtVector& c);
  static ZtVector XYZ2Yuv(const ZtVector& c);
  static ZtVector Yuv2XYZ(const ZtVector& c);

  // Cartesian to polar: lightness copied, chroma and hue in degrees [0, 360).
  static ZtVector Lab2LCh(const ZtVector& c);
  static ZtVector Luv2LChuv(const ZtVector& c);
  static ZtVector Jab2JCh(const ZtVector& c);
  static ZtVector Lcs2LcsH(const ZtVector& c);
  static ZtVector LCh2Lab(const ZtVector& c);
  static ZtVector LChuv2Luv(const ZtVector& c);
  static ZtVector JCh2Jab(const ZtVector& c);
  static ZtVector LcsH2Lcs(const ZtVector& c);

  static ZtVector XYZ2XYZNorm(const ZtVector& c, const ZtVector& white);
  static ZtVector XYZNorm2XYZ(const ZtVector& c, const ZtVector& white);
  // Adaptation by XYZ scaling; the result keeps the input's type.
  static ZtVector XYZ2XYZ(const ZtVector& c, const ZtVector& srcWhite, const ZtVector& dstWhite);
  // Cyan, magenta, yellow and black densities; a zero white component throws
  // "ZtDivZero".
  static ZtVector XYZ2DensityCMYK(const ZtVector& c, const ZtVector& white);

  static double Y2L(double Y);
  static double L2Y(double L);
  // The CIE lightness function f and its inverse.
  static double CIENorm(double t);
  static double CIENormInv(double f);
};

// Cone-space matrices (XYZ as a column vector to cone responses) and their
// inverses, each built once per process; never modify them.
const ZtMatrix& XYZ2Bradford();
const ZtMatrix& Bradford2XYZ();
const ZtMatrix& XYZ2vonKries();
const ZtMatrix& vonKries2XYZ();
const ZtMatrix& XYZ2LMS();
const ZtMatrix& LMS2XYZ();
const ZtMatrix& XYZ2CAT02();
const ZtMatrix& CAT022XYZ();
const ZtMatrix& XYZ2ZtAdaptation();
const ZtMatrix& ZtAdaptation2XYZ();

#endif
