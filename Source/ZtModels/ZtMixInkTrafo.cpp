/*
 * Computes tints of single inks and combines them into the colour of an overprint or a sum.
 * CalcColorAmount interpolates between paper and solid in a domain set by the curve type.
 * MixSubstractive folds these tints together pairwise over the paper, while MixAdditive weights
 * the solids directly and uses no tint curve. Spectral inputs are combined as reflectances where
 * possible, others in XYZ. CalcColorAmount and the pairwise mixers are virtual, so a subclass can
 * replace one step and keep the rest.
 */
#include "ZtModels/ZtMixInkTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"

namespace {

void CheckColourType(const ZtVector& colour) {
  if (!ZtColorType::IsColorSpace(colour.GetType())) ZT_THROW(ZtErr::ArgErr);
}

bool IsSpectral(const ZtVector& c) {
  return ZtColorType::IsSpectralSpace(c.GetType());
}

// Square roots value by value; a (meaningless) negative value counts as 0.
ZtVector SquareRoot(ZtVector v) {
  for (int i = 0; i < v.GetDim(); ++i) v[i] = std::sqrt(std::max(0.0, v[i]));
  return v;
}

ZtVector Square(ZtVector v) {
  for (int i = 0; i < v.GetDim(); ++i) v[i] *= v[i];
  return v;
}

// solid weighted f, white weighted 1 - f; in the square root of the values
// when rooted.
ZtVector Interpolate(const ZtVector& white, const ZtVector& solid, double f, bool rooted) {
  // Rooting makes the middle darker than a straight blend: white 0.81 and solid 0.09 at f 0.5 give
  // 0.6 squared, 0.36, instead of 0.45.
  if (!rooted) return white + (solid - white) * f;
  const ZtVector w = SquareRoot(white);
  return Square(w + (SquareRoot(solid) - w) * f);
}

}  // namespace

// The process-wide reflection is read once here; a later change of it does not reach mixers that
// already exist.
ZtMixInkTrafo::ZtMixInkTrafo()
    : mWhiteBase(EqualSpectrum(ZtSpace::Remission, 1)), mReflection(gMixInkDefaultReflection.load()) {}

ZtMixInkTrafo::~ZtMixInkTrafo() = default;
ZtAdditiveInkTrafo::~ZtAdditiveInkTrafo() = default;
ZtSubstractiveInkTrafo::~ZtSubstractiveInkTrafo() = default;

int ZtMixInkTrafo::GetSrcDim() const {
  return mColors.GetCount();
}

unsigned long ZtMixInkTrafo::GetSrcType() const {
  return ZtColorType::Dim2InkSpace(mColors.GetCount());
}

void ZtMixInkTrafo::AddColor(const ZtVector& colour) {
  CheckColourType(colour);
  mColors.AddBack(colour);
}

void ZtMixInkTrafo::SetColor(int i, const ZtVector& colour) {
  CheckColourType(colour);
  mColors[i] = colour;
}

void ZtMixInkTrafo::SetWhiteBase(const ZtVector& colour) {
  CheckColourType(colour);
  mWhiteBase = colour;
}

void ZtMixInkTrafo::ClearColors() {
  mColors.Clear();
}

ZtVector ZtMixInkTrafo::CalcColorAmount(int i, double amount) const {
  const ZtVector& solid = mColors[i];
  unsigned long domain = 0;
  switch (mCurveType) {
    case kAutoCurve:
      // Reflectance inks keep their spectrum; any other type is interpolated in Lcs.
      domain = solid.GetType() == ZtSpace::Remission ? ZtSpace::Remission : ZtSpace::Lcs;
      break;
    case kLabCurve:
      domain = ZtSpace::Lab;
      break;
    case kXYZCurve:
      domain = ZtSpace::XYZ;
      break;
    case kSpectralCurve:
      domain = ZtSpace::Remission;
      break;
    case kLcsCurve:
      domain = ZtSpace::Lcs;
      break;
    default:
      ZT_THROW(ZtErr::ArgErr);
  }
  // The correction vanishes at 0 and 1, so paper and solid stay exact; amount 0.5 with a
  // correction of 0.4 becomes 0.6.
  const double f = amount + mCurveCorrection * amount * (1 - amount);
  const bool rooted = domain == ZtSpace::Remission || domain == ZtSpace::XYZ;
  return Interpolate(ZtColorConversion(domain, mWhiteBase), ZtColorConversion(domain, solid), f, rooted);
}

ZtVector ZtMixInkTrafo::Mix2InksSubstractive(const ZtVector& r1, const ZtVector& r2,
                                             const ZtVector& paper) const {
  // One non-spectral colour is enough to force XYZ, as a spectrum can be reduced to XYZ but not
  // recovered from it.
  const unsigned long domain =
      IsSpectral(r1) && IsSpectral(r2) && IsSpectral(paper) ? ZtSpace::Remission : ZtSpace::XYZ;
  const ZtVector a = ZtColorConversion(domain, r1);
  const ZtVector b = ZtColorConversion(domain, r2);
  const ZtVector p = ZtColorConversion(domain, paper);
  // The loop below indexes all three by the paper's dimension, so spectra of different sampling
  // must not get through.
  if (a.GetDim() != p.GetDim() || b.GetDim() != p.GetDim()) ZT_THROW(ZtErr::DimMismatch);
  ZtVector r(p.GetDim(), p.GetType());
  for (int i = 0; i < p.GetDim(); ++i) {
    // A paper that reflects nothing in a component leaves nothing there to
    // filter: 0, where a division would give infinity or NaN.
    if (p[i] == 0) {
      r[i] = 0;
      continue;
    }
    // Paper 0.8 with colours 0.4 and 0.2 gives 0.1.
    r[i] = a[i] * b[i] / p[i];
    // The bracket equals (p - a) * (p - b) / p, so it is 0 where either colour is bare paper. In
    // the example above it is 0.3, and a reflection of 0.05 lifts 0.1 to 0.115.
    if (mReflection != 0) r[i] += mReflection * (p[i] + r[i] - a[i] - b[i]);
  }
  return r;
}

ZtVector ZtMixInkTrafo::MixSubstractive(const ZtVector& amounts) const {
  const ZtVector a = ZtColorTrafo::Any2Norm(amounts);
  const int n = mColors.GetCount();
  // The first tint starts the mix even at amount 0, where it is the paper; later inks with no
  // amount are skipped.
  ZtVector r = CalcColorAmount(0, a[0]);
  unsigned long type = r.GetType();
  for (int i = 1; i < n; ++i) {
    // The result type follows the inks while it is spectral and then stays at the first other
    // type: Remission, Lab and XYZ inks end in Lab.
    if (ZtColorType::IsSpectralSpace(type)) {
      type = mColors[i].GetType();
      r = ZtColorConversion(type, r);
    }
    if (a[i] > 0) r = Mix2InksSubstractive(r, CalcColorAmount(i, a[i]), mWhiteBase);
  }
  return ZtColorConversion(type, r);
}

ZtVector ZtMixInkTrafo::Mix2InksAdditive(const ZtVector& c1, const ZtVector& c2) const {
  const unsigned long domain = IsSpectral(c1) && IsSpectral(c2) ? ZtSpace::Remission : ZtSpace::XYZ;
  return ZtColorConversion(domain, c1) + ZtColorConversion(domain, c2);
}

ZtVector ZtMixInkTrafo::MixAdditive(const ZtVector& amounts) const {
  const int m = amounts.GetDim();
  if (m < 1) return ZtVector();
  const ZtVector a = ZtColorTrafo::Any2Norm(amounts);
  ZtVector sum;
  for (int i = 0; i < m; ++i) {
    const ZtVector& ink = mColors[i];
    const unsigned long domain = IsSpectral(amounts) && IsSpectral(ink) ? ZtSpace::Remission : ZtSpace::XYZ;
    const ZtVector term = ZtColorConversion(domain, ink) * a[i];
    // The first term starts the sum, because the empty vector has no dimension to add to.
    sum = i == 0 ? term : Mix2InksAdditive(sum, term);
  }
  return sum;
}

ZtVector ZtMixInkTrafo::CalcColorDensity(const ZtVector& solid, const ZtVector& paper, double t) {
  const bool spectral = solid.GetType() == ZtSpace::Remission && paper.GetType() == ZtSpace::Remission;
  const unsigned long domain = spectral ? ZtSpace::Remission : ZtSpace::XYZ;
  const ZtVector s = ZtColorConversion(domain, solid);
  const ZtVector p = ZtColorConversion(domain, paper);
  // The exact ends skip the root and square, which would add rounding and cut negative values to
  // 0.
  if (t == 0) return p;
  if (t == 1) return s;
  ZtVector v = SquareRoot(s) * t + SquareRoot(p) * (1 - t);
  // Beyond t 1 the roots can turn negative, and squaring would make the ink lighter again: roots
  // 0.3 and 0.9 at t 2 give -0.3, which must end as 0 and not 0.09.
  for (int i = 0; i < v.GetDim(); ++i) v[i] = std::max(0.0, v[i]);
  return Square(v);
}
