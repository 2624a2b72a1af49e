#include "MCLib/MCGuidePanel.h"

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtAppClasses/ZtReplaceQuestion.h"
#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtSystem.h"

MCGuidePanel::MCGuidePanel(MCGuide& guide, long id, long openCommand, long parameter)
    : ZtCommObject(id, true), mOpenCommand(openCommand), mParameter(parameter), mGuide(guide) {}

MCGuidePanel::~MCGuidePanel() = default;

long MCGuidePanel::SendToGUI(long cmd, long data, const ZtString& text) {
  return CallUI(ZtMessage(cmd, GetRefID(), data, text, 0));
}

bool MCGuidePanel::MayReplaceFile(const ZtFileSpec& file) {
  return ZtReplaceQuestion::MayReplace(*this, file);
}

void MCGuidePanel::DoCalibration() {
  // The page asks for the curves after a calibration or an edit; a failure
  // leaves the display as it was and must not end the page's own work.
  try {
    mGuide.DoCalibration();
  } catch (...) {
  }
}

void MCGuidePanel::Enable(bool enable) {
  if (enable && mOpenCommand != 0) SendToGUI(MCEnablePanel, mOpenCommand, ZtString());
}

void MCGuidePanel::Activate() {
  if (mOpenCommand != 0) SendToGUI(mOpenCommand, mParameter, ZtString());
  mActive = true;
}

void MCGuidePanel::DeActivate() {
  mActive = false;
}

void MCGuidePanel::LoadSettings(ZtDataBase&) {}

void MCGuidePanel::SaveSettings(ZtDataBase&) {}
