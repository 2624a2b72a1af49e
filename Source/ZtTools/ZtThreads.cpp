#include "ZtTools/ZtThreads.h"

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "ZtAppClasses/ZtMessageCodes.h"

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

ZtError ErrorWithText(unsigned long code, const char* text) {
  return ZtError(code, text, __FILE__, __LINE__);
}

}  // namespace

// --- Back ends -------------------------------------------------------------------------

ZtThreadObj::~ZtThreadObj() = default;

ZtPThreadObj::~ZtPThreadObj() {
  Join();
}

void* ZtPThreadObj::StartRoutine(void* thread) {
  static_cast<ZtThread*>(thread)->Run();
  return nullptr;
}

void ZtPThreadObj::Create(ZtThread* thread) {
  Join();  // a previous worker of this object, ended or forgotten
  const int err = pthread_create(&mThread, nullptr, StartRoutine, thread);
  if (err == 0) {
    mJoinable = true;
    return;
  }
  if (err == EAGAIN) {
    ZT_THROW_MSG(ZtErr::UnexpectedErr,
                 "Could not create another thread because of lack of resources (too many threads?).");
  }
  if (err == EINVAL)
    ZT_THROW_MSG(ZtErr::UnexpectedErr, "The pthread attribute delivered to pthread_create() was invalid.");
  ZT_THROW_MSG(ZtErr::UnexpectedErr, std::strerror(err));
}

void ZtPThreadObj::Join() {
  if (!mJoinable) return;
  pthread_join(mThread, nullptr);
  mJoinable = false;
}

void ZtPThreadObj::Kill() {
  if (mJoinable) pthread_kill(mThread, 0);
}

// --- ZtThread -----------------------------------------------------------------------------

ZtThread::ZtThread() : mBackEnd(new ZtPThreadObj()) {}

ZtThread::~ZtThread() {
  StopAndJoin();
  delete mBackEnd;
}

void ZtThread::StopAndJoin() {
  std::lock_guard<std::mutex> joining(mJoinLock);
  mStopRequested.store(true);
  if (mBackEnd) mBackEnd->Join();
  mStopRequested.store(false);
  mRunning.store(false);
}

void ZtThread::ReplaceBackEnd(ZtThreadObj* backEnd) {
  Join();
  delete mBackEnd;
  mBackEnd = backEnd;
}

ZtError ZtThread::GetError() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mError;
}

void ZtThread::SetError(const ZtError& error) {
  std::lock_guard<std::mutex> lock(mLock);
  mError = error;
}

void ZtThread::Start() {
  if (mRunning.load()) return;
  SetError(ZtError());
  if (!mBackEnd) {
    SetError(ErrorWithText(ZtErr::UnexpectedErr, "ZtUnexpectedErr"));
    return;
  }
  mForgotten.store(false);
  // Cleared here rather than on the worker, so that a stop asked for right
  // after Start is not lost.
  mStopRequested.store(false);
  mRunning.store(true);
  try {
    mBackEnd->Create(this);
  } catch (const ZtError& e) {
    mRunning.store(false);
    SetError(e);
  } catch (...) {
    mRunning.store(false);
    SetError(ErrorWithText(ZtErr::UnexpectedErr, "ZtUnexpectedErr"));
  }
}

void ZtThread::Run() {
  if (!mForgotten.load()) mRunning.store(true);
  ZtError ended;
  try {
    Execute();
  } catch (const ZtError& e) {
    ended = e;
  } catch (const std::exception& e) {
    ended = ErrorWithText(ZtErr::UnexpectedErr, e.what());
  } catch (...) {
    ended = ErrorWithText(ZtErr::UnexpectedErr, "ZtUnexpectedErr");
  }
  if (!mForgotten.load()) {
    SetError(ended);
    mRunning.store(false);
    mStopRequested.store(false);
  }
}

void ZtThread::Stop() {
  mStopRequested.store(true);
}

void ZtThread::Join() {
  std::lock_guard<std::mutex> joining(mJoinLock);
  if (mBackEnd) {
    if (mRunning.load() && mStopRequested.load()) mBackEnd->Kill();
    mBackEnd->Join();
  }
  mStopRequested.store(false);
  mRunning.store(false);
}

void ZtThread::Kill() {
  if (mBackEnd) mBackEnd->Kill();
  mForgotten.store(true);
  mRunning.store(false);
  mStopRequested.store(false);
  SetError(ErrorWithText(ZtErr::Cancel, "ZtCancel"));
}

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
  StopAndJoin();
}

void ZtProgressThread::DoMessage() {
  const long command = PendingCommand();
  if (command == kProgressQuery) {
    double progress;
    ZtString status;
    {
      std::lock_guard<std::mutex> lock(Lock());
      progress = mProgress;
      status = OwnCopy(mStatus);
    }
    Reply(ZtMessage(kProgressQuery, 0, static_cast<long>(1000 * progress), status, 0));
  } else if (command == ZtThreadStopMssg) {
    Reply(ZtMessage(ZtThreadStopMssg, 0, 0, ZtString(), 0));
    RequestStop();
  } else if (command != 0) {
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
