#ifndef ZTAPPCLASSES_ZTSCALEDPROGRESS_H
#define ZTAPPCLASSES_ZTSCALEDPROGRESS_H

#include "ZtIO/ZtProgress.h"

// Maps the progress of one phase onto the share [start, end] of another
// progress, which it keeps by reference without counting.
class ZtScaledProgress : public ZtProgress {
 public:
  ZtScaledProgress(double start, double end, ZtProgress& target)
      : mStart(start), mEnd(end), mTarget(target) {}

  // The target's DoProgress(start + (end - start) x fraction).
  void DoProgress(double fraction) override;

 private:
  double mStart;
  double mEnd;
  ZtProgress& mTarget;
};

#endif
