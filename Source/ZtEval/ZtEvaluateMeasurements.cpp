/*
 * Compares a chart's measured patches with their reference colours and condenses the differences
 * into result rows, each with a limit set by the mode. Patches are sorted by how many inks they
 * use, and most rows keep the largest difference of their kind. SetMode, SetData and Init mark the
 * results as out of date; Evaluate recomputes them only then, and the getters just read what it
 * left. So Evaluate has to succeed after a change before results, qualities or patch flags are
 * read.
 */
#include "ZtEval/ZtEvaluateMeasurements.h"

#include <algorithm>
#include <cmath>

#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"

namespace {

// The tolerance sets, one row per mode; -1: the row is not judged.
constexpr double kModeLimits[ZtEvaluateMeasurements::kModes][ZtEvaluateMeasurements::kRows] = {
    {4.2, 4.0, 10.0, 5.0, 2.5, -1, -1, -1, -1, 1, 1, 1, 1},
    {3.0, 3.0, 6.0, 5.0, 2.5, -1, -1, 1.5, -1, 1, 1, 1, 1},
    {3.0, -1, -1, 5.0, -1, 4.0, 3.0, -1, 2.0, 1, 1, 1, 1},
    {-1, 2.0, 4.0, 5.0, -1, -1, -1, -1, 3.0, -1, -1, -1, -1},
};

// Indexed by the same row numbers as the columns of kModeLimits, so a row that is added or moved
// must change in both tables.
const char* const kRowNames[ZtEvaluateMeasurements::kRows] = {"Paper",
                                                              "Average",
                                                              "Maximum",
                                                              "Primaries",
                                                              "Primaries (Tone)",
                                                              "Secondary Colors",
                                                              "Tertiary Colors",
                                                              "Composite Gray Avg",
                                                              "Composite Gray Max",
                                                              "Score",
                                                              "PELM-Score",
                                                              "",
                                                              ""};

// The patches without ink that a 90-patch chart holds at these places are
// not counted.
constexpr int kSkippedPatchCount = 90;
// Counted from 0, so these are the 59th and 60th patches. They are left out only if they really
// hold no ink.
constexpr int kSkippedFirst = 58;
constexpr int kSkippedSecond = 59;
// In a 52-patch chart these patches are composite gray without the balance
// rule of the two smaller channels.
constexpr int kLooseGrayChart = 52;

// The largest difference a patch may have to count towards the PELM score: one of 3.0 counts in
// mode 0 but not in the other modes.
constexpr double kPELMLimitMode0 = 3.3;
constexpr double kPELMLimit = 2.0;

// A channel counts as soon as it is above 0: (0, 50, 30, 0) has two inks.
int CountInks(const ZtVector& device) {
  int inks = 0;
  for (int c = 0; c < device.GetDim(); ++c) inks += device[c] > 0 ? 1 : 0;
  return inks;
}

// Whether value exceeds a limit that takes part (above 0).
bool Exceeds(double value, double limit) {
  // A limit of -1 flags nothing, and a value equal to its limit still passes.
  return limit > 0 && value > limit;
}

}  // namespace

ZtEvaluateMeasurements::ZtEvaluateMeasurements() : mResults(kRows), mLimits(kRows) {
  mResults.Fill(0);
  mLimits.Fill(0);
  // Loads the limits of mode 0, so an object whose caller never picks a mode still judges by a
  // valid set.
  SetMode(0);
}

void ZtEvaluateMeasurements::SetMode(int mode) {
  // Checked first: a caller that goes on must not evaluate a mode that does
  // not exist with the limits of another.
  if (mode < 0 || mode >= kModes) ZT_THROW(ZtErr::ArgErr);
  // The limits change at once but the results stay those of the old mode until Evaluate runs, so
  // GetQuality would mix the two in between.
  mDirty = true;
  mMode = mode;
  for (int row = 0; row < kRows; ++row) mLimits[row] = kModeLimits[mode][row];
}

void ZtEvaluateMeasurements::SetData(const ZtMatrix& device, const ZtMatrix& reference,
                                     const ZtMatrix& measured) {
  // Nothing is checked here; matrices that don't fit together show up when Evaluate returns 0.
  mDirty = true;
  mDevice = device;
  mReference = reference;
  mMeasured = measured;
}

// Drops the data and zeroes the results, but keeps the mode with its limits. The info texts go
// only on request.
void ZtEvaluateMeasurements::Init(bool clearInfo) {
  mDirty = true;
  mDevice = ZtMatrix();
  mReference = ZtMatrix();
  mMeasured = ZtMatrix();
  mResults.Fill(0);
  if (clearInfo) mInfo.Clear();
}

bool ZtEvaluateMeasurements::IsReadyToEvaluate() const {
  // Each column is a patch, so the three widths must agree for index i to mean the same patch in
  // all of them.
  const int n = mDevice.Width();
  return n >= 1 && mReference.Width() == n && mMeasured.Width() == n &&
         ZtColorType::IsDeviceSpace(mDevice.GetType()) && ZtColorType::IsCIESpace(mReference.GetType()) &&
         ZtColorType::IsCIESpace(mMeasured.GetType());
}

// Takes exactly three inks, the first one strongest but below the sum of the other two, and those
// two less than 2 apart. (50, 40, 40) is gray; (50, 40, 37) is not, unless it is one of the loose
// patches of the 52-patch chart.
bool ZtEvaluateMeasurements::IsCompositeGray(const ZtVector& device, int patches, int index) const {
  if (device.GetDim() < 3 || CountInks(device) != 3) return false;
  const double c0 = device[0], c1 = device[1], c2 = device[2];
  // With more than three channels the three inks may include a later one, so the first three are
  // tested by themselves.
  if (!(c0 > 0 && c1 > 0 && c2 > 0)) return false;
  if (!(c0 > c1 && c0 > c2 && c0 < c1 + c2)) return false;
  if (patches == kLooseGrayChart && (index == 1 || index == 3 || index == 5)) return true;
  return std::fabs(c1 - c2) < 2;
}

// Returns 1 when the results are up to date, also if nothing had to be done, and 0 when the data
// can't be evaluated. In that case the earlier results stay and the next call tries again.
int ZtEvaluateMeasurements::Evaluate() {
  if (!mDirty) return 1;
  if (!IsReadyToEvaluate()) return 0;

  const int n = mDevice.Width();
  mResults.Fill(0);
  mProperties.assign(static_cast<size_t>(n), 0);
  // Mode 3 judges by DeltaE-2000 and the other modes by DeltaE-76. The score further down uses
  // DeltaE-2000 in every mode.
  const ZtColorDifference difference(mMode == 3 ? kZtDeltaE2000 : kZtDeltaE76);
  const ZtColorDifference hueDifference(kZtDeltaLCh);
  const ZtColorDifference difference2000(kZtDeltaE2000);
  int counted = 0, grays = 0;
  double squares = 0, limitSum = 0;
  for (int i = 0; i < n; ++i) {
    const ZtVector device = mDevice.GetColVector(i);
    const ZtVector reference = mReference.GetColVector(i);
    const ZtVector measured = mMeasured.GetColVector(i);
    const int inks = CountInks(device);
    // Leaves the patch's flags at 0 and keeps it out of the average and both scores.
    if (inks == 0 && n == kSkippedPatchCount && (i == kSkippedFirst || i == kSkippedSecond)) continue;
    const double d = difference.Delta(reference, measured);
    // The third part of the LCh difference is the hue; its sign only tells the direction, so it is
    // dropped.
    const double h = std::fabs(hueDifference.Difference(reference, measured)[2]);
    const double d2000 = difference2000.Delta(reference, measured);
    ++counted;
    const bool gray = IsCompositeGray(device, n, i);
    long flags = kFlagCounted;
    if (inks == 0) {
      mResults[kPaper] = d;
      flags |= kFlagPaper | (Exceeds(d, mLimits[kPaper]) ? kFlagPaperOut : 0);
    }
    mResults[kMaximum] = std::max(mResults[kMaximum], d);
    // A plain sum until the loop is over; the division by counted turns it into the average.
    mResults[kAverage] += d;
    if (inks == 1) {
      mResults[kPrimaries] = std::max(mResults[kPrimaries], d);
      mResults[kPrimariesTone] = std::max(mResults[kPrimariesTone], h);
      flags |= kFlagPrimary | (Exceeds(d, mLimits[kPrimaries]) ? kFlagPrimaryOut : 0) |
               (Exceeds(h, mLimits[kPrimariesTone]) ? kFlagPrimaryToneOut : 0);
    } else if (inks == 2) {
      mResults[kSecondaries] = std::max(mResults[kSecondaries], d);
      flags |= kFlagSecondary | (Exceeds(d, mLimits[kSecondaries]) ? kFlagSecondaryOut : 0);
    } else if (inks >= 3 && !gray) {
      mResults[kTertiaries] = std::max(mResults[kTertiaries], d);
      flags |= kFlagTertiary | (Exceeds(d, mLimits[kTertiaries]) ? kFlagTertiaryOut : 0);
    }
    if (gray) {
      ++grays;
      mResults[kCompositeGrayMax] = std::max(mResults[kCompositeGrayMax], d);
      // The gray average is built from the hue difference h, while the gray maximum and its flag
      // use the full difference d.
      mResults[kCompositeGrayAvg] += h;
      flags |= kFlagCompositeGray | (Exceeds(d, mLimits[kCompositeGrayMax]) ? kFlagCompositeGrayOut : 0);
    }
    if (Exceeds(d, mLimits[kMaximum])) flags |= kFlagMaximumOut;
    mProperties[static_cast<size_t>(i)] = flags;
    squares += d2000 * d2000;
    limitSum += mLimits[kAverage];
    if ((d <= kPELMLimitMode0 && mMode == 0) || d <= kPELMLimit) mResults[kPELMScore] += 1;
  }
  if (grays > 0) mResults[kCompositeGrayAvg] /= grays;
  // If each patch differs by 2 and the average limit is 4.0, the quotient is 4 / 4 and the score 1
  // - 0.1 = 0.9. Mode 2 has no average limit, so its sum is negative and the score becomes -1.
  mResults[kScore] = limitSum > 0 ? 1 - 0.1 * squares / limitSum : -1;
  if (counted > 0) {
    mResults[kAverage] /= counted;
    mResults[kPELMScore] /= counted;
  }
  double quality = 0;
  // The worst ratio of result to limit, so a value above 1 means that some row is over its limit.
  // It must follow the divisions above, since the average rows hold sums before them. Rows without
  // a limit return -1 and can't raise it.
  for (int row = kPaper; row <= kCompositeGrayMax; ++row) quality = std::max(quality, GetQuality(row));
  mResults[kQuality] = quality;
  mResults[kQualityCopy] = quality;
  mDirty = false;
  return 1;
}

double ZtEvaluateMeasurements::GetResult(int row) const {
  return mResults[row];
}

double ZtEvaluateMeasurements::GetLimit(int row) const {
  return mLimits[row];
}

double ZtEvaluateMeasurements::GetQuality(int row) const {
  const double result = GetResult(row), limit = GetLimit(row);
  // A result of 3.0 with a limit of 4.0 gives 0.75; -1 marks a row that is not judged.
  return result >= 0 && limit > 0 ? result / limit : -1;
}

ZtString ZtEvaluateMeasurements::GetName(int row) {
  return row >= 0 && row < kRows ? ZtString(kRowNames[row]) : ZtString();
}

long ZtEvaluateMeasurements::GetProperties(int patch) const {
  // A patch outside the chart gives 0, the same as one that was not counted.
  return patch >= 0 && patch < static_cast<int>(mProperties.size()) ? mProperties[static_cast<size_t>(patch)]
                                                                    : 0;
}

ZtString ZtEvaluateMeasurements::GetInfo(const ZtString& key, const ZtString& defaultValue) const {
  return mInfo.GetString(key, defaultValue);
}

void ZtEvaluateMeasurements::SetInfo(const ZtString& key, const ZtString& text) {
  // The info texts play no part in the evaluation, so the results stay valid.
  mInfo.SetString(key, text);
}
