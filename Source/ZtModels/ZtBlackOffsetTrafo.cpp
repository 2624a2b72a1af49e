/*
 * Maps XYZ colours with one 3 x 3 matrix that acts on differences from black. Setup measures the
 * stored primaries from the source and from the destination black, scales each set to its white,
 * and multiplies the destination matrix by the inverse of the source one. Transform builds the
 * matrix on demand, then subtracts one black and adds the other.
 */
#include "ZtModels/ZtBlackOffsetTrafo.h"

#include "ZtColor/ZtColorType.h"

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColors.h"
#include "ZtModels/ZtRGBXYZTrafo.h"

namespace {

ZtVector Minus(const ZtVector& a, const ZtVector& b) {
  ZtVector d = a;
  d -= b;
  d.SetType(ZtSpace::XYZ);
  return d;
}

// The three primaries as the columns of a matrix.
ZtMatrix Columns(const ZtVector& red, const ZtVector& green, const ZtVector& blue) {
  ZtMatrix m(3, 3);
  m.SetColVector(0, red);
  m.SetColVector(1, green);
  m.SetColVector(2, blue);
  return m;
}

}  // namespace

ZtBlackOffsetTrafo::ZtBlackOffsetTrafo()
    : ZtXYZTrafoBase(0),
      mRed(ZtColorConversion(ZtSpace::XYZ, RedRGB())),
      mGreen(ZtColorConversion(ZtSpace::XYZ, GreenRGB())),
      mBlue(ZtColorConversion(ZtSpace::XYZ, BlueRGB())) {}

void ZtBlackOffsetTrafo::SetColorants(const ZtVector& red, const ZtVector& green, const ZtVector& blue) {
  mRed = ZtColorConversion(ZtSpace::XYZ, red);
  mGreen = ZtColorConversion(ZtSpace::XYZ, green);
  mBlue = ZtColorConversion(ZtSpace::XYZ, blue);
  SetDirty(true);
}

void ZtBlackOffsetTrafo::Setup() {
  // Emptied before anything that can throw, because Transform takes a width of 0 as the sign to
  // run Setup again.
  mMatrix = ZtMatrix();
  const ZtVector& sb = GetSrcBlack();
  const ZtVector& db = GetDstBlack();
  ZtVector sr = Minus(mRed, sb), sg = Minus(mGreen, sb), sbl = Minus(mBlue, sb);
  ZtVector dr = Minus(mRed, db), dg = Minus(mGreen, db), dbl = Minus(mBlue, db);
  ZtXYZTrafoBase::Setup();
  Scale2White(sr, sg, sbl, Minus(GetSrcWhite(), sb));
  Scale2White(dr, dg, dbl, Minus(GetDstWhite(), db));
  mMatrix = Columns(dr, dg, dbl) * !Columns(sr, sg, sbl);
}

ZtVector ZtBlackOffsetTrafo::Transform(const ZtVector& colour) {
  ZtVector c = ZtToXYZ(colour);
  if (mMatrix.Width() == 0 || IsDirty()) Setup();
  // A colour equal to the source black becomes the zero vector here, which the matrix leaves at
  // zero, so the result is the destination black.
  c -= GetSrcBlack();
  c = mMatrix * c;
  c += GetDstBlack();
  c.SetType(ZtSpace::XYZ);
  return c;
}
