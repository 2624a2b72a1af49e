/*
 * Turns each write into one debug message, copying the bytes into a string first because the
 * caller's data need not end in a 0 byte.
 */
#include "ZtIO/ZtDebugOutputStream.h"

#include <cstring>
#include <string>

#include "ZtCore/ZtDebug.h"

void ZtDebugOutputStream::Write(const void* src, unsigned long count, unsigned long* /*written*/) {
  if (!src) return;
  const char* bytes = static_cast<const char*>(src);
  const void* nul = std::memchr(bytes, 0, count);
  const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : count;
  ZtDebugWriteImpl(0, std::string(bytes, length).c_str());
}
