/*
 * Runs the inverse colour search on a few parameters and rebuilds the device colour from them.
 * Transform sets the target, settles the start colour, turns it into parameters and hands them to
 * the search; CalcError scores a candidate by mapping it back through Param2Color. Most subclasses
 * differ mainly in that pair of mappings, and several fill the channels they do not search from
 * mClippedRefColor. That reference is set by SetRefColor and may be changed again for each target,
 * so the target has to be set before the start colour is computed.
 */
#include "ZtGamut/ZtParametricInvColorTrafo.h"

#include <algorithm>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtCIESeparation.h"

namespace {

using ZtSpace::CMY;
using ZtSpace::CMYK;
using ZtSpace::RGB;

// x moved between the two bounds, which may come in either order.
double ClampBetween(double x, double a, double b) {
  // std::clamp is undefined when its lower bound exceeds the upper, so the bounds are sorted
  // first; callers may pass a range such as 80 to 20.
  return std::clamp(x, std::min(a, b), std::max(a, b));
}

double MinCMY(const ZtVector& c) {
  return std::min({c[0], c[1], c[2]});
}

// The first three values as a CMY colour.
ZtVector AsCMY(const ZtVector& p) {
  return ZtVector(3, CMY, p[0], p[1], p[2]);
}

// Channels 0 to 3 of c replaced by those of cmyk.
void PutCMYK(ZtVector& c, const ZtVector& cmyk) {
  // Both vectors need at least four channels; inks of c beyond black keep their values.
  for (int i = 0; i < 4; ++i) c[i] = cmyk[i];
}

}  // namespace

// --- ZtParametricInvColorTrafo ----------------------------------------------

ZtParametricInvColorTrafo::ZtParametricInvColorTrafo() = default;

// Defined here, where ZtCIESeparation is a complete type; the header only declares it forward, and
// the smart pointer may need the full type to release it.
ZtParametricInvColorTrafo::~ZtParametricInvColorTrafo() = default;

ZtVector ZtParametricInvColorTrafo::Transform(const ZtVector& target) {
  const double minDelta = GetMinDelta(), maxDelta = GetMaxDelta(), rho = GetRho();
  // Must come before CalcStartColor, which reads the clipped reference whose extra inks this call
  // may rewrite for the target.
  SetTargetColor(target);
  mSearchStart = CalcStartColor();
  // The ink-range penalty looks at the reference's shared ink, not the start's.
  mInkReference = mDeviceRefColor;
  // mSearchStart must already hold the new start here, since the CMYK subclass measures its
  // parameters as offsets from it; with more than three channels they then begin at zero.
  ZtVector params = Color2Param(mSearchStart);
  mError = RunSearch(params, minDelta, maxDelta, rho);
  return AdjustColor(Param2Color(params));
}

double ZtParametricInvColorTrafo::CalcError(ZtVector& difference, ZtVector& params) const {
  params = AdjustParam(params);
  const ZtVector colour = Param2Color(params);
  // The error is measured on the clipped colour even when the parameters stay put. The threshold
  // compares a squared distance with half the minimum step: at a step of 0.02, a shift of up to
  // 0.1 in one channel leaves them alone.
  ZtVector clipped = ClipColor(colour);
  // The search goes on from the colour the device can take.
  if (clipped.DistanceSqr(colour) > 0.5 * GetMinDelta()) params = Color2Param(clipped);
  return ZtInvColorTrafo::CalcError(difference, clipped);
}

// A start colour that was set wins. Otherwise the clipped reference goes to parameters and back,
// so that the start is a colour the subclass can reach; with black held at 0, for instance, a
// reference with black 50 starts without it.
ZtVector ZtParametricInvColorTrafo::CalcStartColor() {
  if (mStartColor.GetDim() > 0) return ZtColorConversion(GetDstType(0), mStartColor);
  return ClipColor(Param2Color(Color2Param(mClippedRefColor)));
}

void ZtParametricInvColorTrafo::SetRefColor(const ZtVector& colour) {
  mRefColor = colour;
  mDeviceRefColor = ZtColorConversion(GetDstType(0), mRefColor);
  mClippedRefColor = ClipColor(mDeviceRefColor);
}

void ZtParametricInvColorTrafo::SetTargetColor(const ZtVector& target) {
  ZtInvColorTrafo::SetTargetColor(target);
  if (!mCIESeparation || mRefColor.GetType() == mClippedRefColor.GetType()) return;
  // Extra inks follow the target's own split: up to it where the reference
  // has less, not far above it where the reference has more.
  const ZtVector split = mCIESeparation->Transform(mTargetColor);
  // Amounts are read from the unclipped device reference, not from the previous result, so
  // successive targets do not build on each other. With s = 20 the bound is 26 + 20 - 2 = 44: a
  // reference ink of 10 becomes 20, 30 stays 30, and 60 becomes 44.
  const int n = std::min(mDeviceRefColor.GetDim(), split.GetDim());
  for (int i = 4; i < n; ++i) {
    const double r = mDeviceRefColor[i], s = split[i];
    mClippedRefColor[i] = r > s ? std::min(r, ExtraInkBound(s)) : s;
  }
}

void ZtParametricInvColorTrafo::SetRefTrafo(ZtTrafo* trafo, bool adopt) {
  ZtRefTrafo::SetRefTrafo(trafo, adopt);
  ZtTrafo* forward = GetRefTrafo();
  if (forward) {
    // SetRefColor is virtual, so a subclass also refreshes what it derives from the reference. A
    // reference set before this call is lost.
    const unsigned long type = GetDstType(0);
    SetRefColor(0.5 * (GetWhite(type) + GetBlack(type, 1)));
  }
  // An existing separation object is kept and set up again for the new forward transform; with
  // four channels or fewer it is dropped, which switches off the extra-ink step in SetTargetColor.
  if (forward && forward->GetSrcDim() > 4) {
    if (!mCIESeparation) mCIESeparation.Set(new ZtCIESeparation(0), true);
    mCIESeparation->Setup(forward);
  } else {
    mCIESeparation = nullptr;
  }
  SetMaxDelta(0);
}

ZtVector ZtParametricInvColorTrafo::AdjustParam(const ZtVector& params) const {
  ZtVector p = params;
  // An empty vector is passed through, as happens when no variable channels are listed.
  if (p.GetDim() > 0) p.Limit(0, mDeviceRefColor.GetType() == RGB ? 255 : 100);
  return p;
}

ZtVector ZtParametricInvColorTrafo::WithCMY(const ZtVector& params) const {
  // Starting from the clipped reference carries the extra inks bound for the current target into
  // each candidate.
  ZtVector c = mClippedRefColor;
  for (int i = 0; i < 3; ++i) c[i] = params[i];
  return c;
}

// --- The subclasses ---------------------------------------------------------

ZtInvColorTrafoOptimizeCMY::ZtInvColorTrafoOptimizeCMY() = default;
ZtInvColorTrafoOptimizeCMY::~ZtInvColorTrafoOptimizeCMY() = default;

ZtVector ZtInvColorTrafoOptimizeCMY::Param2Color(const ZtVector& params) const {
  return WithCMY(params);
}

ZtVector ZtInvColorTrafoOptimizeCMY::Color2Param(const ZtVector& colour) const {
  return ZtVector(3, 0, colour[0], colour[1], colour[2]);
}

ZtInvColorTrafoNoBlack::ZtInvColorTrafoNoBlack() = default;
ZtInvColorTrafoNoBlack::~ZtInvColorTrafoNoBlack() = default;

ZtVector ZtInvColorTrafoNoBlack::Param2Color(const ZtVector& params) const {
  ZtVector c = WithCMY(params);
  // Only black is cleared; inks beyond it stay as in the reference.
  if (c.GetDim() > 3) c[3] = 0;
  return c;
}

ZtVector ZtInvColorTrafoNoBlack::Color2Param(const ZtVector& colour) const {
  return ZtVector(3, 0, colour[0], colour[1], colour[2]);
}

ZtInvColorTrafoOptimizeBlack::ZtInvColorTrafoOptimizeBlack() = default;
ZtInvColorTrafoOptimizeBlack::~ZtInvColorTrafoOptimizeBlack() = default;

ZtVector ZtInvColorTrafoOptimizeBlack::Param2Color(const ZtVector& params) const {
  // Converts the reference as given, so neither its clipping nor the per-target extra-ink bounds
  // enter here.
  ZtVector c = ZtColorConversion(GetDstType(0), mRefColor);
  if (c.GetDim() > 3) c[3] = params[0];
  return c;
}

ZtVector ZtInvColorTrafoOptimizeBlack::Color2Param(const ZtVector& colour) const {
  return ZtVector(1, 0, colour[3]);
}

ZtInvColorTrafoOptimizeCMYK::ZtInvColorTrafoOptimizeCMYK() = default;
ZtInvColorTrafoOptimizeCMYK::~ZtInvColorTrafoOptimizeCMYK() = default;

ZtVector ZtInvColorTrafoOptimizeCMYK::Color2Param(const ZtVector& colour) const {
  const ZtVector& s = mSearchStart;
  if (s.GetDim() <= 3) return colour;
  // Undoes Param2Color: what went into black is added back to each of the three differences. From
  // a start of 20, 30, 40 with black 10, the colour 20, 20, 30 with black 25 differs by 0, -10,
  // -10 and 15, which gives the offsets 15, 5, 5.
  ZtVector d = colour - s;
  for (int i = 0; i < 3; ++i) d[i] += d[3];
  d.SetDim(3);
  return d;
}

ZtVector ZtInvColorTrafoOptimizeCMYK::Param2Color(const ZtVector& params) const {
  const ZtVector& s = mSearchStart;
  if (s.GetDim() <= 3) return params;
  ZtVector v = s;
  // With the start 20, 30, 40 and black 10, offsets of 15, 5, 5 give 35, 35, 45. The smallest
  // value rose from 20 to 35, so 15 moves into black: 20, 20, 30 with black 25. If black reaches 0
  // or 100, the rest of the change stays in CMY.
  for (int i = 0; i < 3; ++i) v[i] += params[i];
  // The rise of the common gray part goes into black.
  const double g = ClampBetween(MinCMY(v) - MinCMY(s), -v[3], 100 - v[3]);
  for (int i = 0; i < 3; ++i) v[i] -= g;
  v[3] += g;
  return v;
}

ZtVector ZtInvColorTrafoOptimizeCMYK::AdjustParam(const ZtVector& params) const {
  const ZtVector& s = mSearchStart;
  if (s.GetDim() <= 3) return ZtParametricInvColorTrafo::AdjustParam(params);
  ZtVector p = params;
  // The limits are where an equal shift of all three runs out of room. For 20, 30, 40 with black
  // 10 they are -30 and 150: at -30 the smallest colorant and black are both 0, at 150 the largest
  // colorant and black are both 100.
  p.Limit(-(MinCMY(s) + s[3]), 200 - (std::max({s[0], s[1], s[2]}) + s[3]));
  return p;
}

ZtInvColorTrafoChannels::ZtInvColorTrafoChannels() = default;
ZtInvColorTrafoChannels::~ZtInvColorTrafoChannels() = default;

ZtVector ZtInvColorTrafoChannels::Param2Color(const ZtVector& params) const {
  ZtVector c = mClippedRefColor;
  // Parameter j belongs to the j-th listed channel, so the order of the list is the order of the
  // parameters.
  for (int j = 0; j < mVariableChannels.GetCount(); ++j) c[mVariableChannels[j]] = params[j];
  return c;
}

ZtVector ZtInvColorTrafoChannels::Color2Param(const ZtVector& colour) const {
  const int k = mVariableChannels.GetCount();
  ZtVector p(k, 0);
  for (int j = 0; j < k; ++j) p[j] = colour[mVariableChannels[j]];
  return p;
}

void ZtInvColorTrafoChannels::AddVariableChannel(int channel) {
  // A channel listed twice would get two parameters, of which only the later one would have
  // effect.
  if (mVariableChannels.Find(channel) < 0) mVariableChannels.Insert(mVariableChannels.GetCount(), channel);
}

void ZtInvColorTrafoChannels::SetVariableChannels(const ZtArray<int>& channels) {
  mVariableChannels.Clear();
  // Adding one by one drops duplicates and keeps first occurrences in order: 3, 1, 3 becomes 3, 1.
  for (int i = 0; i < channels.GetCount(); ++i) AddVariableChannel(channels[i]);
}

ZtInvColorTrafoBalanceColorants::ZtInvColorTrafoBalanceColorants(bool noLimit) : mNoLimit(noLimit) {}
ZtInvColorTrafoBalanceColorants::~ZtInvColorTrafoBalanceColorants() = default;

ZtVector ZtInvColorTrafoBalanceColorants::Param2Color(const ZtVector& params) const {
  ZtVector c = mClippedRefColor;
  // The third colorant is computed first, while c still holds the reference's values. A reference
  // of 30, 40, 50 with parameters 20 and 60 gives 120 - 80 = 40.
  c[2] = c[0] + c[1] + c[2] - params[0] - params[1];
  c[0] = params[0];
  c[1] = params[1];
  return c;
}

ZtVector ZtInvColorTrafoBalanceColorants::Color2Param(const ZtVector& colour) const {
  return ZtVector(2, 0, colour[0], colour[1]);
}

ZtVector ZtInvColorTrafoBalanceColorants::AdjustParam(const ZtVector& params) const {
  ZtVector p = params;
  // Without limits the third colorant simply takes whatever remains, even outside its range.
  if (mNoLimit) return p;
  const double total = mClippedRefColor.Sum();
  const double m = ZtColorType::GetMaxValue(mClippedRefColor.GetType(), 0);
  p.Limit(0, m);
  // Each colorant between the others' share of the total and the range.
  p[0] = std::clamp(ClampBetween(p[0], total - m - p[1], total - p[1]), 0.0, m);
  // Uses the p[0] just corrected, so the second parameter makes up what the first could not. With
  // a three-colorant total of 250 and a maximum of 100, 10 and 20 become 100 and 50, leaving 100
  // for the third.
  p[1] = std::clamp(ClampBetween(p[1], total - m - p[0], total - p[0]), 0.0, m);
  return p;
}

// The clip step of the base class is left out because changing single colorants could break the
// fixed sum.
double ZtInvColorTrafoBalanceColorants::CalcError(ZtVector& difference, ZtVector& params) const {
  params = AdjustParam(params);
  ZtVector colour = Param2Color(params);
  return ZtInvColorTrafo::CalcError(difference, colour);
}

ZtInvColorTrafoKeepSeparation::ZtInvColorTrafoKeepSeparation() = default;
ZtInvColorTrafoKeepSeparation::~ZtInvColorTrafoKeepSeparation() = default;

void ZtInvColorTrafoKeepSeparation::SetRefColor(const ZtVector& colour) {
  ZtParametricInvColorTrafo::SetRefColor(colour);
  const ZtVector& v = mClippedRefColor;
  const double gray = MinCMY(v);
  // Replaces any amounts set earlier, so a caller's own SetColorAmount has to follow SetRefColor
  // and SetRefTrafo.
  SetColorAmount(gray, v.GetDim() >= 4 ? v[3] : gray);
}

void ZtInvColorTrafoKeepSeparation::SetColorAmount(double cmy, double black) {
  mColorAmountCMY = cmy;
  mColorAmountK = black;
}

ZtVector ZtInvColorTrafoKeepSeparation::Color2Param(const ZtVector& colour) const {
  ZtVector p = AsCMY(colour);
  // Adding black to all three gives the equivalent CMY, which can reach 200 when a colorant and
  // black are both 100.
  if (colour.GetDim() > 3) p += colour[3];
  return p;
}

ZtVector ZtInvColorTrafoKeepSeparation::Param2Color(const ZtVector& params) const {
  ZtVector c = WithCMY(params);
  if (c.GetDim() <= 3) return c;
  const double gray = MinCMY(params);
  const double amounts = mColorAmountCMY + mColorAmountK;
  // With amounts of 20 CMY and 60 black, parameters 40, 50, 60 have a gray part of 40, of which 40
  // * 60 / 80 = 30 becomes black; the result is 10, 20, 30 with black 30. If both amounts are 0,
  // all gray stays in CMY.
  const double black = amounts != 0 ? gray * mColorAmountK / amounts : 0;
  for (int i = 0; i < 3; ++i) c[i] = (params[i] - gray) + (gray - black);
  c[3] = black;
  return c;
}

ZtVector ZtInvColorTrafoKeepSeparation::AdjustParam(const ZtVector& params) const {
  if (mDeviceRefColor.GetDim() < 4) return ZtParametricInvColorTrafo::AdjustParam(params);
  ZtVector p = params;
  p.Limit(0, 200);
  return p;
}

ZtInvColorTrafoPreferBlack::ZtInvColorTrafoPreferBlack(double preferMin, double preferMax, double blackMin,
                                                       double blackMax)
    : mSeparation(0, CMYK), mPreferBlackRange{preferMin, preferMax}, mBlackRange{blackMin, blackMax} {}

ZtInvColorTrafoPreferBlack::~ZtInvColorTrafoPreferBlack() = default;

// Read only in SetRefColor, so a new range takes effect with the next reference.
void ZtInvColorTrafoPreferBlack::SetPreferBlackRange(double min, double max) {
  mPreferBlackRange[0] = min;
  mPreferBlackRange[1] = max;
}

void ZtInvColorTrafoPreferBlack::SetBlackRange(double min, double max) {
  mBlackRange[0] = min;
  mBlackRange[1] = max;
}

void ZtInvColorTrafoPreferBlack::SetRefColor(const ZtVector& colour) {
  ZtVector r = ZtColorConversion(GetDstType(0), colour);
  if (r.GetDim() > 3) {
    // Black rises towards the gray part, up to the preferred minimum.
    const double gray = MinCMY(r) + r[3];
    // With a preferred range of 50 to 80, a reference of 30, 40, 50 with black 10 has a gray part
    // of 40 and gets black 40; a black of 90 would drop to 80. CMY is not reduced in exchange.
    r[3] = ClampBetween(r[3], std::min(gray, mPreferBlackRange[0]), mPreferBlackRange[1]);
  }
  ZtParametricInvColorTrafo::SetRefColor(r);
}

ZtVector ZtInvColorTrafoPreferBlack::Param2Color(const ZtVector& params) const {
  ZtVector c = WithCMY(params);
  if (mRefColor.GetDim() < 4 || c.GetDim() < 4) return c;
  const ZtVector q = AsCMY(params);
  double k = ClampBetween(mRefColor[3], mSeparation.MinK(q), mSeparation.MaxK(q));
  // Applied last, so the black range wins over the limits that the CMY values set.
  k = ClampBetween(k, mBlackRange[0], mBlackRange[1]);
  PutCMYK(c, mSeparation.CalcCMY2CMYK(q, k));
  return c;
}

ZtVector ZtInvColorTrafoPreferBlack::Color2Param(const ZtVector& colour) const {
  return mSeparation.Convert(CMY, colour);
}

ZtInvColorTrafoBlackAmount::ZtInvColorTrafoBlackAmount(double blackAmount)
    : mSeparation(0, CMYK), mBlackAmount(blackAmount) {}

ZtInvColorTrafoBlackAmount::~ZtInvColorTrafoBlackAmount() = default;

void ZtInvColorTrafoBlackAmount::SetBlackAmount(double amount) {
  mBlackAmount = std::clamp(amount, 0.0, 1.0);
}

void ZtInvColorTrafoBlackAmount::SetBlackRange(double first, double second) {
  mBlackRange[0] = first;
  mBlackRange[1] = second;
}

ZtVector ZtInvColorTrafoBlackAmount::Param2Color(const ZtVector& params) const {
  ZtVector c = WithCMY(params);
  if (c.GetDim() <= 3) return c;
  const ZtVector q = AsCMY(params);
  // At an amount of 0.5 and a largest possible black of 60 this asks for 30; a black range of 0 to
  // 20 cuts it to 20.
  const double k = ClampBetween(mBlackAmount * mSeparation.MaxK(q), mBlackRange[0], mBlackRange[1]);
  PutCMYK(c, mSeparation.CalcCMY2CMYK(q, k));
  return c;
}

ZtVector ZtInvColorTrafoBlackAmount::Color2Param(const ZtVector& colour) const {
  return mSeparation.Convert(CMY, colour);
}

ZtInvColorTrafoSeparation::ZtInvColorTrafoSeparation(ZtColorSeparationBase* separation, bool adopt) {
  SetSeparation(separation, adopt);
}

ZtInvColorTrafoSeparation::~ZtInvColorTrafoSeparation() = default;

void ZtInvColorTrafoSeparation::SetSeparation(ZtColorSeparationBase* separation, bool adopt) {
  ZtStoreCounted(mSeparation, separation, adopt);
}

ZtVector ZtInvColorTrafoSeparation::Color2Param(const ZtVector& colour) const {
  return mSeparation ? mSeparation->Convert(CMY, colour) : ZtColorConversion(CMY, colour);
}

// The reference colour plays no part here: all device channels, extra inks included, come from the
// separation or the plain conversion.
ZtVector ZtInvColorTrafoSeparation::Param2Color(const ZtVector& params) const {
  const ZtVector q = AsCMY(params);
  const unsigned long type = GetDstType(0);
  return mSeparation ? mSeparation->Convert(type, q) : ZtColorConversion(type, q);
}

double ZtInvColorTrafoSeparation::CalcError(ZtVector& difference, ZtVector& params) const {
  // The parameters are CMY whatever the device type, so the limit is 100 even for RGB, where
  // AdjustParam would allow 255.
  params.Limit(0, 100);
  ZtVector colour = Param2Color(params);
  return ZtInvColorTrafo::CalcError(difference, colour);
}
