#ifndef ZTCORE_ZTDEBUG_H
#define ZTCORE_ZTDEBUG_H

// Process-wide state of the core and how it is guarded (worker threads may
// raise errors, log, and make objects and files side by side with the main
// thread):
// - the debug level and the date switch: atomics, read without a lock;
// - the debug output (stream, log-file name, the default stream's first
//   use; ZtIO/ZtDebugStreamOutput): one recursive lock; each message is
//   formatted first and then written whole with one write under the lock,
//   so lines of two threads never interleave, and a switch of the log file
//   waits for the message being written; the installed output port: atomic;
// - the last-error record (ZtLastError): one lock, taken by the ZtError
//   constructor to set it and by ZtLastErrorCopy to read it;
// - the count of live ZtObjects and each object's reference count: atomics;
// - the counter of temporary file names of ZtDataBase::WriteToFile: atomic;
// - the tuning values of ZtGlobalData (gLCSNorm ...): atomics, so a reader
//   never sees half a value;
// - the tick source of ZtSystem and the test overrides of folders are set
//   before threads start.
// Not shared: a ZtString and its copies, the containers, and the settings
// data base of ZtGlobalData belong to one thread at a time.

#include <atomic>
#include <cstdio>

class ZtString;

// Process-wide, level-filtered debug output. Messages of a level up to the
// debug level are written, each as one line, optionally prefixed with the
// date ("[2012-12-13 14:05:09] "), to one output stream: standard error until
// a stream or a log file is set (ZtIO/ZtDebugStreamOutput.h). Debug output
// never throws to its caller. Safe to use from several threads: every message
// is written whole.

// Messages of a level up to this value are written; -1 silences everything.
extern std::atomic<int> gDebugLevel;
// Prefix each message with the current local date and time.
extern std::atomic<bool> gDebugOutputWithDate;

void ZtSetDebugLevelImpl(int level);
int ZtGetDebugLevelImpl();
void ZtSetDebugOutputWithDateImpl(bool withDate);
bool ZtGetDebugOutputWithDateImpl();

// Writes one message; a line feed follows unless the text ends in one.
// Messages raised in the same thread while it is written are dropped.
void ZtDebugWriteImpl(int level, const char* text);
void ZtDebugWriteImpl(int level, const ZtString& text);
void ZtDebugPrintfImpl(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes count bytes as text to out, line ends made those of the platform,
// and flushes; answers the converted length. The console streams write this
// way, and so does the debug output while no stream is set.
unsigned long ZtWriteConsoleText(std::FILE* out, const void* src, unsigned long count);

// Hooks for debugging sessions; they do nothing.
void ZtDebugBreakImpl();
void StartMemDebug();
void MemCheckPoint(bool flag);
void EndMemDebug();

// A mutex with default attributes behind an untyped pointer. Lock and unlock
// do nothing for null. ZtDestroyMutex (ZtSystem/ZtSystem.h) destroys and frees
// it.
void* ZtCreateMutex();
void ZtLockMutex(void* m);
void ZtUnlockMutex(void* m);
void ZtDestroyMutex(void* m);

#endif
