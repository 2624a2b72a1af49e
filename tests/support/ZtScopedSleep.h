#ifndef TESTS_SUPPORT_ZTSCOPEDSLEEP_H
#define TESTS_SUPPORT_ZTSCOPEDSLEEP_H

#include <vector>

#include "ZtSystem/ZtSystem.h"

namespace zttest {

// Replaces the sleep behind ZtSystem::Delay until the end of the scope and
// adds up what was asked for; Log() keeps each wait in turn.
class ScopedSleep {
 public:
  ScopedSleep() : mPrevious(ZtSystem::SetSleepFunc(&ScopedSleep::Record)) { Clear(); }
  ~ScopedSleep() { ZtSystem::SetSleepFunc(mPrevious); }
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
  static void Clear() {
    Total() = 0;
    Log().clear();
  }

 private:
  static void Record(unsigned long ms) {
    Total() += ms;
    Log().push_back(ms);
  }
  ZtSystem::SleepFunc mPrevious;
};

}  // namespace zttest

#endif
