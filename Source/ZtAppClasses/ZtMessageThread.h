#ifndef ZTAPPCLASSES_ZTMESSAGETHREAD_H
#define ZTAPPCLASSES_ZTMESSAGETHREAD_H

#include <atomic>

#include "ZtAppClasses/ZtMessage.h"
#include "ZtIO/ZtProgress.h"
#include "ZtTools/ZtThreads.h"

// The worker threads that speak application messages with their owner. They
// sit with the messages and their codes; the worker thread itself
// (ZtTools/ZtThreads.h) knows nothing of them.

// A worker with one pending message from the owner and one reply. A message
// that arrives while one is pending is dropped.
class ZtMessageThread : public ZtThread {
  ZT_DECLARE_CAST(ZtMessageThread, ZtThread)

 public:
  ~ZtMessageThread() override;

  virtual void SetMessage(const ZtMessage& message);
  // A copy of the reply.
  virtual ZtMessage GetMessage() const;
  // Clears the pending flag; "ZtCancel" when a stop is requested.
  virtual void DoMessage();

  bool MessagePending() const { return mPending.load(); }
  // Clears the pending flag and both messages.
  void ClearMessage();

 protected:
  // The pending message's command (0 when none); called under no lock.
  long PendingCommand() const;
  // Makes the reply and clears the pending flag.
  void Reply(const ZtMessage& reply);
  void DropPending() { mPending.store(false); }

 private:
  std::atomic<bool> mPending{false};
  ZtMessage mMessage;
  ZtMessage mReply;
};

// A worker that is its own progress listener: the computation reports into
// it, the owner asks for the progress with message 13000 (the reply's data is
// 1000 times the fraction, its text the status) and cancels with 13001
// (ZtThreadStopMssg) or Stop; the computation then ends with 56 "ZtCancel"
// from its next report.
class ZtProgressThread : public ZtMessageThread, public ZtProgress {
  ZT_DECLARE_CAST(ZtProgressThread, ZtMessageThread)

 public:
  static constexpr long kProgressQuery = 13000;

  ~ZtProgressThread() override;

  void DoMessage() override;
  // "ZtCancel" when a stop is requested; otherwise stores the value and
  // answers a pending message.
  void DoProgress(double fraction) override;
  void DoStatus(const ZtString& text) override;
  bool StopPending() const { return StopRequested(); }

 private:
  double mProgress = 0;
  ZtString mStatus;
};

#endif
