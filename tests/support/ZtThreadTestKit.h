#ifndef TESTS_SUPPORT_ZTTHREADTESTKIT_H
#define TESTS_SUPPORT_ZTTHREADTESTKIT_H

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "ZtTools/ZtThreads.h"

namespace zttest {

// A gate a worker waits at until the test opens it.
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

// A worker thread of the kind Base (ZtThread or a class derived from it)
// whose body the test gives.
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

}  // namespace zttest

#endif
