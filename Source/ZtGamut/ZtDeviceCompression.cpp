/*
 * Extends device transforms past their value range and compresses converted colours into a smaller
 * one. The extrapolation wraps another transform: the input is clipped and transformed, and
 * depending on the method further calls at mirrored, middle or gray points estimate what the
 * cut-off part adds. The two compressions let their base class convert first and then work on the
 * result, so the parameters of Init apply in the destination type.
 */
#include "ZtGamut/ZtDeviceCompression.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"

namespace {

using namespace ZtSpace;

double MiddleOf(const ZtVector& v) {
  return v.GetType() == RGB ? 128.0 : 50.0;
}

ZtVector Typed(ZtVector v, unsigned long type) {
  v.SetType(type);
  return v;
}

// The linear compression of values on a 0..scale range.
void CompressLinear(ZtVector& r, double amount, double scale, int count) {
  // The middle of the range stays where it is. With scale 255 and amount 0.1, 0 becomes 25.5 and
  // 255 becomes 229.5; amount 0.5 puts everything on the middle.
  for (int i = 0; i < count; ++i) r[i] = r[i] * (1 - 2 * amount) + scale * amount;
}

// The mean survives the pull: (90, 60, 30) with amount 0.5 becomes (75, 60, 45). Callers must make
// sure that three channels exist.
void PullTowardsMean(ZtVector& r, double amount) {
  const double mean = (r[0] + r[1] + r[2]) / 3;
  for (int i = 0; i < 3; ++i) r[i] -= (r[i] - mean) * amount;
}

}  // namespace

// --- Extrapolation ---------------------------------------------------------------

ZtExtrapolationTrafo::ZtExtrapolationTrafo() = default;

ZtExtrapolationTrafo::~ZtExtrapolationTrafo() = default;

void ZtExtrapolationTrafo::SetTrafo(ZtTrafo* trafo, bool adopt) {
  mTrafo.Set(trafo, adopt);
}

unsigned long ZtExtrapolationTrafo::GetSrcType() const {
  return mTrafo ? mTrafo->GetSrcType() : 0;
}

unsigned long ZtExtrapolationTrafo::GetDstType(unsigned long srcType) const {
  return mTrafo ? mTrafo->GetDstType(srcType) : 0;
}

ZtVector ZtExtrapolationTrafo::Transform(const ZtVector& v) {
  if (!mTrafo) ZT_THROW(ZtErr::ArgErr);
  ZtVector c = v;
  ClipZtColor(c, 0.0);
  // As unsigned, a negative method becomes a huge number, so one comparison refuses both ends.
  if (static_cast<unsigned>(mMethod) > 5) ZT_THROW(ZtErr::UndefProc);
  switch (mMethod) {
    case 0:
      return Reflect(v, c);
    case 1:
      return mTrafo->Transform(c);
    case 2:
      return ReflectChannels(v, c);
    case 3:
      return SeparationOvershoot(v, c);
    case 4:
      return SecantFromMiddle(v, c);
    default:
      return RadialFromGray(v);
  }
}

ZtVector ZtExtrapolationTrafo::Reflect(const ZtVector& v, const ZtVector& clipped) {
  const ZtVector at = mTrafo->Transform(clipped);
  const ZtVector d = Typed(v - clipped, v.GetType());
  if (d.AbsMax() == 0) return at;
  // The change found just inside the border is repeated outside it. An input of 275 clipped to 255
  // is mirrored at 235; results of 100 at 255 and 92 at 235 give 108.
  ZtVector r = at * 2.0;
  r -= mTrafo->Transform(Typed(clipped - d, v.GetType()));
  return Typed(r, at.GetType());
}

ZtVector ZtExtrapolationTrafo::ReflectChannels(const ZtVector& v, const ZtVector& clipped) {
  const ZtVector base = mTrafo->Transform(clipped);
  ZtVector r = base;
  for (int w = 0; w < v.GetDim(); ++w) {
    if (v[w] == clipped[w]) continue;
    ZtVector mirrored = clipped;
    mirrored[w] = 2 * clipped[w] - v[w];
    r += base - mTrafo->Transform(mirrored);
  }
  return Typed(r, base.GetType());
}

ZtVector ZtExtrapolationTrafo::SeparationOvershoot(const ZtVector& v, const ZtVector& clipped) {
  if (v.GetType() != CMY) ZT_THROW(ZtErr::WrongDataType);
  ZtVector r = mTrafo->Transform(clipped);
  if (r.GetDim() <= 3) ZT_THROW(ZtErr::WrongDataType);
  ZtVector d = v - clipped;
  if (r[3] > 0) {
    // The overshoot common to C, M, Y goes partly into black, as the
    // separation shares its grey between them.
    const double f = r[3] / (std::min(r[0], std::min(r[1], r[2])) + r[3]);
    // Only an overshoot on the same side in all three channels has a common part, the value
    // closest to zero. A separation of (60, 50, 40, 40) with an overshoot of (10, 6, 8) has f 0.5
    // and 6 in common: black gains 3, the inks gain (7, 3, 5), and the result is (67, 53, 45, 43).
    const double lo = d.Min(), hi = d.Max();
    const double common = lo > 0 ? lo : hi < 0 ? hi : 0;
    r[3] += common * f;
    d -= common * f;
  }
  for (int i = 0; i < 3; ++i) r[i] += d[i];
  return r;
}

ZtVector ZtExtrapolationTrafo::SecantFromMiddle(const ZtVector& v, const ZtVector& clipped) {
  const double mid = MiddleOf(v);
  const ZtVector base = mTrafo->Transform(clipped);
  ZtVector r = base;
  for (int w = 0; w < v.GetDim(); ++w) {
    // A channel clipped exactly at the middle has no secant: it is left as
    // clipped rather than extrapolated to infinity.
    if (v[w] == clipped[w] || clipped[w] == mid) continue;
    ZtVector atMiddle = clipped;
    atMiddle[w] = mid;
    ZtVector step = base - mTrafo->Transform(atMiddle);
    // Positive on both sides: ink 110 clipped to 100 gives 10 / 50 = 0.2, and -10 clipped to 0
    // gives -10 / -50 = 0.2.
    step *= (v[w] - clipped[w]) / (clipped[w] - mid);
    r += step;
  }
  return Typed(r, base.GetType());
}

ZtVector ZtExtrapolationTrafo::RadialFromGray(const ZtVector& v) {
  const double mid = MiddleOf(v);
  ZtVector gray = v;
  gray.Fill(mid);
  ZtVector inside = v;
  inside.Limit(0, 2 * mid);
  const double s = Typed(v - inside, v.GetType()).AbsMax();
  ZtVector r = mTrafo->Transform(inside);
  if (s > 0) {
    ZtVector step = r - mTrafo->Transform(gray);
    // The largest excess stretches the whole colour. Ink (120, 80, 50) is limited to (100, 80,
    // 50), so s is 20 and 0.4 of the step from the gray result is added.
    step *= s / mid;
    r += step;
  }
  return r;
}

// --- Colour compression -----------------------------------------------------------

ZtColorCompressionTrafo::ZtColorCompressionTrafo(unsigned long srcType, unsigned long dstType)
    : ZtColorTrafo(srcType, dstType) {
  SetProperty(1, "0");
}

ZtColorCompressionTrafo::~ZtColorCompressionTrafo() = default;

void ZtColorCompressionTrafo::Init(double amount, int mode) {
  mAmount = amount;
  mMode = mode;
  SetProperty(1, amount >= 0 && mode == 0 ? "1" : "0");
}

ZtVector ZtColorCompressionTrafo::Transform(const ZtVector& v) {
  ZtVector r = ZtColorTrafo::Transform(v);
  const unsigned long type = r.GetType();
  const double a = mAmount;
  const int n = r.GetDim();
  if (type == RGB) {
    if (mMode == 2) {
      PullTowardsMean(r, a);
    } else {
      // Measured before the compression changes r. RGB (200, 100, 50) with amount 0.1 becomes
      // (185.5, 105.5, 65.5), and taking off 55 * 0.1 gives (180, 100, 60); black stays at 0.
      const double headroom = 255 - r.Max();
      CompressLinear(r, a, 255, n);
      if (mMode == 1) r -= headroom * a;
    }
  } else if (ZtColorType::IsInkSpace(type)) {
    if (mMode == 2) {
      if (n > 2) PullTowardsMean(r, a);
    } else {
      // The ink counterpart: equal full inks stay at 100, as 90 + 10 for amount 0.1.
      const double least = r.Min();
      CompressLinear(r, a, 100, n);
      if (mMode == 1) r += least * a;
    }
  } else {
    ZtVector norm = Any2Norm(r);
    CompressLinear(norm, a, 1, norm.GetDim());
    r = Norm2Any(norm, type);
  }
  return r;
}

// --- Channel compression ------------------------------------------------------------

ZtChannelCompressionTrafo::ZtChannelCompressionTrafo(unsigned long srcType, unsigned long dstType)
    : ZtColorTrafo(srcType, dstType) {}

ZtChannelCompressionTrafo::~ZtChannelCompressionTrafo() = default;

void ZtChannelCompressionTrafo::Init(const ZtVector& low, const ZtVector& high) {
  mLow = low;
  mHigh = high;
  const bool inside = (low.GetDim() == 0 || low.Min() >= 0) && (high.GetDim() == 0 || high.Max() <= 1);
  SetProperty(1, inside ? "1" : "0");
}

ZtVector ZtChannelCompressionTrafo::Transform(const ZtVector& v) {
  ZtVector r = ZtColorTrafo::Transform(v);
  const unsigned long type = r.GetType();
  if (mMin.GetType() != type) mMin = ZtColorType::GetMinValues(type, 0);
  if (mMax.GetType() != type) mMax = ZtColorType::GetMaxValues(type, 0);
  // Channels beyond the shorter of low and high keep their converted value.
  const int n = std::min(std::min(mHigh.GetDim(), mLow.GetDim()), r.GetDim());
  for (int i = 0; i < n; ++i) {
    const double span = mMax[i] - mMin[i];
    const double f = (r[i] - mMin[i]) / span;
    // In a range of 0 to 100 with low 0.2 and high 0.8, a value of 25 has f 0.25 and becomes 35.
    r[i] = mMin[i] + (mLow[i] + (mHigh[i] - mLow[i]) * f) * span;
  }
  return r;
}
