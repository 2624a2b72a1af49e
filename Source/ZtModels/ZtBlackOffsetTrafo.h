#ifndef ZTMODELS_ZTBLACKOFFSETTRAFO_H
#define ZTMODELS_ZTBLACKOFFSETTRAFO_H

#include "ZtMath/ZtMatrix.h"
#include "ZtModels/ZtXYZTrafoBase.h"

// A 3 x 3 matrix rendering that keeps a colour's shares of three primaries,
// measured from the black and scaled to the white on each side, while black
// and white move from source to destination: the source black lands on the
// destination black and the source white on the destination white.
class ZtBlackOffsetTrafo : public ZtXYZTrafoBase {
  ZT_DECLARE_CAST(ZtBlackOffsetTrafo, ZtXYZTrafoBase)

 public:
  // The primaries of pure RGB red, green and blue.
  ZtBlackOffsetTrafo();

  // Any colours that ZtColorConversion turns into XYZ.
  void SetColorants(const ZtVector& red, const ZtVector& green, const ZtVector& blue);

  // Primaries that do not span XYZ (two equal ones) throw
  // "ZtSingularMatrixErr"; the matrix stays empty, so the next Transform
  // tries again.
  void Setup() override;
  ZtVector Transform(const ZtVector& colour) override;

 private:
  ZtVector mRed;
  ZtVector mGreen;
  ZtVector mBlue;
  ZtMatrix mMatrix;
};

#endif
