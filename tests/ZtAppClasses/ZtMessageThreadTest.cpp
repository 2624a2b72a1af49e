/*
 * Exercises the single message slot between an owner and its worker thread, and the progress and
 * stop requests that travel through it. Workers that are never started are driven from the test's
 * own thread, so each step has a fixed outcome; the others run for real and are watched with
 * Eventually. A computation takes notice of the owner only inside DoProgress or DoStatus: there a
 * pending query is answered in the same slot, and a stop becomes a ZtError that unwinds the
 * computation.
 */
#include "ZtAppClasses/ZtMessageThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"
#include "support/ZtThreadTestKit.h"

namespace ztmessagethread_test {

using zttest::Eventually;
using PlainWorker = zttest::Worker<ZtMessageThread>;
using ProgressWorker = zttest::Worker<ZtProgressThread>;

class ZtMessageThreadTest : public zttest::QuietTest {};

TEST_F(ZtMessageThreadTest, ASecondMessageIsDroppedWhileOneIsPending) {
  PlainWorker worker([](PlainWorker&) {});
  worker.SetMessage(ZtMessage(1, 0, 10, "first"));
  worker.SetMessage(ZtMessage(2, 0, 20, "second"));
  EXPECT_TRUE(worker.MessagePending());
  worker.DoMessage();
  EXPECT_FALSE(worker.MessagePending());
  worker.SetMessage(ZtMessage(3));
  // Clearing has to reset the stored command to 0 as well as the pending flag.
  worker.ClearMessage();
  EXPECT_FALSE(worker.MessagePending());
  EXPECT_EQ(worker.GetMessage().GetCmd(), 0);
  worker.Stop();
  // Nothing is pending here, so the error comes from the stop alone.
  EXPECT_ZT_ERROR(worker.DoMessage(), ZtErr::Cancel);
}

// The owner asks a running computation for its progress, then stops it by
// message.
TEST_F(ZtMessageThreadTest, ProgressWorkerAnswersQueriesAndStopsOn13001) {
  std::atomic<int> reports{0};
  ProgressWorker worker([&](ProgressWorker& self) {
    self.DoProgress(0.5);
    self.DoStatus("Measuring");
    for (;;) {
      // Counted only after the progress and the status text are set, so a count above 0 proves
      // that a query will find both.
      ++reports;
      self.DoProgress(0.5);
      std::this_thread::yield();
    }
  });
  worker.Start();
  ASSERT_TRUE(Eventually([&] { return reports.load() > 0; }));
  worker.SetMessage(ZtMessage(ZtProgressThread::kProgressQuery));
  // The reply comes back in the slot that held the query, so it may be read only once the pending
  // flag has dropped.
  ASSERT_TRUE(Eventually([&] { return !worker.MessagePending(); }));
  const ZtMessage reply = worker.GetMessage();
  EXPECT_EQ(reply.GetCmd(), 13000);
  // Progress travels as whole thousandths: 0.5 becomes 500.
  EXPECT_EQ(reply.GetData(), 500);
  EXPECT_EQ(std::string(reply.GetStr().c_str()), "Measuring");

  worker.SetMessage(ZtMessage(ZtThreadStopMssg));
  // The worker's loop has no exit of its own; only the error thrown by DoProgress can end it.
  ASSERT_TRUE(Eventually([&] { return !worker.IsRunning(); }));
  worker.Join();
  EXPECT_EQ(worker.GetError().GetErr(), 56u);
  EXPECT_EQ(worker.GetMessage().GetCmd(), ZtThreadStopMssg);
  EXPECT_GT(reports.load(), 0);
}

TEST_F(ZtMessageThreadTest, StopCancelsBeforeTheValueIsStored) {
  ProgressWorker worker([](ProgressWorker&) {});
  ZtProgress* progress = &worker;  // computations hold it as a plain progress
  progress->DoProgress(0.25);
  worker.Stop();
  EXPECT_TRUE(worker.StopPending());
  EXPECT_ZT_ERROR(progress->DoProgress(0.75), ZtErr::Cancel);
  worker.SetMessage(ZtMessage(ZtProgressThread::kProgressQuery));
  EXPECT_ZT_ERROR(progress->DoStatus("late"), ZtErr::Cancel);  // answers, then cancels
  // Still 250 from the first call: the 0.75 was refused before it was stored, while the text
  // "late" was kept because DoStatus answers before it throws.
  EXPECT_EQ(worker.GetMessage().GetData(), 250);
  EXPECT_EQ(std::string(worker.GetMessage().GetStr().c_str()), "late");
}

// A command that is neither a query nor a stop must not throw or leave a reply: DoProgress returns
// as usual and the command reads 0.
TEST_F(ZtMessageThreadTest, OtherCommandsOnlyClearThePendingFlag) {
  ProgressWorker worker([](ProgressWorker&) {});
  worker.SetMessage(ZtMessage(4711, 0, 1, "other"));
  worker.DoProgress(0.5);
  EXPECT_FALSE(worker.MessagePending());
  EXPECT_EQ(worker.GetMessage().GetCmd(), 0);
}

TEST_F(ZtMessageThreadTest, DestroyingARunningWorkerStopsAndJoinsIt) {
  // Both flags are declared outside the block so that they outlive the worker thread that writes
  // them.
  std::atomic<bool> ended{false};
  std::atomic<bool> started{false};
  {
    ProgressWorker worker([&](ProgressWorker& self) {
      started = true;
      try {
        for (;;) self.DoProgress(0.1);
      } catch (const ZtError&) {
        ended = true;
        // Passed on so that the worker still ends by the error, as it would without this handler.
        throw;
      }
    });
    worker.Start();
    // Without this wait the worker could be destroyed before its body ran, and "ended" would stay
    // false.
    ASSERT_TRUE(Eventually([&] { return started.load(); }));
  }
  EXPECT_TRUE(ended);
}

// The stop may arrive before the new thread has reached its function. If starting up cleared the
// request, the endless loop would go on and Join would never return.
TEST_F(ZtMessageThreadTest, StopRightAfterStartIsNotLost) {
  ProgressWorker worker([](ProgressWorker& self) {
    for (;;) self.DoProgress(0.1);
  });
  worker.Start();
  worker.Stop();
  worker.Join();
  EXPECT_EQ(worker.GetError().GetErr(), 56u);
}

}  // namespace ztmessagethread_test
