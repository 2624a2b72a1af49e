/*
 * Keeps ink colours within limits for black, for the total and for each single ink, with RGB
 * handled as its CMY equivalent. The setters only store limits; Transform runs Setup when the
 * colour's type differs from that of the stored limits, and this fits the limits to the channel
 * count and decides whether limiting is active. The base class then applies the three limits to
 * each colour in turn. The scaled variant instead limits the corners of the ink cube once during
 * setup and interpolates between them.
 */
#include "ZtGamut/ZtInkLimitTrafo.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtHyperSquareTrafo.h"

namespace {

using namespace ZtSpace;

ZtVector FullInks() {
  return ZtVector(4, CMYK, 100.0, 100.0, 100.0, 100.0);
}

// RGB limits are kept as their CMY equivalent.
ZtVector AsInkLimits(const ZtVector& v) {
  return v.GetType() == RGB ? ZtColorConversion(CMY, v) : v;
}

// Extends v to dim values, the new ones at its largest value; true when it
// had to grow.
bool ExtendTo(ZtVector& v, int dim) {
  // The type is left as it was and a longer vector is not cut. Limits (80, 90, 70) extended to
  // four become (80, 90, 70, 90); an empty vector is filled with 100.
  const int old = v.GetDim();
  if (old >= dim) return false;
  const double fill = old > 0 ? v.Max() : 100.0;
  ZtVector extended(dim, v.GetType());
  for (int i = 0; i < dim; ++i) extended[i] = i < old ? v[i] : fill;
  v = extended;
  return true;
}

double SmallestOfFirstThree(const ZtVector& v) {
  return std::min(v[0], std::min(v[1], v[2]));
}

// The share is 0 at 0 and 100 and peaks at 25 for a value of 50, so the grey shift acts mostly on
// mid greys.
double GreyShare(const ZtVector& v) {
  const double m = SmallestOfFirstThree(v);
  return m - 0.01 * m * m;
}

}  // namespace

ZtInkLimitTrafo::ZtInkLimitTrafo()
    : ZtColorTrafo(0, 0), mInkLimits(FullInks()), mBlackLimits(FullInks()) {
  // Type 0 matches no ink space, so the first ink colour makes Transform run Setup.
  mInkLimits.SetType(0);
}

ZtInkLimitTrafo::~ZtInkLimitTrafo() = default;

void ZtInkLimitTrafo::SetTotalInk(double total, int flags) {
  // A NaN limit fails every comparison and would turn every limited colour
  // into NaN.
  if (std::isnan(total)) ZT_THROW(ZtErr::ArgErr);
  // Zero or a negative total means 200, and small positive ones are raised to 100: 60 becomes 100,
  // 320 stays.
  mTotalInk = total > 0 ? std::max(total, 100.0) : 200.0;
  mFlags = flags;
  MarkNotSetUp();
}

void ZtInkLimitTrafo::SetInkLimits(const ZtVector& limits) {
  mInkLimits = AsInkLimits(limits);
  MarkNotSetUp();
}

void ZtInkLimitTrafo::SetInkLimit(double limit) {
  mInkLimits.Fill(limit);
  MarkNotSetUp();
}

void ZtInkLimitTrafo::SetBlack(const ZtVector& black) {
  mBlackLimits = AsInkLimits(black);
  MarkNotSetUp();
}

void ZtInkLimitTrafo::ExtendLimits(unsigned long workType, bool typeAlways) {
  const int dim = ZtColorType::GetDim(workType);
  if (ExtendTo(mInkLimits, dim) || typeAlways) mInkLimits.SetType(workType);
  mActive = mInkLimits.Min() < 100;
  if (ExtendTo(mBlackLimits, dim) || typeAlways) mBlackLimits.SetType(workType);
  // A total limit alone can switch limiting on here: with full limits of 400 and a total of 300,
  // black stays 100 and the other three drop to about 66.7, which is below 100. The order matters,
  // since mActive is read from the reduced values.
  mBlackLimits = LimitTotalInk(mBlackLimits);
  if (!mActive) mActive = mBlackLimits.Min() < 100;
}

void ZtInkLimitTrafo::Setup(unsigned long type) {
  if (!ZtColorType::IsDeviceSpace(type)) ZT_THROW(ZtErr::WrongDataType);
  if (mInkLimits.GetType() == type) return;
  SetSrcType(type);
  SetDstType(type);
  ExtendLimits(type == RGB ? CMY : type, true);
}

ZtVector ZtInkLimitTrafo::Transform(const ZtVector& v) {
  const bool rgb = v.GetType() == RGB;
  ZtVector c = rgb ? ZtColorConversion(CMY, v) : v;
  if (!ZtColorType::IsInkSpace(c.GetType())) return v;
  // Setup has to come before mActive is read, because it is what decides it.
  if (c.GetType() != mInkLimits.GetType()) Setup(c.GetType());
  if (mActive) c = Limit(c);
  return rgb ? ZtColorConversion(RGB, c) : c;
}

ZtVector ZtInkLimitTrafo::Limit(const ZtVector& v) {
  if (v.GetType() != mInkLimits.GetType()) ZT_THROW(ZtErr::WrongDataType);
  // Black goes first so that the total is worked out with the reduced black. The single limits
  // come last and only lower values, so they cannot push the sum back over the total.
  ZtVector r = LimitSingleInk(LimitTotalInk(LimitBlack(v)));
  r.SetType(v.GetType());
  return r;
}

ZtVector ZtInkLimitTrafo::LimitSingleInk(const ZtVector& v) {
  ZtVector r = v;
  for (int i = 0; i < r.GetDim(); ++i) r[i] = std::min(r[i], mInkLimits[i]);
  return r;
}

ZtVector ZtInkLimitTrafo::LimitBlack(const ZtVector& v) {
  if (v.GetDim() < 4 || mBlackLimits.GetDim() < 4) return v;
  const double kLimit = mBlackLimits[3];
  if (v[3] <= kLimit) return v;
  const double b = SmallestOfFirstThree(v);
  const double c = SmallestOfFirstThree(mBlackLimits);
  // Full black is allowed while the smallest of C, M, Y is below q, then falls linearly to kLimit
  // at c. With black limits (60, 60, 60, 90), q is 20, and a smallest ink of 40 allows 95. As q is
  // at most 0.75 * c, the division below never meets zero.
  const double q = std::min(20.0, 0.75 * c);
  double allowed = kLimit;
  if (b < q)
    allowed = 100;
  else if (b < c)
    allowed = 100 - (b - q) / (c - q) * (100 - kLimit);
  ZtVector r = v;
  r[3] = std::min(r[3], allowed);
  return r;
}

ZtVector ZtInkLimitTrafo::LimitTotalInk(const ZtVector& v) {
  double limit = mTotalInk;
  const double blackSum = mBlackLimits.Sum();
  if (v.GetDim() >= 4 && mTotalInk > blackSum) {
    // Moves the limit from the full total for light colours to the black limits' sum for dark
    // ones: with 300 and 260, w = 0.5 gives 280. The curved form keeps both ends but lags between
    // them; there w becomes 0.167 and the limit 293.3.
    double w = std::clamp(std::max(v[3], SmallestOfFirstThree(v)) / 100, 0.0, 1.0);
    if (mFlags & kCurvedLimit) w = 0.2 * w / (1 - 0.8 * w);
    limit = mTotalInk - (mTotalInk - blackSum) * w;
  }
  return DoLimitTAC(v, limit, (mFlags & kShiftGrey) != 0);
}

ZtVector ZtInkLimitTrafo::DoLimitTAC(const ZtVector& v, double limit, bool shift) {
  const bool rgb = v.GetType() == RGB;
  ZtVector c = rgb ? ZtColorConversion(CMY, v) : v;
  const double sum = c.Sum();
  if (sum <= limit) return v;
  const bool greyShift = shift && c.GetDim() >= 3;
  if (greyShift) {
    const double g = GreyShare(c);
    // What the first channel loses the next two gain, so the sum taken above still holds. The
    // reverse step after scaling uses the share of the scaled colour.
    c[0] -= 0.25 * g;
    c[1] += 0.125 * g;
    c[2] += 0.125 * g;
  }
  if (c.GetDim() >= 4) {
    // Black stays; C, M, Y take what is left of the limit. Black alone above
    // the limit leaves them nothing (never a negative ink), and without any
    // C, M, Y there is nothing to scale.
    const double black = c[3];
    const double inks = sum - black;
    if (inks > 0) {
      // For (100, 80, 60, 80) and a limit of 280 the factor is 200 / 240, giving about (83.3,
      // 66.7, 50, 80).
      c *= std::max(0.0, (limit - black) / inks);
      c[3] = black;
    }
  } else if (sum > 0) {
    c *= std::max(0.0, limit / sum);
  }
  if (greyShift) {
    const double g = GreyShare(c);
    c[0] += 0.25 * g;
    c[1] -= 0.125 * g;
    c[2] -= 0.125 * g;
  }
  return rgb ? ZtColorConversion(RGB, c) : c;
}

ZtClipInkLimitTrafo::~ZtClipInkLimitTrafo() = default;

ZtScaledInkLimitTrafo::ZtScaledInkLimitTrafo() {
  MarkNotSetUp();
}

ZtScaledInkLimitTrafo::~ZtScaledInkLimitTrafo() = default;

void ZtScaledInkLimitTrafo::Setup(unsigned long type) {
  if (type == mInkLimits.GetType()) return;
  // The base call must come first, as the corners are built from the limits it extends and
  // retypes.
  ZtInkLimitTrafo::Setup(type);
  CalcInkLimits(type == RGB ? CMY : type);
}

void ZtScaledInkLimitTrafo::CalcInkLimits(unsigned long type) {
  if (!ZtColorType::IsDeviceSpace(type)) ZT_THROW(ZtErr::WrongDataType);
  const int n = ZtColorType::GetDim(type);
  ExtendLimits(type, false);
  const int corners = 1 << n;
  ZtMatrix matrix(n, corners, type);
  for (int i = 0; i < corners; ++i) {
    ZtVector corner(n, type);
    // The highest bit of i is the first channel, so in CMYK corner 5 (0101) has M and K, and the
    // last corner has all inks. The weights in Limit rely on this column order.
    for (int j = 0; j < n; ++j) corner[j] = (i >> (n - 1 - j)) & 1 ? mInkLimits[j] : 0.0;
    if (corner.Sum() > mTotalInk) {
      corner = LimitTotalInk(LimitBlack(corner));
      mActive = true;
    }
    corner.SetType(type);
    matrix.SetColVector(i, corner);
  }
  mCorners = matrix;
}

ZtVector ZtScaledInkLimitTrafo::Limit(const ZtVector& v) {
  if (v.GetType() != mInkLimits.GetType()) ZT_THROW(ZtErr::WrongDataType);
  const int n = v.GetDim();
  const ZtVector weights = ZtHyperSquareTrafo::NormVector2NeugebauerWeights(ZtColorTrafo::Any2Norm(v));
  // The colour becomes the mean of the limited corners, each weighted by its share at v.
  ZtVector r = mCorners * weights;
  if (mBlackLimits.GetDim() == n) {
    ZtVector offset = v;
    offset -= 100.0;
    const double f = 1 - offset.Length() / 100;
    if (f > 0) {
      // Near full ink the result is drawn towards the black limits, fading with the squared
      // closeness f and the last corner's weight. For (100, 100, 100, 50) the distance is 50, so f
      // is 0.5 and f * f is 0.25; from a distance of 100 on there is no pull.
      const int last = (1 << n) - 1;
      ZtVector pull = mBlackLimits - mCorners.GetColVector(last);
      pull *= f * f * weights[last];
      r += pull;
    }
  }
  r.SetType(v.GetType());
  return r;
}
