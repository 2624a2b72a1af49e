#include "ZtModels/ZtInkModelTrafo.h"

#include "ZtCharts/ZtGrayGamma.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtNumericTools.h"

namespace {

// The largest distance at which a chart patch stands for an overprint.
constexpr double kOverprintDistance = 1.0;

// The overprint pattern of ink k (k = 0 all inks, down to the single last
// ink): the binary digits of 2^n - 1 - k, the first channel most significant.
ZtVector Pattern(int k, int n) {
  return ZtGetGridVector((1L << n) - 1 - k, n, 2);
}

}  // namespace

ZtInkModelTrafo::ZtInkModelTrafo() : ZtColorTrafo(0, 0) {}

ZtInkModelTrafo::~ZtInkModelTrafo() = default;

void ZtInkModelTrafo::Init(const ZtMatrix& device, const ZtMatrix& measured) {
  const unsigned long type = device.GetType();
  if (!ZtColorType::IsInkSpace(type)) ZT_THROW(ZtErr::ArgErr);
  const int n = device.Height();
  const int overprints = (1 << n) - 1;
  const ZtVector lo = GetMinColor(type);
  const ZtVector hi = GetMaxColor(type);
  // Every overprint is found before anything changes.
  ZtArray<int> columns(overprints);
  for (int k = 0; k < overprints; ++k) {
    ZtVector target = lo + MulElems(Pattern(k, n), hi - lo);
    target.SetType(type);
    double distance = 0;
    columns[k] = FindNextColVector(device, target, &distance);
    if (columns[k] < 0 || distance > kOverprintDistance) ZT_THROW(ZtErr::ArgErr);
  }
  ZtVector black, white;
  GetBlackWhite(device, measured, black, white);
  mMixer.SetWhiteBase(white);
  mMixer.ClearColors();
  for (int k = 0; k < overprints; ++k) mMixer.AddColor(measured.GetColVector(columns[k]));
  mSrcType = type;
}

ZtVector ZtInkModelTrafo::Coverages(const ZtVector& normalised) {
  const int n = normalised.GetDim();
  const int overprints = (1 << n) - 1;
  ZtVector v = normalised;
  ZtVector w(overprints);
  for (int k = 0; k < overprints; ++k) {
    const ZtVector g = Pattern(k, n);
    double m = 1;
    for (int j = 0; j < n; ++j) {
      if (g[j] > 0 && v[j] < m) m = v[j];
    }
    if (!(m > 0)) m = 0;
    // Every channel gives up the shared area, also those outside the
    // pattern, which are used up whenever the pattern gets any.
    for (int j = 0; j < n; ++j) v[j] -= m;
    w[k] = m;
  }
  return w;
}

ZtVector ZtInkModelTrafo::Transform(const ZtVector& amounts) {
  if (!ZtColorType::IsInkSpace(mSrcType)) ZT_THROW(ZtErr::ArgErr);
  ZtVector typed = amounts;
  if (typed.GetType() == 0) typed.SetType(mSrcType);
  return mMixer.MixSubstractive(Coverages(ZtColorTrafo::Any2Norm(typed)));
}
