#include "ZtModels/ZtRealColorTrafo.h"

#include <algorithm>
#include <atomic>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtNumericTools.h"

namespace {

std::atomic<bool> gDisplayEvaluationShrink{false};

// The neutral point the locus outline turns around.
constexpr double kNeutralX = 0.33;
constexpr double kNeutralY = 0.33;
constexpr int kShrinkSteps = 10;

// The candidate of the shrink step at amount t: a* and b* scaled by 1 - t,
// L moved by t^2 of the way to its target.
ZtVector ShrinkCandidate(const ZtVector& lab, double t, bool displayEvaluation) {
  const double L = lab[0];
  const double dL = displayEvaluation ? (50.0 - L) * t / 2.0 : (std::clamp(L, 20.0, 60.0) - L) * t;
  ZtVector candidate = lab;
  candidate[0] = L + t * dL;
  candidate[1] = lab[1] * (1.0 - t);
  candidate[2] = lab[2] * (1.0 - t);
  return candidate;
}

}  // namespace

ZtRealColorTrafo::ZtRealColorTrafo() {
  Init();
}

void ZtRealColorTrafo::Init() {
  const int n = ZtColorType::GetDim(ZtSpace::Emission);
  mLocus = ZtMatrix(2, n + 1);
  int k = 0;
  for (int i = 0; i < n; ++i) {
    ZtVector band(n, ZtSpace::Emission);
    band.Fill(0.0);
    band[i] = 100.0;
    const ZtVector Yxy = ZtCIEConversion(ZtSpace::Yxy, band);
    mLocus(0, k) = Yxy[1];
    mLocus(1, k) = Yxy[2];
    // A vertex is kept only where the outline turns clockwise around the
    // neutral point; one that would fold it back is overwritten.
    if (k == 0 ||
        Ztccw(kNeutralX, kNeutralY, mLocus(0, k - 1), mLocus(1, k - 1), mLocus(0, k), mLocus(1, k)) == -1)
      ++k;
  }
  mLocus(0, k) = mLocus(0, 0);
  mLocus(1, k) = mLocus(1, 0);
  ZtMatrix closed(2, k + 1);
  for (int j = 0; j <= k; ++j) {
    closed(0, j) = mLocus(0, j);
    closed(1, j) = mLocus(1, j);
  }
  mLocus = closed;
}

bool ZtRealColorTrafo::IsRealColor(const ZtVector& colour) const {
  const ZtVector xyz = ZtCIEConversion(ZtSpace::XYZ, colour);
  if (xyz.Min() < 0) return false;
  const ZtVector& white = D50XYZ();
  if (xyz[0] > white[0] || xyz[1] > white[1] || xyz[2] > white[2]) return false;
  const ZtVector Yxy = ZtCIEConversion(ZtSpace::Yxy, xyz);
  for (int j = 0; j + 1 < mLocus.Width(); ++j)
    if (Ztccw(mLocus(0, j), mLocus(1, j), mLocus(0, j + 1), mLocus(1, j + 1), Yxy[1], Yxy[2]) == 1)
      return false;
  return true;
}

ZtVector ZtRealColorTrafo::ShrinkToRealColor(const ZtVector& colour) const {
  // Through Lab first, so that every type the colour conversion takes (RGB
  // too) is judged the same way.
  const ZtVector lab = ZtColorConversion(ZtSpace::Lab, colour);
  if (IsRealColor(lab)) return colour;
  const bool displayEvaluation = GetDisplayEvaluationShrink();
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < kShrinkSteps; ++i) {
    const double t = (lo + hi) / 2.0;
    if (IsRealColor(ShrinkCandidate(lab, t, displayEvaluation)))
      hi = t;
    else
      lo = t;
  }
  // hi is the smallest amount that tested real (1, the neutral target, when
  // none did), so the result is a real colour.
  return ZtColorConversion(colour.GetType(), ShrinkCandidate(lab, hi, displayEvaluation));
}

ZtVector ZtRealColorTrafo::Transform(const ZtVector& colour) {
  return ShrinkToRealColor(colour);
}

void ZtRealColorTrafo::SetDisplayEvaluationShrink(bool on) {
  gDisplayEvaluationShrink.store(on, std::memory_order_relaxed);
}

bool ZtRealColorTrafo::GetDisplayEvaluationShrink() {
  return gDisplayEvaluationShrink.load(std::memory_order_relaxed);
}
