#include "MCLib/MCGuideTavec.h"

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtAppDicomMntrTestWindow.h"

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
