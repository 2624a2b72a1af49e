/*
 * Passes one message at a time from an owner to its worker thread and one reply back, with
 * mPending as the handshake. SetMessage fills the slot and raises the flag; a progress worker
 * notices it in DoProgress or DoStatus, whose call to DoMessage answers through Reply and lowers
 * it. Both messages, the progress and the status are guarded by Lock(), which no method holds
 * while calling another that takes it.
 */
#include "ZtAppClasses/ZtMessageThread.h"

#include <mutex>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"

namespace {

// Strings share their text blocks without synchronisation: every text that
// passes between owner and worker is copied into a block of its own.
ZtString OwnCopy(const ZtString& text) {
  return ZtString(text.c_str(), text.length(), false);
}

ZtMessage OwnCopy(const ZtMessage& message) {
  ZtMessage copy(message);
  copy.str = OwnCopy(message.str);
  return copy;
}

}  // namespace

// --- ZtMessageThread ---------------------------------------------------------------

ZtMessageThread::~ZtMessageThread() {
  StopAndJoin();
}

void ZtMessageThread::SetMessage(const ZtMessage& message) {
  std::lock_guard<std::mutex> lock(Lock());
  if (mPending.load()) return;
  mMessage = OwnCopy(message);
  mPending.store(true);
}

ZtMessage ZtMessageThread::GetMessage() const {
  std::lock_guard<std::mutex> lock(Lock());
  return OwnCopy(mReply);
}

void ZtMessageThread::DoMessage() {
  mPending.store(false);
  if (StopRequested()) ZT_THROW(ZtErr::Cancel);
}

void ZtMessageThread::ClearMessage() {
  std::lock_guard<std::mutex> lock(Lock());
  mPending.store(false);
  mMessage = ZtMessage();
  mReply = ZtMessage();
}

long ZtMessageThread::PendingCommand() const {
  std::lock_guard<std::mutex> lock(Lock());
  return mPending.load() ? mMessage.GetCmd() : 0;
}

void ZtMessageThread::Reply(const ZtMessage& reply) {
  std::lock_guard<std::mutex> lock(Lock());
  mReply = OwnCopy(reply);
  mPending.store(false);
}

// --- ZtProgressThread ----------------------------------------------------------------

ZtProgressThread::~ZtProgressThread() {
  // Joins here as well, because the base destructor runs only after mStatus is gone, while the
  // worker could still be using it.
  StopAndJoin();
}

void ZtProgressThread::DoMessage() {
  const long command = PendingCommand();
  if (command == kProgressQuery) {
    double progress;
    ZtString status;
    {
      // The block releases the lock before Reply takes it again; std::mutex is not recursive.
      std::lock_guard<std::mutex> lock(Lock());
      progress = mProgress;
      status = OwnCopy(mStatus);
    }
    // The cast truncates: a progress of 0.4256 goes out as 425.
    Reply(ZtMessage(kProgressQuery, 0, static_cast<long>(1000 * progress), status, 0));
  } else if (command == ZtThreadStopMssg) {
    Reply(ZtMessage(ZtThreadStopMssg, 0, 0, ZtString(), 0));
    RequestStop();
  } else if (command != 0) {
    // An unknown command gets no reply, but its flag must fall or SetMessage would drop every
    // later message.
    DropPending();
  }
  if (StopRequested()) ZT_THROW(ZtErr::Cancel);
}

void ZtProgressThread::DoProgress(double fraction) {
  if (StopRequested()) ZT_THROW(ZtErr::Cancel);
  {
    std::lock_guard<std::mutex> lock(Lock());
    mProgress = fraction;
  }
  if (MessagePending()) DoMessage();
}

void ZtProgressThread::DoStatus(const ZtString& text) {
  {
    std::lock_guard<std::mutex> lock(Lock());
    mStatus = OwnCopy(text);
  }
  if (MessagePending()) DoMessage();
}
