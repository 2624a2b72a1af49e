#include "ZtAppClasses/ZtAppServices.h"

#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessageCodes.h"

namespace {

// Sends one message to the GUI through a communication object of its own,
// addressed to that object (or to 0).
void SendToGUI(long cmd, long data, const ZtString& text, bool toItself) {
  auto* sender = new ZtCommObject(0, false);
  sender->SetRefID(reinterpret_cast<long>(sender));
  try {
    sender->CallUI(ZtMessage(cmd, toItself ? sender->GetRefID() : 0, data, text, 0));
  } catch (...) {
    sender->Delete();
    throw;
  }
  sender->Delete();
}

}  // namespace

ZtDataBase* ZtAppPreferences() {
  ZtApplication* application = ZtApplication::Instance();
  return application ? application->GetPreferences() : nullptr;
}

ZtString ZtAppName() {
  ZtApplication* application = ZtApplication::Instance();
  return application ? application->GetName() : ZtString();
}

void ZtAppInfoBox(long textId, const ZtString& text) {
  SendToGUI(ZtInfoBox, textId, text, true);
}

void ZtAppAddLog(const ZtString& line) {
  SendToGUI(ZtAddLog, 0, line, false);
}
