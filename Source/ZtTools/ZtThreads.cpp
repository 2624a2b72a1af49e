/*
 * Runs a computation on a POSIX thread and brings its outcome back to the owner. Start sets the
 * flags and hands the object to its back end, whose new thread enters Run; Run calls Execute and
 * turns whatever it throws into the stored error. Stopping is cooperative: a request only raises a
 * flag that Execute has to look at, and the joins wait until it returns.
 */
#include "ZtTools/ZtThreads.h"

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace {

ZtError ErrorWithText(unsigned long code, const char* text) {
  return ZtError(code, text, __FILE__, __LINE__);
}

}  // namespace

// --- Back ends -------------------------------------------------------------------------

ZtThreadObj::~ZtThreadObj() = default;

ZtPThreadObj::~ZtPThreadObj() {
  Join();
}

// Create passes a ZtThread*, the very type the void* is cast back to; a pointer to a derived class
// could hold another address.
void* ZtPThreadObj::StartRoutine(void* thread) {
  static_cast<ZtThread*>(thread)->Run();
  return nullptr;
}

void ZtPThreadObj::Create(ZtThread* thread) {
  Join();  // a previous worker of this object, ended or forgotten
  // pthread_create returns its error code instead of setting errno, so err is what gets compared
  // and given to strerror.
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
  // Joining a POSIX thread twice is undefined, so the flag lets repeated calls return at once.
  if (!mJoinable) return;
  pthread_join(mThread, nullptr);
  mJoinable = false;
}

void ZtPThreadObj::Kill() {
  // Signal 0 delivers nothing; it only checks the thread.
  if (mJoinable) pthread_kill(mThread, 0);
}

// --- ZtThread -----------------------------------------------------------------------------

ZtThread::ZtThread() : mBackEnd(new ZtPThreadObj()) {}

ZtThread::~ZtThread() {
  StopAndJoin();
  delete mBackEnd;
}

void ZtThread::StopAndJoin() {
  // A lock apart from mLock: the worker needs mLock to store its error at the end of Run, and
  // would deadlock with an owner that held it while waiting.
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
  // Set before Create, because a short worker may finish and clear the flag before Create returns;
  // setting it afterwards would mark an ended thread as running.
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
    // The error goes in before the running flag drops, so an owner that sees the thread stopped
    // reads the final error.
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
