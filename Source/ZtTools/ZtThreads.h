#ifndef ZTTOOLS_ZTTHREADS_H
#define ZTTOOLS_ZTTHREADS_H

#include <pthread.h>

#include <atomic>
#include <mutex>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtObject.h"

class ZtThread;

// The operating-system thread behind a ZtThread.
class ZtThreadObj {
 public:
  virtual ~ZtThreadObj();
  // Starts a thread that calls thread->Run(); a ZtError when it cannot.
  virtual void Create(ZtThread* thread) = 0;
  // Waits for the thread's end.
  virtual void Join() = 0;
  // Tests that the thread exists; it does not end it.
  virtual void Kill() = 0;
};

// POSIX threads. A thread that was started is joined once, by Join or by the
// next Create or by the destructor, so none is left unjoined.
class ZtPThreadObj : public ZtThreadObj {
 public:
  ~ZtPThreadObj() override;
  // "Could not create another thread because of lack of resources (too many
  // threads?)." or "The pthread attribute delivered to pthread_create() was
  // invalid." (code 2), or code 2 with the system's text for other failures.
  void Create(ZtThread* thread) override;
  void Join() override;
  void Kill() override;

 private:
  static void* StartRoutine(void* thread);

  pthread_t mThread{};
  bool mJoinable = false;
};

// A computation on a worker thread: Start runs Execute there; whatever
// Execute throws becomes the stored error. The owner may ask it to stop
// (Execute looks at the request), wait for it, or forget it.
//
// The flags are atomic and the shared values sit behind one lock, so owner
// and worker may use the object at the same time. A derived class whose
// Execute uses members of its own joins in its destructor (StopAndJoin), as
// the message and progress threads (ZtAppClasses/ZtMessageThread) do: the
// worker must not outlive what it runs on.
class ZtThread : public ZtObject {
  ZT_DECLARE_CAST(ZtThread, ZtObject)

 public:
  ZtThread();
  ~ZtThread() override;

  // Clears the error and starts the worker; a failure to start becomes the
  // stored error (2 "ZtUnexpectedErr" without a back end) and leaves the
  // thread not running. Nothing while it runs.
  virtual void Start();
  // Waits for the worker (after testing it when a stop is requested), then
  // clears the stop request and the running flag.
  virtual void Join();
  // Forgets the worker without ending it: not running, error 56. Its later
  // end no longer changes the error; Join and the destructor still wait for
  // it.
  virtual void Kill();
  // Asks the body to stop.
  virtual void Stop();
  // The worker's body: runs Execute and stores how it ended.
  virtual void Run();
  virtual void Execute() = 0;

  bool IsRunning() const { return mRunning.load(); }
  bool StopRequested() const { return mStopRequested.load(); }
  ZtError GetError() const;

 protected:
  // Requests a stop and waits for the worker; for destructors.
  void StopAndJoin();
  void SetError(const ZtError& error);
  // The one lock of the values that owner and worker share.
  std::mutex& Lock() const { return mLock; }
  void RequestStop() { mStopRequested.store(true); }
  // Puts another back end in place (owned; null for none), after waiting for
  // a worker of the old one.
  void ReplaceBackEnd(ZtThreadObj* backEnd);

 private:
  mutable std::mutex mLock;
  std::atomic<bool> mRunning{false};
  std::atomic<bool> mStopRequested{false};
  std::atomic<bool> mForgotten{false};
  ZtError mError;
  ZtThreadObj* mBackEnd;
  std::mutex mJoinLock;  // one Join at a time
};

#endif
