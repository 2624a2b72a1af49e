/*
 * Steps a value between two bounds as the caller signals up or down.
 */
#include "ZtMath/ZtIterateValue.h"

ZtIterateValue::ZtIterateValue(double value, double lower, double upper, double step)
    : mLower(lower), mUpper(upper), mStep(step), mValue(value) {}

void ZtIterateValue::Init(double value, double lower, double upper, double step) {
  mValue = value;
  mLower = lower;
  mUpper = upper;
  mStep = step;
}

// Moves by mStep, but at most half the way to the bound ahead, then doubles the step taken: from 0
// with upper 10 and step 1 come 1, 3, 6.5. Direction 0 changes nothing.
double ZtIterateValue::NextVal(double direction) {
  if (direction > 0) {
    mLower = mValue - (mValue - mLower) * mFactor;
    const double half = (mUpper - mValue) * 0.5;
    const double s = half > mStep ? mStep : half;
    mValue += s;
    mStep = 2 * s;
  } else if (direction < 0) {
    mUpper = (mUpper - mValue) * mFactor + mValue;
    const double half = (mValue - mLower) * 0.5;
    const double s = half > mStep ? mStep : half;
    mValue -= s;
    mStep = 2 * s;
  }
  return mValue;
}
