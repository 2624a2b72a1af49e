/*
 * Puts up a splash window and ends it on whichever comes first, a close message or a heartbeat
 * after its time.
 */
#include "ZtAppClasses/ZtAppSplashDlg.h"

#include <cstdint>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtSystem/ZtSystem.h"

ZtAppSplashDlg::ZtAppSplashDlg(unsigned long ms) : ZtCommObject(0, true), mDuration(ms) {
  refID = static_cast<int64_t>(reinterpret_cast<intptr_t>(this));
}

ZtAppSplashDlg::~ZtAppSplashDlg() = default;

void ZtAppSplashDlg::Init() {
  CallUI(ZtMessage(ZtSplash, 0, GetRefID(), ZtString(), 0));
  mStartTick = static_cast<unsigned long>(ZtSystem::TickCount());
}

void ZtAppSplashDlg::Close() {
  CallUI(ZtMessage(ZtClose, GetRefID(), 0, ZtString(), 0));
}

void ZtAppSplashDlg::DoMessage(const ZtMessage& message) {
  // With a duration of 2000, a heartbeat after 1990 ticks changes nothing; the first one at 2000
  // or more closes.
  const bool timedOut = message.GetCmd() == ZtHeartbeat && ZtSystem::TickCountSince(mStartTick) >= mDuration;
  if (message.GetCmd() != ZtClose && !timedOut) return;
  Close();
  Delete();
}
