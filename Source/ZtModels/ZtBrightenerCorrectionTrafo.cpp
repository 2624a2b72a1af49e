#include "ZtModels/ZtBrightenerCorrectionTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtMath/ZtMatrix.h"

namespace {

// A bluish white (b* < 0) loses half its blue times the strength, at most
// 5 x strength units of b*; a yellowish one stays.
ZtVector LessBlueWhite(const ZtVector& white, double strength) {
  ZtVector lab = ZtColorConversion(ZtSpace::Lab, white);
  lab[2] -= 0.5 * strength * std::clamp(lab[2], -10.0, 0.0);
  return lab;
}

// The first index from `from` to last whose sample lies above (peak) or below
// (valley) both samples after it; last + 1 when there is none.
int FindTurn(const ZtVector& v, int from, int last, bool peak) {
  for (int i = from; i <= last; ++i) {
    const bool turn = peak ? v[i] > v[i + 1] && v[i] > v[i + 2] : v[i] < v[i + 1] && v[i] < v[i + 2];
    if (turn) return i;
  }
  return last + 1;
}

// The factors that flatten the blue fluorescence peak of a paper spectrum
// down to its valley at the end of the short waves; all 1 when the spectrum
// shows no such peak above its short-wave end followed by a valley.
ZtVector BrightenerCorrection(const ZtVector& v, double strength) {
  ZtVector correction = EqualSpectrum(ZtSpace::Remission, 1.0);
  const int n = v.GetDim() / 3;  // the sample at 500 nm for 36 samples
  constexpr int kFirst = 3;      // 410 nm
  const int p = n <= kFirst ? kFirst : FindTurn(v, kFirst, n - 1, true);
  const int q = n <= kFirst ? kFirst : FindTurn(v, p, n - 1, false);
  if (!(v[p] > v[kFirst] && v[q] > v[kFirst] && v[p] > v[q])) return correction;
  for (int i = kFirst; i <= q; ++i) {
    const double t = static_cast<double>(i) / q;
    correction[i] = v[i] <= 0 ? 1.0 : v[q] / v[i] * (0.8 + 0.6 * t / (2 * t * t + 1));
  }
  for (int i = 0; i < correction.GetDim(); ++i)
    correction[i] = strength * std::clamp(correction[i], 0.5, 2.0) + (1 - strength);
  return correction;
}

}  // namespace

ZtBrightenerCorrectionTrafo::ZtBrightenerCorrectionTrafo(const ZtVector& srcWhite, const ZtVector& dstWhite,
                                                         AdaptationType type)
    : ZtWhiteXYZTrafo(srcWhite, dstWhite, type) {}

ZtBrightenerCorrectionTrafo::~ZtBrightenerCorrectionTrafo() = default;

void ZtBrightenerCorrectionTrafo::SetWhitepoint(const ZtVector& white, double strength) {
  ZtVector target;
  if (!ZtColorType::IsSpectralSpace(white.GetType())) {
    target = LessBlueWhite(white, strength);
    mCorrection = ZtVector();
  } else {
    mCorrection = BrightenerCorrection(white, strength);
    target = MulElems(white, mCorrection);
  }
  SetXYZClipping(false);
  Init(ZtColorConversion(ZtSpace::XYZ, white), ZtColorConversion(ZtSpace::XYZ, target), kWrongVonKries);
}

unsigned long ZtBrightenerCorrectionTrafo::GetDstType(unsigned long srcType) const {
  if (srcType == ZtSpace::Remission && mCorrection.GetType() == ZtSpace::Remission) return ZtSpace::Remission;
  return ZtSpace::XYZ;
}

ZtVector ZtBrightenerCorrectionTrafo::Transform(const ZtVector& colour) {
  if (IsDirty()) Setup();
  ZtVector c = ZtToXYZ(colour);
  const double t = c[2] / GetSrcWhite()[2];
  const double u = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
  double w = 1 - (1 - u) * (1 - u);
  // Yellowish and neutral colours are corrected less.
  if (c[2] > 0 && c[0] < c[2]) w *= c[0] / c[2];
  if (colour.GetType() == ZtSpace::Remission && mCorrection.GetType() == ZtSpace::Remission) {
    ZtVector corrected = MulElems(colour, mCorrection);
    corrected *= w;
    ZtVector result = colour;
    result *= 1 - w;
    result += corrected;
    return result;
  }
  ZtVector adapted = GetXYZMatrix() * c;
  adapted *= w;
  c *= 1 - w;
  c += adapted;
  c.SetType(ZtSpace::XYZ);
  return c;
}

ZtMatrix ZtBrightenerCorrectionTrafo::TransformMatrix(const ZtMatrix& colours, ZtProgress* progress) {
  return ZtXYZTrafoBase::TransformMatrix(colours, progress);
}
