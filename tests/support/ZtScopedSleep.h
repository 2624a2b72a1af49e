#ifndef TESTS_SUPPORT_ZTSCOPEDSLEEP_H
#define TESTS_SUPPORT_ZTSCOPEDSLEEP_H

#include <functional>
#include <vector>

#include "ZtSystem/ZtSystem.h"

namespace zttest {

// Replaces the sleep behind ZtSystem::Delay until the end of the scope and
// adds up what was asked for; Log() keeps each wait in turn, and OnSleep(),
// when set, hears of each wait as it happens (to place it among other
// recorded events).
class ScopedSleep {
 public:
  ScopedSleep() : mPrevious(ZtSystem::SetSleepFunc(&ScopedSleep::Record)) { Clear(); }
  ~ScopedSleep() {
    ZtSystem::SetSleepFunc(mPrevious);
    OnSleep() = nullptr;
  }
  ScopedSleep(const ScopedSleep&) = delete;
  ScopedSleep& operator=(const ScopedSleep&) = delete;

  // Milliseconds slept since the scope began.
  static unsigned long& Total() {
    static unsigned long total = 0;
    return total;
  }
  // Each wait since the scope began (or the last Clear), in order.
  static std::vector<unsigned long>& Log() {
    static std::vector<unsigned long> log;
    return log;
  }
  static std::function<void(unsigned long)>& OnSleep() {
    static std::function<void(unsigned long)> observer;
    return observer;
  }
  static void Clear() {
    Total() = 0;
    Log().clear();
  }

 private:
  static void Record(unsigned long ms) {
    Total() += ms;
    Log().push_back(ms);
    if (OnSleep()) OnSleep()(ms);
  }
  ZtSystem::SleepFunc mPrevious;
};

}  // namespace zttest

#endif
