/*
 * Provides Windows-style lock, sleep and tick calls on top of the C++ standard library.
 * CreateMutex hands out the address of one static mutex, and the other lock calls accept just that
 * address. Sleep and GetTickCount go first to the functions in gClock and fall back to the
 * standard clock.
 */
#include "BrilloxWin32.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

std::mutex& ProcessLock() {
  static std::mutex lock;
  return lock;
}

BrilloxClock gClock;

}  // namespace

void* CreateMutex(void*, bool initialOwner, const char*) {
  if (initialOwner) ProcessLock().lock();
  return &ProcessLock();
}

unsigned long WaitForSingleObject(void* handle, unsigned long) {
  if (handle != &ProcessLock()) return 0xFFFFFFFFul;
  // The mutex isn't recursive: a thread that already holds it must not wait for it again.
  ProcessLock().lock();
  return 0;
}

bool ReleaseMutex(void* handle) {
  if (handle != &ProcessLock()) return false;
  ProcessLock().unlock();
  return true;
}

bool CloseHandle(void* handle) {
  return handle == &ProcessLock();
}

void Sleep(unsigned long ms) {
  if (gClock.sleep) return gClock.sleep(ms);
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

unsigned long GetTickCount() {
  if (gClock.tickCount) return gClock.tickCount();
  using namespace std::chrono;
  return static_cast<unsigned long>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

BrilloxClock SetBrilloxClock(BrilloxClock clock) {
  const BrilloxClock previous = gClock;
  gClock = clock;
  return previous;
}
