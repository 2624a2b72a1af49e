#include "MCLib/MCGuideTavec.h"

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtAppDicomMntrTestWindow.h"
#include "ZtAppClasses/ZtAppDisplayEvalWindow.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtString.h"

MCGuideDicom::MCGuideDicom(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {
  ReadDisplayIndex();
  MCGuidePanel::Activate();
  mWindow = new ZtAppDicomMntrTestWindow();
  try {
    mWindow->SetRefID(GetRefID());
    mWindow->Init(mDisplayIndex, static_cast<unsigned long>(GetRefID()));
  } catch (...) {
    mWindow->Delete();
    mWindow = nullptr;
    throw;
  }
}

MCGuideDicom::~MCGuideDicom() {
  if (mWindow) mWindow->Delete();
}

void MCGuideDicom::ReadDisplayIndex() {
  mDisplayIndex = static_cast<int>(mGuide.GetCalibrator().GetMonitorIndex());
}

void MCGuideDicom::Activate() {
  ReadDisplayIndex();
  MCGuidePanel::Activate();
  mWindow->Init(mDisplayIndex, static_cast<unsigned long>(GetRefID()));
  UpdateUI();
}

void MCGuideDicom::DeActivate() {
  mActive = false;
}

// A guide destroyed while this page is shown never leaves it: the window
// goes with the page rather than staying registered under a dead page id.
MCGuideTavec::~MCGuideTavec() {
  DeleteWindow();
}

void MCGuideTavec::DeleteWindow() {
  if (!mWindow) return;
  mWindow->Delete();
  mWindow = nullptr;
}

void MCGuideTavec::Activate() {
  const int display = static_cast<int>(mGuide.GetCalibrator().GetMonitorIndex());
  // Readings of another display are no readings of this one.
  if (mWindow && display != mDisplayIndex) DeleteWindow();
  mDisplayIndex = display;
  MCGuidePanel::Activate();
  if (!mWindow) {
    // Kept by the page only once Init has succeeded; Init's errors reach
    // the caller and the next activation tries again.
    auto* window = new ZtAppDisplayEval4MCGuideWindow();
    try {
      window->SetRefID(GetRefID());
      window->Init(mDisplayIndex, static_cast<unsigned long>(GetRefID()));
    } catch (...) {
      window->Delete();
      throw;
    }
    mWindow = window;
  } else {
    // Shown again: what Save can write is as it was left.
    mWindow->SendSaveState();
  }
  UpdateUI();
}

void MCGuideTavec::DeActivate() {
  // The readings stay for the next visit; a run still going stops, as its
  // patches are no longer shown.
  if (mWindow && mWindow->GetPhase() != 0)
    mWindow->DoMessage(ZtMessage(ZtMntrTestAnalyze, GetRefID(), 0, ZtString(), 0));
  mActive = false;
}

ZtString ReportVersionStr() {
  switch (ZtAppAnalyzeMntrBase::GetTAVECVersion()) {
    case 1:
      return "v1.2.2";
    case 2:
      return "v1.3.1";
    case 3:
      return "v2.0.0";
    default:
      return "undefined TAVEC version";
  }
}
