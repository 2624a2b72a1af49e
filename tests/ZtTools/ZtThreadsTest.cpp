#include "ZtTools/ZtThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"

namespace ztthreads_test {

// A gate the worker waits at until the test opens it.
class Gate {
 public:
  void Open() {
    std::lock_guard<std::mutex> lock(mLock);
    mOpen = true;
    mChanged.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mLock);
    mChanged.wait(lock, [this] { return mOpen; });
  }

 private:
  std::mutex mLock;
  std::condition_variable mChanged;
  bool mOpen = false;
};

// Waits (yielding) until done() holds; false after a generous deadline, so
// that a fault fails the test instead of hanging it.
template <class F>
bool Eventually(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// A worker whose body the test gives.
template <class Base>
class Worker : public Base {
 public:
  explicit Worker(std::function<void(Worker&)> body) : mBody(std::move(body)) {}
  ~Worker() override { this->StopAndJoin(); }
  void Execute() override { mBody(*this); }
  using ZtThread::ReplaceBackEnd;

 private:
  std::function<void(Worker&)> mBody;
};

using PlainWorker = Worker<ZtMessageThread>;
using ProgressWorker = Worker<ZtProgressThread>;

// A back end whose Create fails as the test says.
class FailingBackEnd : public ZtThreadObj {
 public:
  explicit FailingBackEnd(int how) : mHow(how) {}
  void Create(ZtThread*) override {
    if (mHow == 0) ZT_THROW_MSG(ZtErr::UnexpectedErr, "Resource temporarily unavailable");
    throw std::runtime_error("odd");
  }
  void Join() override {}
  void Kill() override {}

 private:
  int mHow;
};

class ZtThreadsTest : public zttest::QuietTest {};

TEST_F(ZtThreadsTest, ErrorsOfTheBodyAreStored) {
  struct Case {
    std::function<void()> body;
    unsigned long code;
    std::string name;
  };
  const Case cases[] = {
      {[] {}, 0, ""},
      {[] { ZT_THROW(ZtErr::FormatErr); }, 19, "FormatErr"},
      {[] { throw std::runtime_error("broken pipe dream"); }, 2, "broken pipe dream"},
      {[] { throw 42; }, 2, "ZtUnexpectedErr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlainWorker worker([&](PlainWorker&) { c.body(); });
    worker.Start();
    worker.Join();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.GetError().GetErr(), c.code);
    if (c.code) {
      EXPECT_STREQ(worker.GetError().GetErrName(), c.name.c_str());
    }
  }
}

TEST_F(ZtThreadsTest, RunningFromStartToTheBodysEnd) {
  Gate gate;
  PlainWorker worker([&](PlainWorker&) { gate.Wait(); });
  worker.Join();  // never started: at once
  EXPECT_FALSE(worker.IsRunning());
  worker.Start();
  EXPECT_TRUE(worker.IsRunning());
  gate.Open();
  EXPECT_TRUE(Eventually([&] { return !worker.IsRunning(); }));
  worker.Join();
  EXPECT_EQ(worker.GetError().GetErr(), 0u);
}

TEST_F(ZtThreadsTest, StartWithoutBackEndOrWithAFailingOne) {
  PlainWorker worker([](PlainWorker&) {});
  worker.ReplaceBackEnd(nullptr);
  worker.Start();
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(worker.GetError().GetErr(), 2u);
  EXPECT_STREQ(worker.GetError().GetErrName(), "ZtUnexpectedErr");

  worker.ReplaceBackEnd(new FailingBackEnd(0));
  worker.Start();
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(worker.GetError().GetErr(), 2u);
  EXPECT_STREQ(worker.GetError().GetErrName(), "Resource temporarily unavailable");

  worker.ReplaceBackEnd(new FailingBackEnd(1));
  worker.Start();
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_STREQ(worker.GetError().GetErrName(), "ZtUnexpectedErr");
}

TEST_F(ZtThreadsTest, ASecondMessageIsDroppedWhileOneIsPending) {
  PlainWorker worker([](PlainWorker&) {});
  worker.SetMessage(ZtMessage(1, 0, 10, "first"));
  worker.SetMessage(ZtMessage(2, 0, 20, "second"));
  EXPECT_TRUE(worker.MessagePending());
  worker.DoMessage();
  EXPECT_FALSE(worker.MessagePending());
  worker.SetMessage(ZtMessage(3));
  worker.ClearMessage();
  EXPECT_FALSE(worker.MessagePending());
  EXPECT_EQ(worker.GetMessage().GetCmd(), 0);
  worker.Stop();
  EXPECT_ZT_ERROR(worker.DoMessage(), ZtErr::Cancel);
}

// The owner asks a running computation for its progress, then stops it by
// message.
TEST_F(ZtThreadsTest, ProgressWorkerAnswersQueriesAndStopsOn13001) {
  std::atomic<int> reports{0};
  ProgressWorker worker([&](ProgressWorker& self) {
    self.DoProgress(0.5);
    self.DoStatus("Measuring");
    for (;;) {
      ++reports;
      self.DoProgress(0.5);
      std::this_thread::yield();
    }
  });
  worker.Start();
  ASSERT_TRUE(Eventually([&] { return reports.load() > 0; }));
  worker.SetMessage(ZtMessage(ZtProgressThread::kProgressQuery));
  ASSERT_TRUE(Eventually([&] { return !worker.MessagePending(); }));
  const ZtMessage reply = worker.GetMessage();
  EXPECT_EQ(reply.GetCmd(), 13000);
  EXPECT_EQ(reply.GetData(), 500);
  EXPECT_EQ(std::string(reply.GetStr().c_str()), "Measuring");

  worker.SetMessage(ZtMessage(ZtThreadStopMssg));
  ASSERT_TRUE(Eventually([&] { return !worker.IsRunning(); }));
  worker.Join();
  EXPECT_EQ(worker.GetError().GetErr(), 56u);
  EXPECT_EQ(worker.GetMessage().GetCmd(), ZtThreadStopMssg);
  EXPECT_GT(reports.load(), 0);
}

TEST_F(ZtThreadsTest, StopCancelsBeforeTheValueIsStored) {
  ProgressWorker worker([](ProgressWorker&) {});
  ZtProgress* progress = &worker;  // computations hold it as a plain progress
  progress->DoProgress(0.25);
  worker.Stop();
  EXPECT_TRUE(worker.StopPending());
  EXPECT_ZT_ERROR(progress->DoProgress(0.75), ZtErr::Cancel);
  worker.SetMessage(ZtMessage(ZtProgressThread::kProgressQuery));
  EXPECT_ZT_ERROR(progress->DoStatus("late"), ZtErr::Cancel);  // answers, then cancels
  EXPECT_EQ(worker.GetMessage().GetData(), 250);
  EXPECT_EQ(std::string(worker.GetMessage().GetStr().c_str()), "late");
}

TEST_F(ZtThreadsTest, OtherCommandsOnlyClearThePendingFlag) {
  ProgressWorker worker([](ProgressWorker&) {});
  worker.SetMessage(ZtMessage(4711, 0, 1, "other"));
  worker.DoProgress(0.5);
  EXPECT_FALSE(worker.MessagePending());
  EXPECT_EQ(worker.GetMessage().GetCmd(), 0);
}

TEST_F(ZtThreadsTest, KillForgetsTheWorkerAndTheDestructorStillJoins) {
  Gate gate;
  std::atomic<bool> finished{false};
  {
    PlainWorker worker([&](PlainWorker&) {
      gate.Wait();
      ZT_THROW(ZtErr::FormatErr);
    });
    worker.Start();
    worker.Kill();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.GetError().GetErr(), 56u);
    gate.Open();
    worker.Join();
    EXPECT_EQ(worker.GetError().GetErr(), 56u);  // the late end changes nothing
    finished = true;
  }
  EXPECT_TRUE(finished);
}

TEST_F(ZtThreadsTest, DestroyingARunningWorkerStopsAndJoinsIt) {
  std::atomic<bool> ended{false};
  std::atomic<bool> started{false};
  {
    ProgressWorker worker([&](ProgressWorker& self) {
      started = true;
      try {
        for (;;) self.DoProgress(0.1);
      } catch (const ZtError&) {
        ended = true;
        throw;
      }
    });
    worker.Start();
    ASSERT_TRUE(Eventually([&] { return started.load(); }));
  }
  EXPECT_TRUE(ended);
}

TEST_F(ZtThreadsTest, StopRightAfterStartIsNotLost) {
  ProgressWorker worker([](ProgressWorker& self) {
    for (;;) self.DoProgress(0.1);
  });
  worker.Start();
  worker.Stop();
  worker.Join();
  EXPECT_EQ(worker.GetError().GetErr(), 56u);
}

}  // namespace ztthreads_test
