#ifndef ZTAPPCLASSES_ZTAPPANALYZEMNTRWINDOW_H
#define ZTAPPCLASSES_ZTAPPANALYZEMNTRWINDOW_H

#include "ZtAppClasses/ZtAppAnalyzeMntrBase.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtIterateRGB.h"

// The general display analysis: one run measures every reference colour its
// tests ask for (phase 1 sets up, phase 2 measures one colour per heartbeat
// and hands them over, the next heartbeat ends the run) and reports the
// whole test list. Its matching mode (phase 100) searches, by measuring
// again and again, for the display RGB that shows a target XYZ.
class ZtAppAnalyzeMntrWindow : public ZtAppAnalyzeMntrBase {
  ZT_DECLARE_CAST(ZtAppAnalyzeMntrWindow, ZtAppAnalyzeMntrBase)

 public:
  static constexpr int kMatchingPhase = 100;

  ZtAppAnalyzeMntrWindow() = default;

  // The full test list.
  void InitTests() override;
  void Analyze() override;
  void BeginReport(ZtDocWriter& writer) override;
  void EndReport(ZtDocWriter& writer) override;
  void DoMessage(const ZtMessage& message) override;

  // One heartbeat of the matching mode.
  void MatchColor();

  const ZtVector& GetNextRGB() const { return mNextRGB; }
  const ZtVector& GetTargetColor() const { return mTargetColor; }

 private:
  // The test list; quick leaves out the ISO gamut test.
  void SetTests(bool quick);
  void StartMatching();
  // Ends matching or analysing without another measurement.
  void StopRun(bool clearFields);

  ZtIterateRGB mMatcher;
  ZtVector mNextRGB;
  ZtVector mTargetColor;
};

#endif
