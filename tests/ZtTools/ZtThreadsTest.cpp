/*
 * Checks how a thread object reports its state and stores errors instead of letting them escape.
 * Worker bodies end normally, throw, or wait at a gate that the test opens, which fixes the
 * moments when IsRunning is asked. Replaced back ends make Start itself fail, and Kill is tried on
 * a body that is still waiting.
 */
#include "ZtTools/ZtThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"
#include "support/ZtThreadTestKit.h"

namespace ztthreads_test {

using zttest::Eventually;
using zttest::Gate;
using PlainWorker = zttest::Worker<ZtThread>;

// A back end whose Create fails as the test says.
class FailingBackEnd : public ZtThreadObj {
 public:
  // With 0, Create throws the library's error with a message; with another number it throws a
  // standard exception. Join and Kill do nothing, since no thread is ever made.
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

// A library error keeps its code, and a standard exception gives code 2 with its own text as the
// name. A thrown int has no text, so the general name stands in.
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
    // The body uses the loop's case by reference, which holds because the worker is joined within
    // the same round.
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
  // The closed gate keeps the body from ending, so this cannot fail through a quick worker.
  EXPECT_TRUE(worker.IsRunning());
  gate.Open();
  // The body ends some time after the gate opens, so the state is polled.
  EXPECT_TRUE(Eventually([&] { return !worker.IsRunning(); }));
  worker.Join();
  EXPECT_EQ(worker.GetError().GetErr(), 0u);
}

TEST_F(ZtThreadsTest, StartWithoutBackEndOrWithAFailingOne) {
  PlainWorker worker([](PlainWorker&) {});
  worker.ReplaceBackEnd(nullptr);
  // Start does not throw when it fails; the reason is read from GetError.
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
  // The text "odd" is not kept here, unlike that of a standard exception thrown by the body.
  EXPECT_STREQ(worker.GetError().GetErrName(), "ZtUnexpectedErr");
}

TEST_F(ZtThreadsTest, KillForgetsTheWorkerAndTheDestructorStillJoins) {
  // Declared outside the inner scope so that it outlives the worker whose body waits on it.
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
    // Kill has left the body waiting; it must be let go before the joins, which could not see it
    // end otherwise.
    gate.Open();
    worker.Join();
    EXPECT_EQ(worker.GetError().GetErr(), 56u);  // the late end changes nothing
    finished = true;
  }
  EXPECT_TRUE(finished);
}

}  // namespace ztthreads_test
