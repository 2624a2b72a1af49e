#ifndef TESTS_SUPPORT_ZTSCOPEDBEEP_H
#define TESTS_SUPPORT_ZTSCOPEDBEEP_H

#include <vector>

#include "ZtSystem/ZtSystem.h"

namespace zttest {

// Replaces the bell behind ZtSystem::Beep until the end of the scope and
// keeps the sounds asked for, in order (0 the alert sound, 1 the system
// sound). One at a time.
class ScopedBeep {
 public:
  ScopedBeep() : mPrevious(ZtSystem::SetBeepFunc(&ScopedBeep::Record)) { Sounds().clear(); }
  ~ScopedBeep() { ZtSystem::SetBeepFunc(mPrevious); }
  ScopedBeep(const ScopedBeep&) = delete;
  ScopedBeep& operator=(const ScopedBeep&) = delete;

  static std::vector<int>& Sounds() {
    static std::vector<int> sounds;
    return sounds;
  }

 private:
  static void Record(int sound) { Sounds().push_back(sound); }
  ZtSystem::BeepFunc mPrevious;
};

}  // namespace zttest

#endif
