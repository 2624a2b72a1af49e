#ifndef DEVICES_BRILLOXWIN32_H
#define DEVICES_BRILLOXWIN32_H

// The few Windows-style functions the colorimeter class is written to: one
// process-wide lock and the millisecond clock with its sleep. The clock and
// the sleep can be replaced (tests run the class on a clock of their own).

// Returns the process-wide lock (every call the same one).
void* CreateMutex(void* attributes, bool initialOwner, const char* name);
// Takes the lock, waiting as long as it takes; 0 once taken.
unsigned long WaitForSingleObject(void* handle, unsigned long timeoutMs);
bool ReleaseMutex(void* handle);
// Lets go of the handle. The lock itself lives as long as the process: a
// thread may still be waiting on it.
bool CloseHandle(void* handle);

void Sleep(unsigned long ms);
// Milliseconds of the monotonic clock, so that a clock set back while a
// caller waits does not stretch the wait.
unsigned long GetTickCount();

struct BrilloxClock {
  void (*sleep)(unsigned long ms) = nullptr;
  unsigned long (*tickCount)() = nullptr;
};
// Replaces Sleep and GetTickCount (a null member keeps the system's);
// returns the functions in use before.
BrilloxClock SetBrilloxClock(BrilloxClock clock);

#endif
