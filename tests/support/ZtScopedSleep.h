#ifndef TESTS_SUPPORT_ZTSCOPEDSLEEP_H
#define TESTS_SUPPORT_ZTSCOPEDSLEEP_H

#include "ZtSystem/ZtSystem.h"

namespace zttest {

// Replaces the sleep behind ZtSystem::Delay until the end of the scope and
// adds up what was asked for.
class ScopedSleep {
 public:
  ScopedSleep() : mPrevious(ZtSystem::SetSleepFunc(&ScopedSleep::Record)) { Total() = 0; }
  ~ScopedSleep() { ZtSystem::SetSleepFunc(mPrevious); }
  ScopedSleep(const ScopedSleep&) = delete;
  ScopedSleep& operator=(const ScopedSleep&) = delete;

  // Milliseconds slept since the scope began.
  static unsigned long& Total() {
    static unsigned long total = 0;
    return total;
  }

 private:
  static void Record(unsigned long ms) { Total() += ms; }
  ZtSystem::SleepFunc mPrevious;
};

}  // namespace zttest

#endif
