/*
 * Shifts a phase's fraction into its share: 0.5 of [0.2, 0.6] reports 0.4.
 */
#include "ZtAppClasses/ZtScaledProgress.h"

void ZtScaledProgress::DoProgress(double fraction) {
  mTarget.DoProgress(mStart + (mEnd - mStart) * fraction);
}
