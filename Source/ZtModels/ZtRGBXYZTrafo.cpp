/*
 * Builds the linear RGB-to-XYZ mapping of a display and its inverse, and rescales primaries to a
 * wanted white. Setup looks up four measured patches, derives the white from them, and has
 * SetMatrices turn the primaries into a matrix running from an origin to that white. The offset
 * mapping takes the measured black as origin; the compensated one takes a grey-axis black and
 * shifts between the two blacks on every conversion. Conversions rely on matrices, blacks and
 * white from the same Setup.
 */
#include "ZtModels/ZtRGBXYZTrafo.h"

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtModels/ZtXYZTrafoBase.h"

namespace {

ZtMatrix Unit3() {
  ZtMatrix m(3, 3);
  m.Unit();
  return m;
}

// A colour as XYZ through the library's colour conversion (device types too);
// untyped vectors count as XYZ.
ZtVector AsXYZ(const ZtVector& colour) {
  if (colour.GetType() == 0 || colour.GetType() == ZtSpace::XYZ) {
    ZtVector xyz = colour;
    xyz.SetType(ZtSpace::XYZ);
    return xyz;
  }
  return ZtColorConversion(ZtSpace::XYZ, colour);
}

// An XYZ colour brought back to the type a colour came in with.
ZtVector AsType(unsigned long type, ZtVector xyz) {
  // An XYZ or untyped colour needs only its tag put back, not a conversion.
  if (type == 0 || type == ZtSpace::XYZ) {
    xyz.SetType(type);
    return xyz;
  }
  return ZtColorConversion(type, xyz);
}

ZtVector Times(const ZtVector& v, double k) {
  ZtVector r = v;
  r *= k;
  return r;
}

ZtVector Minus(ZtVector a, const ZtVector& b) {
  a -= b;
  return a;
}

// Each primary contains the black once, so their sum holds it three times where a white holds it
// once. With Y of 21.5, 71.5 and 7.5 and a black of 0.5, the white is 100.5 - 1 = 99.5.
ZtVector WhiteOf(const ZtVector& r, const ZtVector& g, const ZtVector& b, const ZtVector& k) {
  ZtVector w = r;
  w += g;
  w += b;
  w -= Times(k, 2.0);
  w.SetType(ZtSpace::XYZ);
  return w;
}

ZtVector TypedAs(ZtVector v, unsigned long type) {
  v.SetType(type);
  return v;
}

}  // namespace

void Scale2White(ZtVector& red, ZtVector& green, ZtVector& blue, const ZtVector& white) {
  ZtVector r = AsXYZ(red), g = AsXYZ(green), b = AsXYZ(blue);
  ZtMatrix primaries(3, 3);
  primaries.SetColVector(0, r);
  primaries.SetColVector(1, g);
  primaries.SetColVector(2, b);
  // Solves r * k0 + g * k1 + b * k2 = white; one factor per primary scales its X, Y and Z alike,
  // which keeps the chromaticity.
  const ZtVector k = !primaries * AsXYZ(white);
  red = AsType(red.GetType(), Times(r, k[0]));
  green = AsType(green.GetType(), Times(g, k[1]));
  blue = AsType(blue.GetType(), Times(b, k[2]));
}

void Normalize2White(ZtVector& red, ZtVector& green, ZtVector& blue, const ZtVector& white) {
  ZtVector r = AsXYZ(red), g = AsXYZ(green), b = AsXYZ(blue);
  const ZtVector w = AsXYZ(white);
  for (int i = 0; i < 3; ++i) {
    // One factor per component, shared by the primaries: if their X adds up to 80 and the white's
    // X is 96, each X grows by 1.2.
    const double k = w[i] / (r[i] + g[i] + b[i]);
    r[i] *= k;
    g[i] *= k;
    b[i] *= k;
  }
  red = AsType(red.GetType(), r);
  green = AsType(green.GetType(), g);
  blue = AsType(blue.GetType(), b);
}

ZtRGBXYZMatrixOffsetTrafo::ZtRGBXYZMatrixOffsetTrafo()
    : mRGB2XYZ(Unit3()), mXYZ2RGB(Unit3()), mBlack(ZeroXYZ()), mWhite(D50XYZ()) {}

ZtRGBXYZMatrixOffsetTrafo::Patches ZtRGBXYZMatrixOffsetTrafo::FindPatches(const ZtMatrix& rgb,
                                                                          const ZtMatrix& xyz) {
  auto patch = [&](const ZtVector& device) {
    // The column index found in rgb is used in xyz, so both must list the patches in the same
    // order; the nearest column need not match exactly.
    return AsXYZ(xyz.GetColVector(FindNextColVector(rgb, device, nullptr)));
  };
  Patches p;
  p.red = patch(RedRGB());
  p.green = patch(GreenRGB());
  p.blue = patch(BlueRGB());
  p.black = patch(BlackRGB());
  return p;
}

void ZtRGBXYZMatrixOffsetTrafo::SetMatrices(Patches p, const ZtVector& origin, const ZtVector& white) {
  p.red -= origin;
  p.green -= origin;
  p.blue -= origin;
  // With the measured black as origin the primaries already add up to white - origin, so the
  // factors are 1. With the scaled black they generally do not, and this step makes full RGB land
  // on the white.
  Scale2White(p.red, p.green, p.blue, Minus(white, origin));
  ZtMatrix forward(3, 3);
  // Linear RGB runs to 255, so a drive of 255 in one channel yields its whole primary less origin.
  forward.SetColVector(0, Times(p.red, 1.0 / 255.0));
  forward.SetColVector(1, Times(p.green, 1.0 / 255.0));
  forward.SetColVector(2, Times(p.blue, 1.0 / 255.0));
  // Inverted before either member is assigned, so a singular matrix throws with the old pair still
  // in place.
  ZtMatrix inverse = !forward;
  mRGB2XYZ = forward;
  mXYZ2RGB = inverse;
}

void ZtRGBXYZMatrixOffsetTrafo::Setup(const ZtMatrix& rgb, const ZtMatrix& xyz) {
  const Patches p = FindPatches(rgb, xyz);
  const ZtVector white = WhiteOf(p.red, p.green, p.blue, p.black);
  SetMatrices(p, p.black, white);
  mBlack = p.black;
  mWhite = white;
}

ZtVector ZtRGBXYZMatrixOffsetTrafo::RGB2XYZ(const ZtVector& rgb) const {
  ZtVector xyz = mRGB2XYZ * TypedAs(rgb, 0);
  xyz += mBlack;
  return TypedAs(xyz, ZtSpace::XYZ);
}

ZtVector ZtRGBXYZMatrixOffsetTrafo::XYZ2RGB(const ZtVector& xyz) const {
  return TypedAs(mXYZ2RGB * Minus(TypedAs(xyz, 0), TypedAs(mBlack, 0)), ZtSpace::RGB);
}

ZtRGBXYZTrafo* ZtRGBXYZMatrixOffsetTrafo::Copy() const {
  return new ZtRGBXYZMatrixOffsetTrafo(*this);
}

ZtRGBXYZMatrixBPCTrafo::ZtRGBXYZMatrixBPCTrafo()
    : mScaledBlack(ZeroXYZ()),
      mToMeasuredBlack(mScaledBlack, mBlack, mWhite),
      mToScaledBlack(mBlack, mScaledBlack, mWhite) {}

void ZtRGBXYZMatrixBPCTrafo::Setup(const ZtMatrix& rgb, const ZtMatrix& xyz) {
  const Patches p = FindPatches(rgb, xyz);
  const ZtVector white = WhiteOf(p.red, p.green, p.blue, p.black);
  // The white scaled to the black's X + Y + Z: for sums of 300 and 3 it is 1% of the white, a
  // neutral black of the same total.
  const ZtVector scaledBlack = TypedAs(Times(white, p.black.Sum() / white.Sum()), ZtSpace::XYZ);
  SetMatrices(p, scaledBlack, white);
  const ZtBlackShift toMeasured(scaledBlack, p.black, white);
  const ZtBlackShift toScaled(p.black, scaledBlack, white);
  mBlack = p.black;
  mWhite = white;
  mScaledBlack = scaledBlack;
  mToMeasuredBlack = toMeasured;
  mToScaledBlack = toScaled;
}

ZtVector ZtRGBXYZMatrixBPCTrafo::RGB2XYZ(const ZtVector& rgb) const {
  // The product takes the matrix's type, whatever the colour's; a colour of
  // other than three values throws there.
  const ZtVector x = mRGB2XYZ * rgb;
  double xyz[3];
  for (int i = 0; i < 3; ++i) xyz[i] = x.Value(i) + mScaledBlack.Value(i);
  // Must follow the addition of the scaled black, because the shift works on full XYZ values. RGB
  // 0 arrives here as the scaled black and leaves as the measured one.
  mToMeasuredBlack.Apply(xyz);
  return ZtVector(3, ZtSpace::XYZ, xyz[0], xyz[1], xyz[2]);
}

ZtVector ZtRGBXYZMatrixBPCTrafo::XYZ2RGB(const ZtVector& xyz) const {
  if (xyz.GetDim() != 3) {
    // Refused on the way (a dimension error), as any colour that is not XYZ.
    const ZtVector x =
        ZtXYZTrafoBase::CompensateBlack(TypedAs(xyz, ZtSpace::XYZ), mBlack, mScaledBlack, mWhite);
    return TypedAs(mXYZ2RGB * Minus(TypedAs(x, 0), TypedAs(mScaledBlack, 0)), ZtSpace::RGB);
  }
  // Whatever its type, the colour's values are taken as XYZ.
  double v[3] = {xyz.Value(0), xyz.Value(1), xyz.Value(2)};
  // Undoes the forward steps in reverse order: shift to the scaled black first, then subtract it,
  // then apply the inverse matrix.
  mToScaledBlack.Apply(v);
  const ZtVector offset(3, 0, v[0] - mScaledBlack.Value(0), v[1] - mScaledBlack.Value(1),
                        v[2] - mScaledBlack.Value(2));
  return TypedAs(mXYZ2RGB * offset, ZtSpace::RGB);
}

ZtRGBXYZTrafo* ZtRGBXYZMatrixBPCTrafo::Copy() const {
  // Needs its own override, since the inherited Copy would create a plain offset mapping without
  // the black shifts.
  return new ZtRGBXYZMatrixBPCTrafo(*this);
}
