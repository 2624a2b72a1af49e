/*
 * Holds the process's tick source and sleep as atomic function pointers, which ZtTickCount and
 * ZtDelay load afresh for each call, so a replacement counts from the next call on.
 */
#include "ZtCore/ZtClock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

uint64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

void RealSleep(unsigned long ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::atomic<ZtTickSource> gTickSource{MonotonicMilliseconds};
std::atomic<ZtSleepFunc> gSleep{RealSleep};

}  // namespace

uint64_t ZtTickCount() {
  return gTickSource.load()();
}

unsigned long ZtTickCountSince(unsigned long start, unsigned long now) {
  if (now == 0) now = static_cast<unsigned long>(ZtTickCount());
  // Without this test a start of 500 and a now of 200 would wrap to a huge unsigned difference;
  // the answer is 200.
  return now < start ? now : now - start;
}

ZtTickSource ZtSetTickSource(ZtTickSource source) {
  return gTickSource.exchange(source ? source : MonotonicMilliseconds);
}

ZtSleepFunc ZtSetSleepFunc(ZtSleepFunc sleep) {
  return gSleep.exchange(sleep ? sleep : RealSleep);
}

// The wait is whole ticks of 1/60 s, as the system's own timer counts.
unsigned long ZtDelay(long ms) {
  if (ms < 1) return 0;
  // Both divisions round up: 20 ms gives 2199 / 1000 = 2 ticks, then 2059 / 60 = 34 ms of sleep.
  const unsigned long ticks = (static_cast<unsigned long>(ms) * 60 + 999) / 1000;
  gSleep.load()((ticks * 1000 + 59) / 60);
  return static_cast<unsigned long>(ZtTickCount());
}
