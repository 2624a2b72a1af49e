#include "MCLib/MCGuideTavec.h"

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtAppDicomMntrTestWindow.h"
#include "ZtAppClasses/ZtAppDisplayEvalWindow.h"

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
  mDisplayIndex = static_cast<int>(mGuide.GetCalibrator().GetMonitorIndex());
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
  }
  UpdateUI();
}

void MCGuideTavec::DeActivate() {
  DeleteWindow();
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
