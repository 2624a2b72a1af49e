/*
 * Maps XYZ colours from the black-to-white range of a source medium into that of a destination
 * medium, by one of several curves. Setup turns the blacks and whites into constants and curves,
 * and a dirty object runs it before colours are mapped. MapXYZ only reads that state, so it
 * depends on Setup having run. Where neutral blacks are in use, a mapping is framed by two shifts,
 * one before and one after it. Channels whose white equals their black get separate treatment,
 * because positions are found by dividing by the range.
 */
#include "ZtModels/ZtCompressionTrafoBase.h"

#include "ZtModels/ZtXYZRenderingTools.h"

#include <cmath>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtMatrix.h"

namespace {

// The blacks a compression works between: the neutral ones in neutral-black
// mode, else the real ones.
const ZtVector& WorkingBlack(bool neutral, const ZtVector& real, const ZtVector& neutralBlack) {
  return neutral ? neutralBlack : real;
}

// sign(u) |u|^p; a medium without black has the power 1, which needs no
// call of pow (the costliest step of the absolute compression).
double SignedPow(double u, double p) {
  if (p == 1.0) return u;
  return u < 0 ? -std::pow(-u, p) : std::pow(u, p);
}

// A fraction of a range held to lo..2 lo; one that is not a number (a range
// of nothing) counts as lo.
double ClampFraction(double a, double lo) {
  // The negated test also catches NaN, which a plain a <= lo would let through. For lo = 0.2, 0.1
  // gives 0.2, 0.3 stays and 0.5 gives 0.4; an infinite fraction ends at 2 lo.
  if (!(a > lo)) return lo;
  return a < 2 * lo ? a : 2 * lo;
}

void CopyMatrix(const ZtMatrix& m, double* out) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[3 * r + c] = m.Value(r, c);
}

void Multiply(const double* m, const double* v, double* out) {
  for (int r = 0; r < 3; ++r) out[r] = 0.0 + m[3 * r] * v[0] + m[3 * r + 1] * v[1] + m[3 * r + 2] * v[2];
}

}  // namespace

// ---------------------------------------------------------------- base

ZtCompressionTrafoBase::ZtCompressionTrafoBase(long options) : ZtXYZTrafoBase(options) {
  SetSrcBlack(ZeroXYZ());
  SetDstBlack(ZeroXYZ());
  SetSrcWhite(D50XYZ());
  SetDstWhite(D50XYZ());
}

void ZtCompressionTrafoBase::Setup() {
  ZtXYZTrafoBase::Setup();
  if (NeutralBlackMode()) {
    mToNeutral.Set(GetSrcBlack(), GetNeutralSrcBlack(), GetSrcWhite());
    mFromNeutral.Set(GetNeutralDstBlack(), GetDstBlack(), GetDstWhite());
  } else {
    // Resets shifts left from an earlier Setup with neutral blacks.
    mToNeutral = ZtBlackShift();
    mFromNeutral = ZtBlackShift();
  }
}

ZtVector ZtCompressionTrafoBase::Transform(const ZtVector& colour) {
  const ZtVector c = ZtToXYZ(colour);
  if (IsDirty()) Setup();
  return ZtMapXYZColour(c, [this](double* xyz) { MapXYZ(xyz); });
}

ZtMatrix ZtCompressionTrafoBase::TransformMatrix(const ZtMatrix& colours, ZtProgress* progress) {
  if (!ZtIsXYZColumns(colours)) return ZtXYZTrafoBase::TransformMatrix(colours, progress);
  if (IsDirty()) Setup();
  return ZtMapXYZColumns(colours, progress, [this](double* xyz) { MapXYZ(xyz); });
}

// ---------------------------------------------------------------- minimum

ZtMinCompressionTrafo::ZtMinCompressionTrafo(long options, bool black, bool white)
    : ZtCompressionTrafoBase(options), mBlack(black), mWhite(white) {}

void ZtMinCompressionTrafo::Setup() {
  ZtCompressionTrafoBase::Setup();
  // With the black switch off the blacks are not moved, so the neutral ones are not used even if
  // the option is set. MapXYZ has to make the same test, or its shifts would not match mFrom and
  // mTo.
  const bool neutral = NeutralBlackMode() && mBlack;
  const ZtVector& from = WorkingBlack(neutral, GetSrcBlack(), GetNeutralSrcBlack());
  const ZtVector& to = WorkingBlack(neutral, GetDstBlack(), GetNeutralDstBlack());
  for (int i = 0; i < 3; ++i) {
    mFrom[i] = from[i];
    mTo[i] = to[i];
  }
}

void ZtMinCompressionTrafo::MapXYZ(double* x) const {
  const bool neutral = NeutralBlackMode() && mBlack;
  if (neutral) ToNeutralBlack(x);
  const ZtVector& sw = GetSrcWhite();
  const ZtVector& dw = GetDstWhite();
  for (int i = 0; i < 3; ++i) {
    const double blackShift = mTo[i] - mFrom[i];
    const double whiteShift = dw[i] - sw[i];
    const double range = sw[i] - mFrom[i];
    if (range == 0.0) {
      // A channel whose white lies on its black is only offset.
      if (mBlack)
        x[i] += blackShift;
      else if (mWhite)
        x[i] += whiteShift;
      continue;
    }
    // Position in the source range: 0 at the black, 1 at the white. The weights below depend on it
    // alone.
    const double d = (x[i] - mFrom[i]) / range;
    if (d <= 0 && mBlack) {
      // At the black the shift is complete, and it weakens for darker values: d = -1 gets half of
      // it.
      x[i] += blackShift / (1 + d * d);
    } else if (d < 0.1 && mBlack) {
      // u runs from 1 at the black to 0 at d = 0.1, and the weight is flat at both ends, so no
      // kink arises there. d = 0.05 gives u = 0.5 and half the shift.
      const double u = (0.1 - d) / 0.1;
      x[i] += blackShift * (3 - 2 * u) * u * u;
    } else if (d >= 1 && mWhite) {
      x[i] += whiteShift * d;
    } else if (d > 0.6 && mWhite) {
      // The weight is 0 at d = 0.6 and 1 at the white, where it meets the branch above in value; d
      // = 0.8 gives u = 0.5 and 0.375 of the shift.
      const double u = (d - 0.6) / 0.4;
      x[i] += whiteShift * u * u * (2 - u);
    }
  }
  if (neutral) FromNeutralBlack(x);
}

// ---------------------------------------------------------------- absolute

void ZtAbsCompressionTrafo::Setup() {
  ZtCompressionTrafoBase::Setup();
  // The powers come from the real blacks even in neutral-black mode. A black with 1% of the
  // white's XYZ sum gives 1.035.
  mSrcPower = 1 + 3.5 * GetSrcBlack().Sum() / GetSrcWhite().Sum();
  mDstPower = 1 + 3.5 * GetDstBlack().Sum() / GetDstWhite().Sum();
  const bool neutral = NeutralBlackMode();
  const ZtVector& b = WorkingBlack(neutral, GetSrcBlack(), GetNeutralSrcBlack());
  const ZtVector& bd = WorkingBlack(neutral, GetDstBlack(), GetNeutralDstBlack());
  const ZtVector& ws = GetSrcWhite();
  const ZtVector& wd = GetDstWhite();
  mScale = (wd.Sum() + bd.Sum()) / (ws.Sum() + b.Sum());
  ZtVector scaledBlack = b, scaledWhite = ws;
  scaledBlack *= mScale;
  scaledWhite *= mScale;
  mLinear.Set(scaledBlack, scaledWhite, bd, wd);
  for (int i = 0; i < 3; ++i) {
    const double sb = scaledBlack[i], sw = scaledWhite[i];
    mBlack[i] = sb;
    mWhite[i] = sw;
    mDstBlack[i] = bd[i];
    mDstWhite[i] = wd[i];
    // The shared range runs from the higher black to the lower white. Blacks 0.02 and 0.05 with
    // whites 0.9 and 0.8 give lo = 0.05, hi = 0.8, common = 0.75 and a middle of 0.425.
    const double lo = std::max(sb, bd[i]);
    const double hi = std::min(sw, wd[i]);
    const double m = (lo + hi) / 2;
    const double common = hi - lo;
    mMiddle[i] = m;
    // Both ends reach the diagonal through control points on it, at the
    // fractions a and 2a of the common range from the range's end.
    const double ab = ClampFraction(std::fabs(sb - bd[i]) / common, absoluteBlackRange);
    // In that example the blacks differ by 0.04 of the common range, which is raised to 1/12, so
    // b1 = 0.1125 and b2 = 0.175.
    const double b1 = lo + ab * common, b2 = lo + 2 * ab * common;
    mBlackEnd[i].Init(ZtVector(2, 0, sb, bd[i]), ZtVector(2, 0, m, m), ZtVector(2, 0, b1, b1),
                      ZtVector(2, 0, b2, b2));
    const double aw = ClampFraction(std::fabs(sw - wd[i]) / common, absoluteWhiteRange);
    const double w1 = hi - 2 * aw * common, w2 = hi - aw * common;
    // Both curves meet at (m, m) with their nearest control points on the diagonal, so they join
    // there without a kink.
    mWhiteEnd[i].Init(ZtVector(2, 0, m, m), ZtVector(2, 0, sw, wd[i]), ZtVector(2, 0, w1, w1),
                      ZtVector(2, 0, w2, w2));
  }
}

void ZtAbsCompressionTrafo::MapXYZ(double* x) const {
  const bool neutral = NeutralBlackMode();
  if (neutral) ToNeutralBlack(x);
  for (int i = 0; i < 3; ++i) {
    const double b = mBlack[i], w = mWhite[i], bd = mDstBlack[i], wd = mDstWhite[i];
    double v = x[i] * mScale;
    // The source expanded by its power; a channel without a range is only
    // offset (below).
    if (w != b) v = b + SignedPow((v - b) / (w - b), mSrcPower) * (w - b);
    // Outside the open range the linear map takes over; it sends the scaled black and white to the
    // same destination points as the curve ends.
    if (b < v && v < w)
      v = v < mMiddle[i] ? mBlackEnd[i].x2y(v) : mWhiteEnd[i].x2y(v);
    else
      v = mLinear.Apply(i, v);
    // The inverse destination power is applied relative to the destination range, so its black and
    // white stay fixed.
    if (wd != bd) v = bd + SignedPow((v - bd) / (wd - bd), 1 / mDstPower) * (wd - bd);
    x[i] = v;
  }
  if (neutral) FromNeutralBlack(x);
}

// ---------------------------------------------------------------- relative

void ZtRelCompressionTrafo::Setup() {
  // Calls the common base and not the direct parent, whose powers and Bezier curves therefore stay
  // unset; MapXYZ here uses none of them.
  ZtCompressionTrafoBase::Setup();
  const bool neutral = NeutralBlackMode();
  const ZtVector& b = WorkingBlack(neutral, GetSrcBlack(), GetNeutralSrcBlack());
  const ZtVector& bd = WorkingBlack(neutral, GetDstBlack(), GetNeutralDstBlack());
  mScale.Set(b, GetSrcWhite(), bd, GetDstWhite());
  // The curve of a channel serves only colours strictly inside its source
  // range, so only a channel with a range needs one.
  for (int i = 0; i < 3; ++i)
    if (GetSrcWhite()[i] > b[i]) mCurve[i].Init(mScale.k[i], 1, 0.2);
}

void ZtRelCompressionTrafo::MapXYZ(double* x) const {
  const bool neutral = NeutralBlackMode();
  if (neutral) ToNeutralBlack(x);
  const ZtVector& sw = GetSrcWhite();
  const ZtVector& dw = GetDstWhite();
  for (int i = 0; i < 3; ++i) {
    const double b = mScale.from[i], bd = mScale.to[i];
    if (b < x[i] && x[i] < sw[i]) {
      const double u = (x[i] - b) / (sw[i] - b);
      x[i] = bd + mCurve[i].x2y(u) * (dw[i] - bd);
    } else {
      x[i] = mScale.Apply(i, x[i]);
    }
  }
  if (neutral) FromNeutralBlack(x);
}

// ---------------------------------------------------------------- cone space

void ZtConeCompressionTrafo::Setup() {
  ZtCompressionTrafoBase::Setup();
  CopyMatrix(XYZ2CAT02(), mToCone);
  // The derived class chooses this matrix through a virtual call.
  CopyMatrix(FromConeMatrix(), mFromCone);
  const bool neutral = NeutralBlackMode();
  const ZtVector& b = WorkingBlack(neutral, GetSrcBlack(), GetNeutralSrcBlack());
  const ZtVector& bd = WorkingBlack(neutral, GetDstBlack(), GetNeutralDstBlack());
  double sw[3], dw[3];
  Multiply(mToCone, b.Buffer(), mSrcBlack);
  Multiply(mToCone, bd.Buffer(), mDstBlack);
  Multiply(mToCone, GetSrcWhite().Buffer(), sw);
  Multiply(mToCone, GetDstWhite().Buffer(), dw);
  for (int i = 0; i < 3; ++i) {
    mSrcRange[i] = sw[i] - mSrcBlack[i];
    mDstRange[i] = dw[i] - mDstBlack[i];
  }
}

void ZtConeCompressionTrafo::ToRelativeCones(const double* xyz, double* r, bool* flat) const {
  double c[3];
  Multiply(mToCone, xyz, c);
  for (int i = 0; i < 3; ++i) {
    flat[i] = mSrcRange[i] == 0.0;
    r[i] = flat[i] ? c[i] - mSrcBlack[i] : (c[i] - mSrcBlack[i]) / mSrcRange[i];
  }
}

void ZtConeCompressionTrafo::FromRelativeCones(const double* r, double* xyz) const {
  double c[3];
  // A flat channel carries a plain offset in r, so it must be added unscaled; the test has to
  // match the one in ToRelativeCones.
  for (int i = 0; i < 3; ++i) c[i] = mDstBlack[i] + r[i] * (mSrcRange[i] == 0.0 ? 1.0 : mDstRange[i]);
  Multiply(mFromCone, c, xyz);
}

// ---------------------------------------------------------------- perceptual

void ZtPercCompressionTrafo::Setup() {
  ZtConeCompressionTrafo::Setup();
  // Equal black-to-white ratios give q = 1 and the pair (0.3, 0.3). Ratios of 0.004 for the source
  // and 0.04 for the destination give q = 1.01 / 1.1 and about 0.331 as second value.
  const double q = (1 + 2.5 * GetSrcBlack().Sum() / GetSrcWhite().Sum()) /
                   (1 + 2.5 * GetDstBlack().Sum() / GetDstWhite().Sum());
  mCurve.Init(0.3, std::pow(0.3, q));
}

const ZtMatrix& ZtPercCompressionTrafo::FromConeMatrix() const {
  // Inverted once, on the first call; being static, it outlives the returned reference.
  static const ZtMatrix inverse = !XYZ2CAT02();
  return inverse;
}

void ZtPercCompressionTrafo::MapXYZ(double* x) const {
  const bool neutral = NeutralBlackMode();
  if (neutral) ToNeutralBlack(x);
  double r[3];
  bool flat[3];
  ToRelativeCones(x, r, flat);
  // One factor for all three signals, from the middle one; a channel without
  // a range is only offset.
  const double k = flat[1] ? 1.0 : mCurve.x2factor(r[1]);
  for (int i = 0; i < 3; ++i) {
    if (flat[i]) continue;
    r[i] *= k;
    // Negative signals are compressed towards a bound of -0.02, which they never pass: -0.02
    // becomes -0.01.
    if (r[i] < 0) r[i] = r[i] / (1 - 50 * r[i]);
  }
  FromRelativeCones(r, x);
  if (neutral) FromNeutralBlack(x);
}

// ---------------------------------------------------------------- test

void ZtTestCompressionTrafo::Setup() {
  ZtConeCompressionTrafo::Setup();
  mPower = (1 + 2 * GetSrcBlack().Sum() / GetSrcWhite().Sum()) /
           (1 + 2 * GetDstBlack().Sum() / GetDstWhite().Sum());
}

const ZtMatrix& ZtTestCompressionTrafo::FromConeMatrix() const {
  return CAT022XYZ();
}

void ZtTestCompressionTrafo::MapXYZ(double* x) const {
  const bool neutral = NeutralBlackMode();
  if (neutral) ToNeutralBlack(x);
  double r[3];
  bool flat[3];
  ToRelativeCones(x, r, flat);
  for (int i = 0; i < 3; ++i) {
    if (flat[i]) continue;
    const double t = r[i];
    // The power is taken of the magnitude, since pow of a negative base and a fractional exponent
    // is NaN. Negative signals are damped as well: with power 1, -0.04 becomes -0.02.
    r[i] = t >= 0 ? std::pow(t, mPower) : -std::pow(-t, mPower) / (1 - 25 * t);
  }
  FromRelativeCones(r, x);
  if (neutral) FromNeutralBlack(x);
}
