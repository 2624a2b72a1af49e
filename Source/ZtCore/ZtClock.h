#ifndef ZTCORE_ZTCLOCK_H
#define ZTCORE_ZTCLOCK_H

#include <cstdint>

// The process's millisecond clock and its sleep. They sit in the core, below
// every floor that measures or waits (the transforms' progress interval, the
// progress reports, the random seeds); ZtSystem's TickCount, TickCountSince,
// Delay, SetTickSource and SetSleepFunc answer through them.

// Milliseconds of a monotonic clock (since the system started). Never fails.
uint64_t ZtTickCount();
// now - start in milliseconds; now 0 means ZtTickCount(). When now is below
// start (a wrapped count) the answer is now itself.
unsigned long ZtTickCountSince(unsigned long start, unsigned long now = 0);
// Sleeps ms rounded up to whole 1/60 s; answers ZtTickCount() afterwards, 0
// at once for ms below 1.
unsigned long ZtDelay(long ms);

// The clock behind ZtTickCount. Tests replace it to control time; null
// restores the monotonic clock. Answers the previous source.
using ZtTickSource = uint64_t (*)();
ZtTickSource ZtSetTickSource(ZtTickSource source);
// The sleep behind ZtDelay, in milliseconds. Tests replace it so that no test
// waits; null restores the real sleep. Answers the previous one.
using ZtSleepFunc = void (*)(unsigned long ms);
ZtSleepFunc ZtSetSleepFunc(ZtSleepFunc sleep);

#endif
