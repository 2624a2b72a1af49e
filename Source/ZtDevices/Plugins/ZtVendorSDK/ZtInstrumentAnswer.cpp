/*
 * Checks and fills the caller's out buffer with text answers, compares keys and builds error
 * texts.
 */
#include "ZtInstrumentAnswer.h"

#include <cstring>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"

void ZtInstrumentCheckBuffer(const char* out, long size, long minSize) {
  if (!out) ZT_THROW(ZtErr::ArgErr);
  if (size < minSize) ZT_THROW(ZtErr::BufferTooSmall);
}

void ZtInstrumentAnswer(const char* text, char* out, long size, long minSize) {
  ZtInstrumentCheckBuffer(out, size, minSize);
  const size_t length = std::strlen(text);
  // The terminator needs its own byte: a text of 4 characters is refused at size 4 and fits at 5.
  // Testing size <= 0 first keeps the cast from turning a negative size into a huge one.
  if (size <= 0 || static_cast<size_t>(size) <= length) ZT_THROW(ZtErr::BufferTooSmall);
  std::memcpy(out, text, length + 1);
}

bool ZtIsKey(const char* key, const char* name) {
  return std::strcmp(key, name) == 0;
}

std::string ZtVendorErrorText(const char* format, int result, int withText, const std::string& lastError) {
  std::string text = ZtFormat(format, result);
  if (result == withText && !lastError.empty()) text += ", " + lastError;
  return text;
}
