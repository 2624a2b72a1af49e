#include "MCLib/MCGuidePanel.h"

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtMessageCodes.h"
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
  if (!ZtSystem::FileExists(file)) return true;
  ZtMessageCollector answers;
  // Overwriting loses what the file holds, whatever the new content is: No
  // is the default answer.
  CallUI(ZtMessage(ZtTranslationString, 0, ZtQuestionDefaultNo,
                   "This file already exists! Do you want to overwrite it?", answers.GetRefID()));
  // Only a yes overwrites: a dialog closed without an answer keeps the file.
  return answers.GetCount() > 0 && answers.GetMessage(answers.GetCount() - 1).GetData() == 1;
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
