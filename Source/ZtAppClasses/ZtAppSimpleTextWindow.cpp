/*
 * Keeps one text in step with a GUI window: Init opens the window and fills it, SetText replaces
 * the text on both sides, and DoMessage takes over edits or closes the window and releases the
 * object.
 */
#include "ZtAppClasses/ZtAppSimpleTextWindow.h"

#include <cstdint>

#include "ZtAppClasses/ZtMessageCodes.h"

ZtAppSimpleTextWindow::ZtAppSimpleTextWindow(const ZtString& title) : ZtCommObject(0, true), mTitle(title) {
  refID = static_cast<int64_t>(reinterpret_cast<intptr_t>(this));
}

ZtAppSimpleTextWindow::~ZtAppSimpleTextWindow() = default;

void ZtAppSimpleTextWindow::Init() {
  CallUI(ZtMessage(ZtOpenSimpleTextWindow, 0, GetRefID(), ZtString(), 0));
  InitUI();
}

void ZtAppSimpleTextWindow::InitUI() {
  CallUI(ZtMessage(ZtWindowTitle, GetRefID(), 0, mTitle, 0));
  CallUI(ZtMessage(ZtSimpleText, GetRefID(), 0, mText, 0));
}

void ZtAppSimpleTextWindow::SetText(const ZtString& text) {
  mText = text;
  CallUI(ZtMessage(ZtSimpleText, GetRefID(), 0, mText, 0));
}

void ZtAppSimpleTextWindow::Close() {
  CallUI(ZtMessage(ZtClose, GetRefID(), 0, ZtString(), 0));
  Delete();
}

void ZtAppSimpleTextWindow::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() == ZtSimpleText) {
    // Stored without sending it back, so an edit is not echoed to the window it came from.
    mText = message.GetStr();
  } else if (message.GetCmd() == ZtClose) {
    Close();
  }
}
