/*
 * Holds a base tone table and a 3 x 5 matrix of finetuning offsets, and derives the table in force
 * from the two on demand. InForce copies the base and has Finetune read each channel's curve at
 * the inputs that ShiftedInputs computes. Saved copies of the offsets and of the light-box level
 * stand beside the current ones, and GetWork compares each pair. Methods that alter a correction
 * end in Changed, which calls the listener at once, so the new state must be complete by then.
 * WriteInfo and ReadInfo carry offsets and base as text in a profile's information record.
 */
#include "MCLib/MCCalibrationRecord.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"

namespace {

constexpr int kTableSize = 256;

// The information-record keys of a profile's finetuning.
constexpr const char* kOffsetsKey = "FinetuneOffsets";
constexpr const char* kBaseKey = "FinetuneBase";

ZtMatrix NoOffsets() {
  ZtMatrix offsets(3, MCCalibrationRecord::kEditPoints);
  offsets.Fill(0);
  return offsets;
}

// Exact comparison is enough: SetPoint admits whole numbers only, so a point moved from 0 to 5 and
// back to 0 compares equal and counts as nothing unsaved.
bool SameOffsets(const ZtMatrix& a, const ZtMatrix& b) {
  for (int c = 0; c < 3; ++c) {
    for (int p = 0; p < MCCalibrationRecord::kEditPoints; ++p) {
      if (a(c, p) != b(c, p)) return false;
    }
  }
  return true;
}

// Channel c of the curves as 256 values.
ZtVector Samples(const ZtColorLinearization& curves, int c) {
  // Resampling works on a local copy, so the caller's curves keep their own number of samples.
  ZtCurveLinearization curve = curves.GetCurve(c);
  curve.ReSample(kTableSize);
  return curve.GetInterpolationCurve();
}

// The curve's value at x (0 to 1) between its samples.
double At(const ZtVector& samples, double x) {
  const int last = samples.GetDim() - 1;
  const double at = std::clamp(x, 0.0, 1.0) * last;
  // The cap keeps i + 1 inside the table. With 256 samples x = 1 gives at = 255; i becomes 254 and
  // f 1, which returns samples[255].
  const int i = std::min(static_cast<int>(at), last - 1);
  const double f = at - i;
  return samples[i] + (samples[i + 1] - samples[i]) * f;
}

std::string NumbersText(const ZtVector& values, const char* format) {
  std::string text;
  for (int i = 0; i < values.GetDim(); ++i) {
    if (i > 0) text += ' ';
    text += ZtFormat(format, values[i]);
  }
  return text;
}

ZtVector NumbersOf(const ZtString& text) {
  ZtVector values;
  values.SetString(text);
  return values;
}

}  // namespace

MCCalibrationRecord::MCCalibrationRecord()
    : mBase(ZtSpace::RGB), mOffsets(NoOffsets()), mSavedOffsets(NoOffsets()) {
  // With no channels the base fails the GetDim() < 3 tests, which is how InForce, FlattenedTones
  // and WriteInfo know that no base was set yet.
  mBase.SetDim(0);
}

// A record works without a listener, as the temporary one in MCGuide::TakeActiveProfile does.
void MCCalibrationRecord::Changed() {
  if (mListener) mListener();
}

// --- The base -----------------------------------------------------------------------------------

void MCCalibrationRecord::SetCalibrationBase(const ZtColorLinearization& curves, bool fresh) {
  mBase = ZtColorLinearization(ZtSpace::RGB);
  // The base is stored with 256 values per channel whatever size came in. InForce relies on it,
  // because Finetune returns early without offsets and resamples nothing then.
  for (int c = 0; c < 3; ++c) mBase.GetCurve(c).SetInterpolationCurve(Samples(curves, c));
  // Offsets made on a profile's table do not carry over to a calibration, so they are dropped even
  // with fresh false. If the base already was a calibration, mCalibrationUnsaved stays as it was,
  // and applying a saved calibration again does not make it unsaved.
  if (fresh || mBaseKind != Base::kCalibration) {
    mOffsets = NoOffsets();
    mSavedOffsets = NoOffsets();
    mWhiteAdjusted = false;
    mCalibrationUnsaved = true;
  }
  mBaseKind = Base::kCalibration;
  Changed();
}

void MCCalibrationRecord::SetProfileBase(const ZtColorLinearization& base, const ZtMatrix& offsets,
                                         bool profileFile) {
  mBase = ZtColorLinearization(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) mBase.GetCurve(c).SetInterpolationCurve(Samples(base, c));
  mBaseKind = Base::kProfile;
  mProfileFile = profileFile;
  mOffsets = NoOffsets();
  // A matrix of another shape, such as the empty one TakeActiveProfile passes, means no finetuning
  // and leaves the zeros.
  if (offsets.Height() == 3 && offsets.Width() == kEditPoints) mOffsets = offsets;
  mSavedOffsets = mOffsets;
  mCalibrationUnsaved = false;
  mWhiteAdjusted = false;
  Changed();
}

bool MCCalibrationRecord::InForce(ZtColorLinearization& curves) const {
  if (mBaseKind == Base::kNone || mBase.GetDim() < 3) return false;
  curves = mBase;
  Finetune(curves);
  return true;
}

// --- Finetuning ---------------------------------------------------------------------------------

bool MCCalibrationRecord::SetPoint(int point, double value) {
  // The value is checked before any channel is touched, so a refused call changes nothing: 100 and
  // -100 pass, 101, 1.5 and NaN do not.
  if (point < 0 || point >= kEditPoints || !std::isfinite(value) || value != std::floor(value) ||
      std::fabs(value) > kMaxEdit)
    return false;
  bool changed = false;
  for (int c = 0; c < 3; ++c) {
    if (!IsTicked(c) || mOffsets(c, point) == value) continue;
    mOffsets(c, point) = value;
    changed = true;
  }
  if (changed) Changed();
  return changed;
}

void MCCalibrationRecord::SetChannel(int channel, bool ticked) {
  if (channel < 0 || channel > 2) return;
  // Unticking channel 1 of the full mask 7 gives 7 & ~2 = 5. The mask only steers SetPoint and
  // ShownPoint and alters no table, so no listener is called.
  const unsigned bit = 1u << channel;
  mChannelMask = ticked ? (mChannelMask | bit) : (mChannelMask & ~bit);
}

// Clears all three channels, ticked or not. The saved offsets stay, so resetting a finetuning that
// the profile holds counts as unsaved work.
void MCCalibrationRecord::ResetFinetuning() {
  mOffsets = NoOffsets();
  Changed();
}

double MCCalibrationRecord::ShownPoint(int point) const {
  if (point < 0 || point >= kEditPoints) return 0;
  double shown = 0;
  for (int c = 0; c < 3; ++c) {
    // The strict comparison keeps the first of equals: ticked offsets of -5, 5 and 3 show -5.
    if (IsTicked(c) && std::fabs(mOffsets(c, point)) > std::fabs(shown)) shown = mOffsets(c, point);
  }
  return shown;
}

bool MCCalibrationRecord::HasFinetuning() const {
  return HasFinetuning(0) || HasFinetuning(1) || HasFinetuning(2);
}

bool MCCalibrationRecord::HasFinetuning(int channel) const {
  for (int p = 0; p < kEditPoints; ++p) {
    if (mOffsets(channel, p) != 0) return true;
  }
  return false;
}

// Gives for each tone i the input at which the curve is to be read. An offset of 10 at the first
// point alone makes tone 51 read at 61/255, and tone 25 at about 29.9/255, since the shift grows
// evenly from black.
void MCCalibrationRecord::ShiftedInputs(int channel, double (&inputs)[256]) const {
  // The knots: black (never moved) and the five points at 1/5 … 5/5.
  double knots[kEditPoints + 1] = {0};
  for (int p = 0; p < kEditPoints; ++p) knots[p + 1] = mOffsets(channel, p) / 255.0;
  double shift[kTableSize];
  for (int i = 0; i < kTableSize; ++i) {
    const double at = i / 255.0 * kEditPoints;
    // At tone 255 the position is 5; the cap makes k 4 with a fraction of 1, so knots[k + 1] stays
    // in the array.
    const int k = std::min(static_cast<int>(at), kEditPoints - 1);
    shift[i] = knots[k] + (knots[k + 1] - knots[k]) * (at - k);
    inputs[i] = i / 255.0;
  }
  // Each run of shifted tones stays between the unshifted tones around it
  // (white above the last) and never below the tone before it: a shift that
  // would carry a tone past a neighbouring point's level flattens the curve
  // up to that level instead of moving the tones beyond, and a tone never
  // passes the one above it.
  int i = 0;
  while (i < kTableSize) {
    if (shift[i] == 0) {
      ++i;
      continue;
    }
    const int first = i;
    while (i < kTableSize && shift[i] != 0) ++i;
    // With 100 at the first point alone, tones 1 to 101 are one run and high is 102/255. Tone 34
    // reads at about 100.7/255, while tones 35 to 101 would pass 102 and are held there.
    const double low = first > 0 ? (first - 1) / 255.0 : 0.0;
    const double high = i < kTableSize ? i / 255.0 : 1.0;
    for (int k = first; k < i; ++k) {
      const double moved = std::clamp(k / 255.0 + shift[k], low, high);
      // Within a run the shift can fall faster than the tones rise. With 100, 10 and 0 at the
      // first three points, tone 51 reads at 151/255 and tone 52 would read at about 150.2/255; it
      // is held at 151/255, so the inputs never step back.
      inputs[k] = k > first ? std::max(inputs[k - 1], moved) : moved;
    }
  }
}

void MCCalibrationRecord::Finetune(ZtColorLinearization& curves) const {
  if (!HasFinetuning()) return;
  if (curves.GetDim() < 3) curves.SetDim(3);
  for (int c = 0; c < 3; ++c) {
    const ZtVector samples = Samples(curves, c);
    if (!HasFinetuning(c)) {
      // A channel without offsets is stored resampled as well, so all three end with 256 values.
      curves.GetCurve(c).SetInterpolationCurve(samples);
      continue;
    }
    double inputs[kTableSize];
    ShiftedInputs(c, inputs);
    ZtVector shifted(kTableSize);
    // The samples were taken before the loop and the curve is replaced after it, so each value is
    // read from the untuned curve.
    for (int i = 0; i < kTableSize; ++i) shifted[i] = At(samples, inputs[i]);
    curves.GetCurve(c).SetInterpolationCurve(shifted);
  }
}

bool MCCalibrationRecord::FlattenedTones(int& first, int& last) const {
  // Values closer than this are one level: a clamped shift gives the very
  // same input, tones kept apart lie at least a step of a table apart.
  constexpr double kSameLevel = 1e-9;
  if (mBase.GetDim() < 3) return false;
  int low = kTableSize;
  int high = -1;
  for (int c = 0; c < 3; ++c) {
    if (!HasFinetuning(c)) continue;
    const ZtVector base = Samples(mBase, c);
    double inputs[kTableSize];
    ShiftedInputs(c, inputs);
    double before = At(base, inputs[0]);
    for (int i = 1; i < kTableSize; ++i) {
      const double tuned = At(base, inputs[i]);
      // A pair counts only where the base itself keeps the two tones apart; a stretch already flat
      // in the base is not blamed on the finetuning. For a rising base with 100 at the first point
      // alone the result is 35 to 102.
      if (std::fabs(tuned - before) < kSameLevel && std::fabs(base[i] - base[i - 1]) >= kSameLevel) {
        low = std::min(low, i - 1);
        high = std::max(high, i);
      }
      before = tuned;
    }
  }
  // The outputs are written only when something was flattened. They form one span over all
  // channels, so tones between two flattened stretches fall inside it too.
  if (high < 0) return false;
  first = low;
  last = high;
  return true;
}

bool MCCalibrationRecord::TableChange(ZtColorLinearization& change) const {
  if (!HasFinetuning()) return false;
  change.SetDim(3);
  for (int c = 0; c < 3; ++c) {
    double inputs[kTableSize];
    ShiftedInputs(c, inputs);
    ZtVector input(kTableSize);
    // A channel without offsets gets the identity i / 255 here, so the change can be applied to
    // all three alike.
    for (int i = 0; i < kTableSize; ++i) input[i] = inputs[i];
    change.GetCurve(c).SetInterpolationCurve(input);
  }
  return true;
}

// --- Edit Whitepoint adjustment and light box ---------------------------------------------------

void MCCalibrationRecord::SetWhiteAdjustment(bool adjusted) {
  if (adjusted == mWhiteAdjusted) return;
  mWhiteAdjusted = adjusted;
  Changed();
}

void MCCalibrationRecord::SetLightBoxLevel(double level, bool saved) {
  mLightBoxLevel = level;
  // An unsaved level leaves the saved one alone, and GetWork reports the difference between the
  // two.
  if (saved) mSavedLightBoxLevel = level;
  Changed();
}

// --- Saved --------------------------------------------------------------------------------------

void MCCalibrationRecord::Saved() {
  mSavedOffsets = mOffsets;
  mCalibrationUnsaved = false;
  Changed();
}

void MCCalibrationRecord::WriteInfo(ZtDataBase& info) const {
  if (!HasFinetuning() || mBase.GetDim() < 3) {
    info.Remove(kOffsetsKey);
    info.Remove(kBaseKey);
    return;
  }
  ZtVector offsets(3 * kEditPoints);
  for (int c = 0; c < 3; ++c) {
    // Channel by channel: the third point of channel 1 lands at 1 * 5 + 2 = 7. ReadInfo counts on
    // the same layout.
    for (int p = 0; p < kEditPoints; ++p) offsets[c * kEditPoints + p] = mOffsets(c, p);
  }
  ZtVector base(3 * kTableSize);
  for (int c = 0; c < 3; ++c) {
    const ZtVector samples = Samples(mBase, c);
    for (int i = 0; i < kTableSize; ++i) base[c * kTableSize + i] = samples[i];
  }
  info.SetString(kOffsetsKey, ZtString(NumbersText(offsets, "%g").c_str()));
  info.SetString(kBaseKey, ZtString(NumbersText(base, "%.7f").c_str()));
}

bool MCCalibrationRecord::ReadInfo(const ZtDataBase& info, ZtMatrix& offsets, ZtColorLinearization& base) {
  if (!info.Exists(kOffsetsKey) || !info.Exists(kBaseKey)) return false;
  ZtVector storedOffsets;
  ZtVector storedBase;
  try {
    storedOffsets = NumbersOf(info.GetString(kOffsetsKey, ZtString()));
    storedBase = NumbersOf(info.GetString(kBaseKey, ZtString()));
  } catch (const ZtError&) {
    return false;
  }
  // Exactly 15 offsets and 768 base values are accepted. Everything is then checked into local
  // objects, so a bad value late in the text still leaves the caller's offsets and base untouched.
  if (storedOffsets.GetDim() != 3 * kEditPoints || storedBase.GetDim() != 3 * kTableSize) return false;
  ZtMatrix read = NoOffsets();
  for (int c = 0; c < 3; ++c) {
    for (int p = 0; p < kEditPoints; ++p) {
      const double value = storedOffsets[c * kEditPoints + p];
      if (!std::isfinite(value) || std::fabs(value) > kMaxEdit) return false;
      read(c, p) = value;
    }
  }
  ZtColorLinearization curves(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) {
    ZtVector samples(kTableSize);
    for (int i = 0; i < kTableSize; ++i) {
      const double value = storedBase[c * kTableSize + i];
      if (!std::isfinite(value) || value < 0 || value > 1) return false;
      samples[i] = value;
    }
    curves.GetCurve(c).SetInterpolationCurve(samples);
  }
  offsets = read;
  base = curves;
  return true;
}

long MCCalibrationRecord::GetWork() const {
  long work = 0;
  if (mCalibrationUnsaved) work |= kCalibration;
  const bool finetuningUnsaved = !SameOffsets(mOffsets, mSavedOffsets);
  if (finetuningUnsaved) work |= kFinetuning;
  if (mWhiteAdjusted) work |= kWhiteAdjustment;
  if (mLightBoxLevel != mSavedLightBoxLevel) work |= kLightBoxLevel;
  // A calibration can always be saved as a profile, but a finetuning alone needs an existing
  // profile file to go into.
  if (mBaseKind == Base::kCalibration || (mBaseKind == Base::kProfile && mProfileFile && finetuningUnsaved))
    work |= kProfileToSave;
  return work;
}
