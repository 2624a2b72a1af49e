#include "ZtCore/ZtDebug.h"

#include <pthread.h>

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>

#include "ZtCore/ZtByteOrder.h"
#include "ZtCore/ZtDebugOutputPort.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"

std::atomic<int> gDebugLevel{0};
std::atomic<bool> gDebugOutputWithDate{false};

namespace {

// Where messages go when not to standard error; installed by the stream layer.
std::atomic<ZtDebugOutputPort*> gPort{nullptr};

// Set while this thread writes a message: messages raised meanwhile (errors
// of the clock or the stream log themselves) are dropped.
thread_local bool tWriting = false;

// The current local date and time in the date's text form ("2012-12-13
// 14:05:09", month and day without leading zeros).
std::string LocalDateText() {
  const time_t now = std::time(nullptr);
  tm local{};
  if (now == static_cast<time_t>(-1) || !localtime_r(&now, &local)) ZT_THROW(ZtErr::UndefProc);
  return ZtFormat("%d-%d-%d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
}

// The whole message as one piece: a file output appends each write on its
// own, so a message written in pieces could be cut by another thread's.
std::string ComposeMessage(const char* text, size_t length) {
  std::string message;
  if (gDebugOutputWithDate) {
    const std::string date = LocalDateText();
    message.reserve(length + date.size() + 4);
    message += '[';
    message += date;
    message += "] ";
  }
  message.append(text, length);
  if (length > 0 && text[length - 1] != '\n') message += '\n';
  return message;
}

void WriteAtLevel(int level, const char* text, size_t length) {
  if (level > gDebugLevel || !text || tWriting) return;
  tWriting = true;
  try {
    const std::string message = ComposeMessage(text, length);
    if (!message.empty()) {
      if (ZtDebugOutputPort* port = gPort.load()) {
        port->WriteLine(message.data(), static_cast<unsigned long>(message.size()));
      } else {
        ZtWriteConsoleText(stderr, message.data(), static_cast<unsigned long>(message.size()));
      }
    }
  } catch (...) {
    // Debug output never throws to its caller.
  }
  tWriting = false;
}

}  // namespace

void ZtSetDebugOutputPort(ZtDebugOutputPort* port) {
  gPort = port;
}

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

unsigned long ZtWriteConsoleText(std::FILE* out, const void* src, unsigned long count) {
  const ZtString lineEnd(ZtGetPlatform() == kZtPlatformModern ? "\n" : "\r");
  const ZtString text = ZtString(src, static_cast<long>(count), true).adjustLineFeed(lineEnd);
  // The converted text holds no 0 bytes: the line-end conversion drops them.
  std::fwrite(text.c_str(), 1, std::strlen(text.c_str()), out);
  std::fflush(out);
  return static_cast<unsigned long>(text.length());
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
