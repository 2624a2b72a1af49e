#ifndef ZTSYSTEM_ZTSYSTEM_H
#define ZTSYSTEM_ZTSYSTEM_H

#include <cstdint>

#include "ZtData/ZtDate.h"

class ZtFileSpec;

// The system's gateway to operating-system services: static members only,
// no instances.
class ZtSystem {
 public:
  ZtSystem() = delete;

  // True when the file can be opened for reading (it is closed again at
  // once). Throws nothing.
  static bool FileExists(const ZtFileSpec& spec);
  // Makes the folder the process's working folder; "ZtSystemError" when that
  // fails.
  static void SetWorkingDir(const ZtFileSpec& folder);
  // The current local date and time to the second, without offset.
  // "ZtUndefProc" when the clock cannot be read.
  static ZtDate GetDate();

  // Milliseconds of a monotonic clock (since the system started). Never fails.
  static uint64_t TickCount();
  // now - start in milliseconds; now 0 means TickCount(). When now is below
  // start (a wrapped count) the answer is now itself.
  static unsigned long TickCountSince(unsigned long start, unsigned long now = 0);

  // The clock behind TickCount. Tests replace it to control time; null
  // restores the monotonic clock. Answers the previous source.
  using TickSource = uint64_t (*)();
  static TickSource SetTickSource(TickSource source);
};

// Frees a mutex made by ZtCreateMutex (ZtCore/ZtDebug.h) after destroying
// it; nothing for null.
void ZtDestroyMutex(void* m);

#endif
