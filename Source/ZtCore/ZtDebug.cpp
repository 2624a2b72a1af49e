#include "ZtCore/ZtDebug.h"

#include <pthread.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDate.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtStdStream.h"
#include "ZtSystem/ZtSystem.h"

int gDebugLevel = 0;
bool gDebugOutputWithDate = false;

namespace {

// The output stream, one reference held; null while none is set.
ZtStream* gOutput = nullptr;

ZtString& OutputFileName() {
  static ZtString* name = new ZtString();
  return *name;
}

void WriteBytes(ZtStream* out, const char* bytes, size_t n) {
  if (n > 0) out->Write(bytes, static_cast<unsigned long>(n), nullptr);
}

// Each piece is a write of its own, as a file output appends them one by one.
void WriteMessage(ZtStream* out, const char* text, size_t length) {
  if (gDebugOutputWithDate) {
    const ZtString date = ZtSystem::GetDate().GetString();
    WriteBytes(out, "[", 1);
    WriteBytes(out, date.c_str(), static_cast<size_t>(date.length()));
    WriteBytes(out, "] ", 2);
  }
  WriteBytes(out, text, length);
  if (length > 0 && text[length - 1] != '\n') WriteBytes(out, "\n", 1);
}

void WriteAtLevel(int level, const char* text, size_t length) {
  if (level > gDebugLevel || !text) return;
  // Messages raised while this one is written (errors of the clock or the
  // stream log themselves) are dropped. The level comes back on every path,
  // so a failing stream cannot switch diagnostics off for good.
  const int saved = gDebugLevel;
  gDebugLevel = -1;
  try {
    if (ZtStream* out = ZtGetDebugOutputImpl()) {
      WriteMessage(out, text, length);
    }
  } catch (...) {
    // Debug output never throws to its caller.
  }
  gDebugLevel = saved;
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
  // Lives to the end of the process.
  static ZtStream* stream = new ZtStdErrStream();
  return stream;
}

ZtStream* ZtGetDebugOutputImpl() {
  if (!gOutput) {
    gOutput = ZtGetDefaultOutputStream();
    gOutput->NewRef();
  }
  return gOutput;
}

void ZtSetDebugOutputImpl(ZtStream* stream) {
  if (stream == gOutput) return;
  ZtStream* previous = gOutput;
  gOutput = stream;
  if (previous) previous->Delete();
}

void ZtSetDebugOutputFileImpl(const ZtString& path) {
  OutputFileName() = path;
  if (path.isEmpty()) {
    ZtSetDebugOutputImpl(nullptr);
  } else {
    ZtSetDebugOutputImpl(new ZtFlushFileStream(ZtFileSpec(path)));
  }
}

ZtString ZtGetDebugOutputFileImpl() {
  return OutputFileName();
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
