/*
 * Steers a display analysis and a colour matching that share one phase and one step counter, so
 * only one of them runs at a time. Messages start and stop them, and Analyze carries the current
 * phase one step further per call. The matching first measures a fixed set of patches to prepare
 * the matcher, then loops: measure the proposed RGB, hand the value back, take the next proposal.
 * The report methods write a report's head and its end.
 */
#include "ZtAppClasses/ZtAppAnalyzeMntrWindow.h"

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDate.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceReportGamutVolume.h"
#include "ZtEval/ZtDeviceTestGamma.h"
#include "ZtEval/ZtDeviceTestGamut.h"
#include "ZtEval/ZtDeviceTestGamutVolume.h"
#include "ZtEval/ZtDeviceTestGray.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtEval/ZtDeviceTestProfile.h"
#include "ZtEval/ZtDeviceTestWhite.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// The size of the patch table in MatchColor; kGrayPatch is the zero-based row of 128, 128, 128 in
// it, so both must follow a change of the table.
constexpr int kMatchPatches = 6;
constexpr int kGrayPatch = 4;
constexpr double kClipTolerance = 0;

ZtVector Clipped(ZtVector rgb) {
  rgb.SetType(ZtSpace::RGB);
  ClipZtColor(rgb, kClipTolerance);
  return rgb;
}

}  // namespace

// Replaces the manager's whole list; a quick run differs only in leaving out the ISO gamut test.
void ZtAppAnalyzeMntrWindow::SetTests(bool quick) {
  ZtDeviceTestMgr& manager = GetTestMgr();
  manager.ClearTests();
  manager.AddTest(new ZtDeviceTestWhite(), true);
  manager.AddTest(new ZtDeviceTestBlack(), true);
  manager.AddTest(new ZtDeviceTestGamma(), true);
  manager.AddTest(new ZtDeviceTestLinearity(), true);
  manager.AddTest(new ZtDeviceTestGray(), true);
  manager.AddTest(new ZtDeviceTestVCGT(), true);
  manager.AddTest(new ZtDeviceTestProfile(), true);
  // The volume test leaves its shares for the report page and the ISO test,
  // so it runs before both.
  manager.AddTest(new ZtDeviceTestGamutVolume(), true);
  manager.AddTest(new ZtDeviceReportGamutVolume(), true);
  if (!quick) manager.AddTest(new ZtDeviceISOTestGamut(), true);
  manager.AddTest(new ZtDeviceTestListMeasurements(), true);
}

void ZtAppAnalyzeMntrWindow::InitTests() {
  SetTests(false);
}

// Phase 0 marks the window idle, and colour management, which StartMatching switches off, comes
// back on.
void ZtAppAnalyzeMntrWindow::StopRun(bool clearFields) {
  mPhase = 0;
  mStep = 0;
  ColorManagement(true);
  if (clearFields) ClearColor();
  SendUI(ZtAddLog, 0, "\nStopped.\n", 0);
  SendUI(ZtMntrTestStatus, 0, ZtString());
}

void ZtAppAnalyzeMntrWindow::StartMatching() {
  SendUI(ZtMntrTestStatus, 1, ZtString());
  EnableSave(false);
  InitTrafos(mMonitorIndex);
  ColorManagement(false);
  mPhase = kMatchingPhase;
  mStep = 0;
}

void ZtAppAnalyzeMntrWindow::Analyze() {
  try {
    switch (mPhase) {
      case 1:
        BeginPhases();
        break;
      case 2:
        AnalyzeAll();
        break;
      case kMatchingPhase:
        MatchColor();
        break;
      default:
        FinishRun();
        break;
    }
    // A phase counts as finished at step 0. Matching leaves the step between 1 and 6, so it goes
    // on until a message or an error ends it.
    NextPhaseWhenDone();
  } catch (const ZtError&) {
    // Idle before the rethrow: the caller still gets the error, but the next call does not resume
    // the failed phase.
    AbortRun();
    SendUI(ZtAddLog, 0, "Error-Stopped.\n");
    throw;
  }
}

void ZtAppAnalyzeMntrWindow::MatchColor() {
  if (mStep == 0) {
    mRefColors = ZtMatrix(3, kMatchPatches, ZtSpace::RGB);
    const double patches[kMatchPatches][3] = {{255, 0, 0}, {0, 255, 0},     {0, 0, 255},
                                              {0, 0, 0},   {128, 128, 128}, {255, 255, 255}};
    for (int i = 0; i < kMatchPatches; ++i)
      mRefColors.SetColVector(i, ZtVector(3, ZtSpace::RGB, patches[i][0], patches[i][1], patches[i][2]));
    mStepCount = kMatchPatches;
    // Patches left in the store by an earlier run would otherwise be answered without measuring.
    ClearMeasurements();
  }
  // Calls 1 to 6 measure one patch each; the sixth brings the step to 6 and also prepares the
  // matcher. From the seventh call on the else branch runs.
  if (mStep < mStepCount) {
    MeasureStep();
    if (mStep == mStepCount) {
      mMatcher.SetColors(mRefColors, mMeasColors);
      // The target is handed over only here, so one that arrives during the loop waits for the
      // next matching.
      mMatcher.SetTargetColor(mTargetColor);
      ZtVector gray = mRefColors.GetColVector(kGrayPatch);
      gray.SetType(ZtSpace::RGB);
      mMatcher.SetStartRGB(gray);
      // The gray patch measured in the pass serves as the first feedback, matching the start RGB
      // of 128.
      ZtVector measuredGray = mMeasColors.GetColVector(kGrayPatch);
      measuredGray.SetType(mMeasColors.GetType());
      mNextRGB = Clipped(mMatcher.GetNextRGB(measuredGray, kZtDeltaRGB));
    }
  } else {
    // Measured anew each time: the store would answer the same patch.
    ClearMeasurements();
    const ZtVector value = GetMeasurement(mNextRGB);
    mNextRGB = Clipped(mMatcher.GetNextRGB(value, kZtDeltaRGB));
  }
  UpdateUI(0);
}

void ZtAppAnalyzeMntrWindow::BeginReport(ZtDocWriter& writer) {
  writer.Clear();
  const ZtString title = Translate("Zeltra Monitor Analysis");
  writer.SetOption("Title", title);
  SetReportLanguage(writer);
  writer.Begin();
  writer.Headline(title + "\n");
  writer.Text(Translate("Date:") + " ");
  writer.Text(ZtSystem::GetDate().GetReportString());
  writer.Text("\n");
  writer.Text(Translate("Profile:") + " ");
  writer.Text(mProfileSpec.GetFullName());
  writer.Text("\n");
  writer.Text(Translate("Measurement device:") + " " + GetDeviceInfo());
  writer.Text("\n\n");
}

void ZtAppAnalyzeMntrWindow::EndReport(ZtDocWriter& writer) {
  writer.End();
}

void ZtAppAnalyzeMntrWindow::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtMntrTestAnalyze:
      if (message.GetTarget() != GetRefID()) break;
      if (mPhase == kMatchingPhase) {
        // Stopping the matching keeps the fields as they are.
        StopRun(false);
        return;
      }
      // The tests change only from idle, before the base handles the message; data 1 selects the
      // quick set.
      if (mPhase == 0) SetTests(message.GetData() == 1);
      break;
    case ZtMntrTestMatchColor:
      if (message.GetTarget() != GetRefID()) break;
      // Stops an analysis as well as a matching; a new matching starts only from idle.
      if (mPhase != 0) {
        StopRun(true);
      } else {
        StartMatching();
      }
      return;
    case ZtMntrTestSetTargetColor: {
      if (message.GetTarget() != GetRefID()) break;
      ZtVector target;
      target.SetString(message.GetStr());
      // Text that does not give three components leaves the previous target in place.
      if (target.GetDim() == 3) {
        target.SetType(ZtSpace::XYZ);
        mTargetColor = target;
      }
      return;
    }
    default:
      break;
  }
  ZtAppAnalyzeMntrBase::DoMessage(message);
}
