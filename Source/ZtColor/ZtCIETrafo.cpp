/*
 * Turns a colour of one type into another by repeated single steps: Convert calls NextStep until
 * the type the colour carries equals the destination. XYZ is the hub between the CIE and
 * appearance types, and an emission spectrum links it to the other spectral types. The steps read
 * the reference white, white base spectrum, observer and Lcs conversion, which the setters keep in
 * step to differing degrees. The free functions at the end share one constant default instance.
 */
#include "ZtColor/ZtCIETrafo.h"

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"

namespace {

using namespace ZtSpace;
using Base = ZtCIEBaseConversion;
using Spectral = ZtSpectralConversion;

// Bounds the loop in Convert, so that a path which never arrives ends in its type test instead of
// running forever.
constexpr int kMaxSteps = 100;

// The CIE types of the path table (spectra and DENS are not among them).
bool IsPathCIE(unsigned long t) {
  switch (t) {
    case JCh:
    case Jab:
    case LCh:
    case LChu:
    case Lab:
    case LabX:
    case Lcs:
    case Lcsh:
    case Luv:
    case XYZ:
    case XYZN:
    case Yuv:
    case Yxy:
    case Kelvin:
      return true;
    default:
      return false;
  }
}

bool IsSpectral(unsigned long t) {
  return t == Density || t == Emission || t == Remission || t == Transmission;
}

// Changes the type alone and leaves the values untouched, for steps where remission and
// transmission share their numbers.
ZtVector Retyped(const ZtVector& v, unsigned long type) {
  ZtVector r = v;
  r.SetType(type);
  return r;
}

// Being noreturn, it can end a case in NextStep without a return and without running on into the
// next case.
[[noreturn]] void NoPath() {
  ZT_THROW(ZtErr::WrongDataType);
}

// Built on the first call. The zero types play no part, because callers pass the destination to
// Convert or ConvertMatrix directly.
const ZtCIETrafo& DefaultCIEConversion() {
  static const ZtCIETrafo trafo(0, 0);
  return trafo;
}

}  // namespace

// Members are built in their declared order, mRefXYZ before mObserver, so the reference white must
// take the observer from Observer2Deg() and not from the member.
ZtCIETrafo::ZtCIETrafo(unsigned long srcType, unsigned long dstType)
    : mWhiteBase(D50Emission()),
      mRefXYZ(Spectral::Emission2XYZ(D50Emission(), Observer2Deg())),
      mObserver(Observer2Deg()),
      mSrcType(srcType),
      mDstType(dstType),
      mLcs(D50XYZ()) {}

// The path starts at the type v itself carries; mSrcType is not consulted.
ZtVector ZtCIETrafo::Transform(const ZtVector& v) {
  return Convert(mDstType, v);
}

// A colour already of type dst is copied without a step. LCh to Density, for example, takes five:
// Lab, XYZ, Emission, Remission, Density.
ZtVector ZtCIETrafo::Convert(unsigned long dst, const ZtVector& v) const {
  ZtVector c = v;
  for (int step = 0; step < kMaxSteps && c.GetType() != dst; ++step) c = NextStep(dst, c);
  if (c.GetType() != dst) NoPath();
  return c;
}

// Looks at the current type first and at dst second. Neighbours such as Lab and LCh are joined
// directly; otherwise the colour heads for XYZ. Each result must carry its new type, since the
// next round chooses by it.
ZtVector ZtCIETrafo::NextStep(unsigned long dst, const ZtVector& c) const {
  const ZtVector& white = mRefXYZ;
  switch (c.GetType()) {
    case JCh:
      if (dst == Jab) return Base::JCh2Jab(c);
      return Base::CIECAM02ToXYZ(c, white, mCIECAM02Params);
    case Jab:
      return Base::Jab2JCh(c);
    case LCh:
      return Base::LCh2Lab(c);
    case LChu:
      return Base::LChuv2Luv(c);
    case Lab:
      if (dst == LCh) return Base::Lab2LCh(c);
      if (dst == LabX) {
        // The fourth value starts at 0 and is dropped again on the way back to Lab.
        ZtVector r(4, LabX, c[0], c[1], c[2], 0.0);
        return r;
      }
      return Base::Lab2XYZ(c, white);
    case LabX:
      return ZtVector(3, Lab, c[0], c[1], c[2]);
    case Lcs:
      if (dst == Lcsh) return Base::Lcs2LcsH(c);
      return mLcs.Lcs2XYZ(c);
    case Lcsh:
      return Base::LcsH2Lcs(c);
    case Luv:
      if (dst == LChu) return Base::Luv2LChuv(c);
      return Base::Luv2XYZ(c, white);
    case XYZ:
      // Destinations that share a case share their first stop: both LCh and LabX go through Lab,
      // and the following step finishes the path.
      switch (dst) {
        case DENS:
          return Base::XYZ2DensityCMYK(c, white);
        case JCh:
        case Jab:
          return Base::XYZToCIECAM02(c, white, mCIECAM02Params);
        case LCh:
        case Lab:
        case LabX:
          return Base::XYZ2Lab(c, white);
        case LChu:
        case Luv:
          return Base::XYZ2Luv(c, white);
        case Lcs:
        case Lcsh:
          return mLcs.XYZ2Lcs(c);
        case XYZN:
          return Base::XYZ2XYZNorm(c, white);
        case Yuv:
          return Base::XYZ2Yuv(c);
        case Yxy:
          return Base::XYZ2Yxy(c);
        case Density:
        case Emission:
        case Remission:
        case Transmission:
          // Every spectral destination starts from an emission spectrum; the Emission case then
          // leads on to the other three.
          return Spectral::XYZ2Emission(c, mObserver);
        case Kelvin:
          return ZtVector(1, Kelvin, Spectral::XYZ2Temperature(c, mObserver));
        default:
          NoPath();
      }
    case XYZN:
      return Base::XYZNorm2XYZ(c, white);
    case Yuv:
      return Base::Yuv2XYZ(c);
    case Yxy:
      return Base::Yxy2XYZ(c);
    case Density:
      if (dst == DENS) return Spectral::Density2DensityCMYK(c);
      return Spectral::Density2Remission(c, ZtVector());
    case Emission:
      // DENS and Density have no direct step from an emission: the path runs through Remission,
      // then Density, and for DENS one step further.
      if (dst == DENS || dst == Density || dst == Remission)
        return Spectral::Emission2Remission(c, mWhiteBase);
      if (IsPathCIE(dst)) return Spectral::Emission2XYZ(c, mObserver);
      if (dst == Transmission) return Spectral::Emission2Transmission(c, mWhiteBase);
      NoPath();
    case Kelvin:
      // A temperature first becomes a daylight spectrum, even on the way to XYZ, and the Emission
      // case takes over from there.
      if ((IsPathCIE(dst) && dst != Kelvin) || dst == DENS || IsSpectral(dst))
        return Spectral::DaylightEmission(c[0], mObserver);
      NoPath();
    case Remission:
      if (dst == DENS || dst == Density) return Spectral::Remission2Density(c, ZtVector());
      if (IsPathCIE(dst)) return Spectral::Remission2XYZ(c, mWhiteBase, mObserver);
      if (dst == Emission) return Spectral::Remission2Emission(c, mWhiteBase);
      if (dst == Transmission) return Retyped(c, Transmission);
      NoPath();
    case Transmission:
      // Once relabelled, the colour follows the Remission case, which knows the way to Density.
      if (dst == DENS || dst == Density || dst == Remission) return Retyped(c, Remission);
      // A transmission integrates like a remission.
      if (IsPathCIE(dst)) return Spectral::Remission2XYZ(c, mWhiteBase, mObserver);
      if (dst == Emission) return Spectral::Transmission2Emission(c, mWhiteBase);
      NoPath();
    default:
      NoPath();
  }
}

ZtMatrix ZtCIETrafo::ConvertMatrix(unsigned long dstType, const ZtMatrix& m) const {
  // Converted ahead of the loop because its result supplies the height and type of the matrix to
  // allocate.
  const ZtVector first = Convert(dstType, m.GetColVector(0));
  ZtMatrix result(first.GetDim(), m.Width(), first.GetType());
  result.SetColVector(0, first);
  for (int column = 1; column < m.Width(); ++column)
    result.SetColVector(column, Convert(dstType, m.GetColVector(column)));
  return result;
}

void ZtCIETrafo::SetRefXYZ(const ZtVector& xyz, bool alsoWhiteBase) {
  if (xyz.GetType() != XYZ) ZT_THROW(ZtErr::WrongDataType);
  // Computed before any member changes, so a throw here leaves the old white, spectrum and Lcs
  // conversion in place.
  ZtVector whiteBase = alsoWhiteBase ? Spectral::XYZ2Emission(xyz, mObserver) : mWhiteBase;
  mLcs.InitWhite(xyz);
  mRefXYZ = xyz;
  mWhiteBase = whiteBase;
}

void ZtCIETrafo::SetWhiteBase(const ZtVector& emission, double Y) {
  if (emission.GetType() != Emission) ZT_THROW(ZtErr::WrongDataType);
  // With Y of 0 or less the spectrum is taken at its own level.
  const ZtVector whiteBase = Y > 0 ? Spectral::ScaleEmission(emission, mObserver, Y) : emission;
  const ZtVector xyz = Spectral::Emission2XYZ(whiteBase, mObserver);
  mWhiteBase = whiteBase;
  // The false keeps the spectrum just stored; true would replace it with one rebuilt from the
  // three XYZ values.
  SetRefXYZ(xyz, false);
}

void ZtCIETrafo::ScaleWhiteBaseY(double Y) {
  const ZtVector whiteBase = Spectral::ScaleEmission(mWhiteBase, mObserver, Y);
  // Derived from the scaled spectrum before that is stored, so reference white and white base
  // change together or, if this throws, not at all.
  mRefXYZ = Spectral::Emission2XYZ(whiteBase, mObserver);
  mWhiteBase = whiteBase;
}

void ZtCIETrafo::SetObserver(const ZtMatrix& observer) {
  if (observer.Height() != 3 || observer.Width() != 36) ZT_THROW(ZtErr::ArgErr);
  // The reference white depends on the observer, so it is recomputed from the unchanged white
  // base, using the argument because mObserver still holds the old one.
  mRefXYZ = Spectral::Emission2XYZ(mWhiteBase, observer);
  mObserver = observer;
}

ZtVector ZtCIETrafo::XYZ2Lcs(const ZtVector& xyz, const ZtVector& /*white*/) const {
  return mLcs.XYZ2Lcs(xyz);
}

ZtVector ZtCIETrafo::Lcs2XYZ(const ZtVector& lcs, const ZtVector& /*white*/) const {
  return mLcs.Lcs2XYZ(lcs);
}

ZtVector ZtCIEConversion(unsigned long type, const ZtVector& v) {
  if (v.GetType() == type) return v;
  return DefaultCIEConversion().Convert(type, v);
}

ZtMatrix ZtCIEConversionMatrix(unsigned long type, const ZtMatrix& m) {
  // Also lets a matrix without columns through if it already has the type; ConvertMatrix would
  // throw on it.
  if (m.GetType() == type) return m;
  return DefaultCIEConversion().ConvertMatrix(type, m);
}
