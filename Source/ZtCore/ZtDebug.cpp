#include "ZtCore/ZtDebug.h"

#include <pthread.h>

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>

#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtProcessRecord.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDate.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtStdStream.h"
#include "ZtSystem/ZtSystem.h"

std::atomic<int> gDebugLevel{0};
std::atomic<bool> gDebugOutputWithDate{false};

namespace {

// Guards the output stream and the log-file name. Recursive: releasing a
// stream under the lock may log, and that message is dropped, not deadlocked.
constinit ZtProcessRecord<std::recursive_mutex> gOutputLock;

std::recursive_mutex& OutputLock() {
  return gOutputLock.Get();
}

// The output stream, one reference held; null while none is set.
ZtStream* gOutput = nullptr;

// Drops the reference to the output stream when the records are released.
void ReleaseOutput(ZtProcessRelease& /*release*/) {
  ZtSetDebugOutputImpl(nullptr);
}

constinit ZtProcessRelease gOutputRelease(&ReleaseOutput);

// The default output stream is reference-counted: the record holds one.
void DropStream(ZtStdErrStream* stream) {
  stream->Delete();
}

constinit ZtProcessRecord<ZtStdErrStream, DropStream> gDefaultOutput;

// Set while this thread writes a message: messages raised meanwhile (errors
// of the clock or the stream log themselves) are dropped.
thread_local bool tWriting = false;

constinit ZtProcessRecord<ZtString> gOutputFileName;

ZtString& OutputFileName() {
  return gOutputFileName.Get();
}

// The whole message as one piece: a file output appends each write on its
// own, so a message written in pieces could be cut by another thread's.
std::string ComposeMessage(const char* text, size_t length) {
  std::string message;
  if (gDebugOutputWithDate) {
    const ZtString date = ZtSystem::GetDate().GetString();
    message.reserve(length + static_cast<size_t>(date.length()) + 4);
    message += '[';
    message.append(date.c_str(), static_cast<size_t>(date.length()));
    message += "] ";
  }
  message.append(text, length);
  if (length > 0 && text[length - 1] != '\n') message += '\n';
  return message;
}

// The output stream, the default one when none is set; the caller holds the
// lock.
ZtStream* OutputLocked() {
  if (!gOutput) {
    gOutput = ZtGetDefaultOutputStream();
    gOutput->NewRef();
    gOutputRelease.Arm();
  }
  return gOutput;
}

void WriteAtLevel(int level, const char* text, size_t length) {
  if (level > gDebugLevel || !text || tWriting) return;
  tWriting = true;
  try {
    const std::string message = ComposeMessage(text, length);
    const std::lock_guard<std::recursive_mutex> hold(OutputLock());
    if (ZtStream* out = OutputLocked()) {
      if (!message.empty()) out->Write(message.data(), static_cast<unsigned long>(message.size()), nullptr);
    }
  } catch (...) {
    // Debug output never throws to its caller.
  }
  tWriting = false;
}

}  // namespace

void ZtSetDebugLevelImpl(int level) {
  gDebugLevel = level;
}

int ZtGetDebugLevelImpl() {
  return gDebugLevel;
}

void ZtSetDebugOutputWithDateImpl(bool withDate) {
  gDebugOutputWithDate = withDate;
}

bool ZtGetDebugOutputWithDateImpl() {
  return gDebugOutputWithDate;
}

ZtStream* ZtGetDefaultOutputStream() {
  // Lives to the end of the process, or until the records are released.
  return &gDefaultOutput.Get();
}

ZtStream* ZtGetDebugOutputImpl() {
  const std::lock_guard<std::recursive_mutex> hold(OutputLock());
  return OutputLocked();
}

void ZtSetDebugOutputImpl(ZtStream* stream) {
  ZtStream* previous = nullptr;
  {
    const std::lock_guard<std::recursive_mutex> hold(OutputLock());
    if (stream == gOutput) return;
    previous = gOutput;
    gOutput = stream;
    if (stream) gOutputRelease.Arm();
  }
  if (previous) previous->Delete();
}

void ZtSetDebugOutputFileImpl(const ZtString& path) {
  // The name and the stream change together: no message lands between them.
  const std::lock_guard<std::recursive_mutex> hold(OutputLock());
  OutputFileName() = ZtString(path.c_str());  // a block of its own, not the caller's
  if (path.isEmpty()) {
    ZtSetDebugOutputImpl(nullptr);
  } else {
    ZtSetDebugOutputImpl(new ZtFlushFileStream(ZtFileSpec(path)));
  }
}

ZtString ZtGetDebugOutputFileImpl() {
  const std::lock_guard<std::recursive_mutex> hold(OutputLock());
  // A copy of its own: the name's block is not shared with another thread.
  return ZtString(OutputFileName().c_str());
}

void ZtDebugWriteImpl(int level, const char* text) {
  if (text) WriteAtLevel(level, text, std::strlen(text));
}

void ZtDebugWriteImpl(int level, const ZtString& text) {
  WriteAtLevel(level, text.c_str(), std::strlen(text.c_str()));
}

void ZtDebugPrintfImpl(int level, const char* format, ...) {
  if (level > gDebugLevel || !format) return;
  // Formatted into a growing buffer: long messages are written whole.
  va_list args;
  va_start(args, format);
  const std::string message = ZtFormatV(format, args);
  va_end(args);
  WriteAtLevel(level, message.c_str(), message.size());
}

void ZtDebugBreakImpl() {}

void StartMemDebug() {}

void MemCheckPoint(bool /*flag*/) {}

void EndMemDebug() {}

void* ZtCreateMutex() {
  auto* mutex = new pthread_mutex_t;
  pthread_mutex_init(mutex, nullptr);
  return mutex;
}

void ZtLockMutex(void* m) {
  if (m) pthread_mutex_lock(static_cast<pthread_mutex_t*>(m));
}

void ZtUnlockMutex(void* m) {
  if (m) pthread_mutex_unlock(static_cast<pthread_mutex_t*>(m));
}
