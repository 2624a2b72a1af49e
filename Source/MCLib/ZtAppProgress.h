#ifndef MCLIB_ZTAPPPROGRESS_H
#define MCLIB_ZTAPPPROGRESS_H

#include "ZtCore/ZtString.h"
#include "ZtIO/ZtProgress.h"

// The progress reporter that guide pages hand to long computations. Every
// report goes at once to the GUI's message function (not through the
// library's message objects) as the page's command and target, with the
// progress in thousandths and the current status text. The owner may set a
// cancel request; the next report consumes it and raises "ZtCancel".
class ZtAppProgress : public ZtProgressEx {
 public:
  ZtAppProgress(long target, long command);
  ~ZtAppProgress() override;

  // value from 0 to 1; the GUI's answer, or 1 without a GUI function.
  void DoProgress(double value) override;
  // Re-sends the stored progress with the new status text.
  void DoStatus(const ZtString& text) override;

  // The answer of the last report.
  long GetLastAnswer() const { return mLastAnswer; }
  void RequestCancel() { mCancel = true; }

 private:
  long mTarget;
  long mCommand;
  bool mCancel = false;
  ZtString mStatus;
  long mLastAnswer = 1;
};

#endif
