/*
 * Carries progress fractions from a worker to a listener, scaling or reformatting them on the way.
 * ZtProgressEx stores the raw fraction; ZtSubProgress maps it into its own range and passes the
 * result to its parent, so nested shares scale level by level. Step weights are added first, then
 * normalized, then entered with SetStep or NextStep. The remaining classes turn a report into a
 * callback, console output, a status text or stream output.
 */
#include "ZtIO/ZtProgress.h"

#include <algorithm>
#include <cstdio>

#include "ZtCore/ZtClock.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtIO/ZtStream.h"

// Defined here so the class has one home for its virtual table.
ZtProgress::~ZtProgress() = default;

void ZtProgress::DoStatus(const ZtString&) {}

unsigned long ZtProgress::CallbackProc(long current, long total, void* data) {
  if (!data || total <= 0) return 0;
  // Exceptions end here, since the caller of a plain callback knows only return codes;
  // ZtCallBackProgress turns a non-zero code back into a throw.
  try {
    static_cast<ZtProgress*>(data)->DoProgress(static_cast<double>(current) / static_cast<double>(total));
  } catch (const ZtError& e) {
    return e.GetErr();
  } catch (...) {
    return 1;
  }
  return 0;
}

void ZtProgressEx::DoTimedProgress(double fraction, long ms) {
  if (ms >= 50) {
    const unsigned long start = static_cast<unsigned long>(ZtTickCount());
    // Kept aside because the DoProgress calls in the loop overwrite mProgress.
    const double from = mProgress;
    unsigned long elapsed = 0;
    do {
      ZtDelay(50);
      elapsed = ZtTickCountSince(start);
      const double f = std::clamp(static_cast<double>(elapsed) / static_cast<double>(ms), 0.0, 1.0);
      // A straight line from the old value to the new one: going from 0.2 to 0.6 over 200 ms, 50
      // ms in gives 0.6 * 0.25 + 0.75 * 0.2 = 0.3.
      DoProgress(fraction * f + (1 - f) * from);
    } while (elapsed < static_cast<unsigned long>(ms));
  }
  DoProgress(fraction);
}

ZtSubProgress::ZtSubProgress(ZtProgress* parent, double min, double max)
    : mParent(parent), mMin(min), mMax(max) {}

void ZtSubProgress::DoProgress(double fraction) {
  ZtProgressEx::DoProgress(fraction);
  if (mParent) mParent->DoProgress(GetProgress());
}

double ZtSubProgress::GetProgress() {
  return mMin + (mMax - mMin) * ZtProgressEx::GetProgress();
}

void ZtSubProgress::DoStatus(const ZtString& text) {
  if (mParent) mParent->DoStatus(text);
}

void ZtSubProgress::SetMinMax(double min, double max) {
  mMin = min;
  mMax = max;
}

void ZtSubProgress::GetMinMax(double& min, double& max) const {
  min = mMin;
  max = mMax;
}

void ZtSubProgress::SetNextMax(double max) {
  mMin = std::min(ZtProgressEx::GetProgress(), mMax);
  mMax = max;
  DoProgress(0);
}

void ZtSubProgress::ClearSteps() {
  mSteps.Clear();
}

void ZtSubProgress::AddStep(double weight) {
  if (mSteps.GetCount() == 0) mSteps.AddBack(0);
  mSteps.AddBack(weight);
}

void ZtSubProgress::NormalizeSteps() {
  const int count = mSteps.GetCount();
  if (count <= 1) return;
  // Weights 1 and 3 are stored as 0, 1, 3; the running sums make 0, 1, 4 and the division 0, 0.25,
  // 1.
  for (int i = 1; i < count; ++i) mSteps[i] += mSteps[i - 1];
  const double total = mSteps[count - 1];
  for (int i = 0; i < count; ++i) mSteps[i] /= total;
}

void ZtSubProgress::SetStep(int i) {
  const double min = mSteps[i];
  const double max = mSteps[i + 1];
  mStep = i;
  SetMinMax(min, max);
}

void ZtSubProgress::NextStep() {
  // The step number goes up first, so step 0 has to be entered with SetStep(0).
  const int i = ++mStep;
  if (i < mSteps.GetCount() - 1) {
    SetMinMax(mSteps[i], mSteps[i + 1]);
  } else {
    SetMinMax(1, 1);
  }
}

void ZtCallBackProgress::DoProgress(double fraction) {
  ZtProgressEx::DoProgress(fraction);
  if (!mCallback) return;
  const unsigned long result = mCallback(static_cast<long>(fraction * 1000), 1000, mData);
  if (result != 0) ZT_THROW_MSG(result, "e");
}

void ZtConsoleProgress::DoProgress(double fraction) {
  ZtProgressEx::DoProgress(fraction);
  std::fputs(ZtFormat(mFormat.c_str(), fraction * 100).c_str(), stdout);
  std::fflush(stdout);
}

void ZtProgress2Status::DoProgress(double) {
  if (mParent) mParent->DoStatus(mText);
}

void ZtStreamProgress::DoProgress(double fraction) {
  const int percent = static_cast<int>(fraction * 100);
  // Within 5 s of writing 40, a 45 is held back and a 50 is written; 100 is written after 95
  // although the rise is only 5.
  const bool changed = percent < mLastPercent || percent >= mLastPercent + 10 ||
                       (percent >= 100 && percent != mLastPercent) ||
                       ZtTickCountSince(mLastWrite) > 5000;
  if (!changed) return;
  ZtPrintf(&mStream, "%d%%.", percent);
  mLastPercent = percent;
  mLastWrite = static_cast<unsigned long>(ZtTickCount());
}
