#ifndef ZTCOLOR_ZTLCSCONVERSION_H
#define ZTCOLOR_ZTLCSCONVERSION_H

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// The system's own perceptual space Lcs for one white: full CAT02 adaptation,
// Hunt-Pointer-Estevez cone responses compressed by a logarithmic curve of
// strength gLCSNorm (read on every conversion), a lightness and two opponent
// coordinates compressed beyond a chroma of 100 and where both are negative.
class ZtLcsConversion {
 public:
  explicit ZtLcsConversion(const ZtVector& white);

  void Init();
  // Takes a new white; the stored white again changes nothing.
  void InitWhite(const ZtVector& white);
  const ZtVector& GetWhite() const { return mWhite; }

  double LinBase(double x) const;
  double LinBaseInv(double y) const;
  double Norm(double Y) const;
  double NormInv(double v) const;

  ZtVector XYZ2Lcs(const ZtVector& xyz) const;
  ZtVector Lcs2XYZ(const ZtVector& lcs) const;

 private:
  // 18 * LinBase(v / 100) for every channel.
  ZtVector Compress(const ZtVector& v) const;

  ZtVector mWhite;
  ZtVector mWhiteCone;
  ZtVector mWhiteOpponent;
  ZtMatrix mM1;
  ZtMatrix mM1Inv;
  ZtMatrix mM2;
  ZtMatrix mM2Inv;
  ZtMatrix mM3;
  ZtMatrix mM3Inv;
};

#endif
