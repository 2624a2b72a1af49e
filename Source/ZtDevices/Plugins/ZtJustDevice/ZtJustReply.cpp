/*
 * Takes the light box's status text apart and writes the text answers of ReadWrite. Both readers
 * share ReadPair, which checks the whole field before it sets a result, so a bad reply leaves the
 * caller's values untouched.
 */
#include "ZtJustReply.h"

#include <cctype>
#include <cstring>

#include "ZtCore/ZtError.h"

namespace {

// The two numbers of digits characters each after marker; the reply holds at
// least one character after them.
void ReadPair(const std::string& reply, const char* marker, size_t digits, int& first, int& second) {
  const size_t at = reply.find(marker);
  // With three digits the field needs 2 + 6 + 1 = 9 characters, counted from its marker.
  if (at == std::string::npos || reply.size() - at < 2 + 2 * digits + 1) ZT_THROW(ZtErr::IOErr);
  int values[2] = {0, 0};
  for (size_t i = 0; i < 2 * digits; ++i) {
    const unsigned char c = static_cast<unsigned char>(reply[at + 2 + i]);
    if (!std::isdigit(c)) ZT_THROW(ZtErr::IOErr);
    // The division picks the number: with three digits, i from 0 to 2 builds the first and 3 to 5
    // the second, so "<h050100>" gives 50 and 100.
    values[i / digits] = values[i / digits] * 10 + (c - '0');
  }
  first = values[0];
  second = values[1];
}

}  // namespace

void ZtJustReadLevels(const std::string& reply, double* first, double* second) {
  int a = 0;
  int b = 0;
  ReadPair(reply, "<h", 3, a, b);
  if (first) *first = a / 100.0;
  if (second) *second = b / 100.0;
}

void ZtJustReadHours(const std::string& reply, int* first, int* second) {
  int a = 0;
  int b = 0;
  ReadPair(reply, "<b", 5, a, b);
  if (first) *first = a;
  if (second) *second = b;
}

void ZtJustAnswer(const char* text, char* out, long size) {
  if (!out) ZT_THROW(ZtErr::ArgErr);
  const size_t length = std::strlen(text);
  if (size < 0 || static_cast<size_t>(size) <= length) ZT_THROW(ZtErr::BufferTooSmall);
  std::memcpy(out, text, length + 1);
}

void ZtJustAnswerLastError(char* out, long size) {
  if (!out || size < 1) ZT_THROW(ZtErr::ArgErr);
  const ZtError last = ZtLastErrorCopy();
  ZtJustAnswer(last.what(), out, size);
  // Not reached when the text did not fit, as ZtJustAnswer throws first.
  ZtLastError() = ZtError();
}
