/*
 * Remaps each channel of a colour so that its value reflects how far the reference transform's
 * output has moved between that channel's two extremes, or undoes that mapping. Transform measures
 * both ends for each channel while the other channels keep their input values, then either places
 * the channel directly through Position or searches for it with Inverse. A reference must be set
 * before Transform is called, since without one it throws, while the dimension and type queries
 * return 0.
 */
#include "ZtModels/ZtMultiLinearization.h"

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"

// Valid for one input colour only, because both end colours depend on the other channels' values.
struct ZtMultiLinearization::Channel {
  int index;
  double lo;
  double hi;
  ZtVector atLo;  // the measured colour with the channel at its minimum
  ZtVector atHi;  // and at its maximum
};

int ZtMultiLinearization::GetSrcDim() const {
  return mReference ? mReference->GetSrcDim() : 0;
}

int ZtMultiLinearization::GetDstDim(int) const {
  return GetSrcDim();
}

unsigned long ZtMultiLinearization::GetSrcType() const {
  return mReference ? mReference->GetSrcType() : 0;
}

unsigned long ZtMultiLinearization::GetDstType(unsigned long) const {
  return GetSrcType();
}

void ZtMultiLinearization::SetTrafo(ZtTrafo* reference, bool adopt) {
  ZtStoreCounted(mReference, reference, adopt);
}

void ZtMultiLinearization::SetColorDifference(eZtColorDifference mode) {
  // A negative mode leaves the current difference formula in place.
  if (mode >= 0) mDifference.SetType(mode);
}

bool ZtMultiLinearization::Position(const Channel& ch, const ZtVector& measured, double value,
                                    double& position) const {
  const double a = mDifference.Delta(measured, ch.atLo);
  const double b = mDifference.Delta(measured, ch.atHi);
  // Identical ends give no ratio to divide by; position stays unset and the forward mapping keeps
  // the input value.
  if (!(a + b > 0)) return false;
  const double nominal = (value - ch.lo) / (ch.hi - ch.lo);
  // With a = 30 and b = 10 the measured share is 0.75, whatever the nominal share.
  position = kMeasuredWeight * a / (a + b) + (1 - kMeasuredWeight) * nominal;
  return true;
}

// Bisects the channel for the trial whose position equals the input's nominal
// position, so that the forward mapping of the result gives the input back.
double ZtMultiLinearization::Inverse(const Channel& ch, const ZtVector& in) {
  const double target = (in[ch.index] - ch.lo) / (ch.hi - ch.lo);
  ZtVector trial = in;
  double lower = ch.lo;
  double upper = ch.hi;
  // The search starts at the input value, not the midpoint: for 51 in 0..255 the target is 0.2,
  // and a lower position moves the trial to 153. It relies on position rising with the channel
  // value.
  for (int step = 0; step < kMostBisectionSteps; ++step) {
    double p = 0;
    // Both ends look like the trial: nothing tells it apart, keep it.
    if (!Position(ch, mReference->Transform(trial), trial[ch.index], p)) break;
    if (p == target) break;
    double& value = trial[ch.index];
    if (p < target) {
      lower = value;
      value = (value + upper) / 2;
    } else {
      upper = value;
      value = (value + lower) / 2;
    }
  }
  return trial[ch.index];
}

ZtVector ZtMultiLinearization::Transform(const ZtVector& in) {
  ZtVector out = in;
  if (!mReference) ZT_THROW(ZtErr::ArgErr);
  const ZtVector measured = mReference->Transform(in);
  const unsigned long type = in.GetType();
  for (int i = 0; i < in.GetDim(); ++i) {
    Channel ch{i, ZtColorType::GetMinValue(type, i), ZtColorType::GetMaxValue(type, i), {}, {}};
    // Starting from in rather than out keeps channels already remapped from influencing later
    // ones.
    ZtVector end = in;
    end[i] = ch.lo;
    ch.atLo = mReference->Transform(end);
    end[i] = ch.hi;
    ch.atHi = mReference->Transform(end);
    if (mForward) {
      double p = 0;
      if (Position(ch, measured, in[i], p)) out[i] = ch.lo + (ch.hi - ch.lo) * p;
    } else {
      out[i] = Inverse(ch, in);
    }
  }
  return out;
}
