#include "ZtAppClasses/ZtAppSimpleTextWindow.h"

#include <cstdint>

namespace {

enum : long { kOpenWindow = 4490, kSimpleText = 4491, kTitle = 1103, kClose = 1101 };

}  // namespace

ZtAppSimpleTextWindow::ZtAppSimpleTextWindow(const ZtString& title) : ZtCommObject(0, true), mTitle(title) {
  refID = static_cast<int64_t>(reinterpret_cast<intptr_t>(this));
}

ZtAppSimpleTextWindow::~ZtAppSimpleTextWindow() = default;

void ZtAppSimpleTextWindow::Init() {
  CallUI(ZtMessage(kOpenWindow, 0, GetRefID(), ZtString(), 0));
  InitUI();
}

void ZtAppSimpleTextWindow::InitUI() {
  CallUI(ZtMessage(kTitle, GetRefID(), 0, mTitle, 0));
  CallUI(ZtMessage(kSimpleText, GetRefID(), 0, mText, 0));
}

void ZtAppSimpleTextWindow::SetText(const ZtString& text) {
  mText = text;
  CallUI(ZtMessage(kSimpleText, GetRefID(), 0, mText, 0));
}

void ZtAppSimpleTextWindow::Close() {
  CallUI(ZtMessage(kClose, GetRefID(), 0, ZtString(), 0));
  Delete();
}

void ZtAppSimpleTextWindow::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() == kSimpleText) {
    mText = message.GetStr();
  } else if (message.GetCmd() == kClose) {
    Close();
  }
}
