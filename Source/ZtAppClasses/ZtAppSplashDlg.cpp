#include "ZtAppClasses/ZtAppSplashDlg.h"

#include <cstdint>

#include "ZtSystem/ZtSystem.h"

namespace {

enum : long { kHeartbeat = 0, kShowSplash = 1011, kClose = 1101 };

}  // namespace

ZtAppSplashDlg::ZtAppSplashDlg(unsigned long ms) : ZtCommObject(0, true), mDuration(ms) {
  refID = static_cast<int64_t>(reinterpret_cast<intptr_t>(this));
}

ZtAppSplashDlg::~ZtAppSplashDlg() = default;

void ZtAppSplashDlg::Init() {
  CallUI(ZtMessage(kShowSplash, 0, GetRefID(), ZtString(), 0));
  mStartTick = static_cast<unsigned long>(ZtSystem::TickCount());
}

void ZtAppSplashDlg::Close() {
  CallUI(ZtMessage(kClose, GetRefID(), 0, ZtString(), 0));
}

void ZtAppSplashDlg::DoMessage(const ZtMessage& message) {
  const bool timedOut = message.GetCmd() == kHeartbeat && ZtSystem::TickCountSince(mStartTick) >= mDuration;
  if (message.GetCmd() != kClose && !timedOut) return;
  Close();
  Delete();
}
