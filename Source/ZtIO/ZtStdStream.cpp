/*
 * Connects the standard C streams to the stream interface: input is taken character by character
 * from stdin, and both output classes pass their bytes through the shared WriteText. The position
 * is a running count of what has passed, and seeking is refused. Open only checks the access mode
 * and Close does nothing, so reading and writing depend on neither.
 */
#include "ZtIO/ZtStdStream.h"

#include <cstring>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"

// ---------------------------------------------------------------------------
// ZtStdStream

void ZtStdStream::SetPosition(long, eZtFileSeekMode) {
  ZT_THROW(ZtErr::FileAccessErr);
}

// Answers directly, where the base class would try SetPosition and catch its error.
bool ZtStdStream::IsPositionable() {
  return false;
}

long ZtStdStream::GetPosition() {
  return mPosition;
}

void ZtStdStream::WriteText(std::FILE* out, const void* src, unsigned long count, unsigned long* written) {
  if (count > 0 && !src) ZT_THROW(ZtErr::ArgErr);
  const unsigned long n = ZtWriteConsoleText(out, src, count);
  // Counts the length after line ends are converted, so the position can differ from the sum of
  // the counts passed in.
  mPosition += static_cast<long>(n);
  if (written) *written += n;
}

// ---------------------------------------------------------------------------
// ZtStdInStream

void ZtStdInStream::Read(void* dst, unsigned long count, unsigned long* got) {
  // The last of the count bytes is the terminating 0, so there must be one.
  if (count == 0 || !dst) ZT_THROW(ZtErr::ArgErr);
  char* bytes = static_cast<char*>(dst);
  unsigned long n = 0;
  // With a count of 10 at most 9 characters are taken. A line end does not stop the loop, and a
  // count of 1 reads nothing and stores only the 0 byte.
  while (n < count - 1) {
    const int c = std::fgetc(stdin);
    if (c == EOF) break;
    bytes[n++] = static_cast<char>(c);
  }
  bytes[n] = 0;
  mPosition += static_cast<long>(n);
  if (got) *got = n;
}

void ZtStdInStream::Write(const void*, unsigned long, unsigned long*) {
  ZT_THROW(ZtErr::FileAccessErr);
}

void ZtStdInStream::Open(eZtFileAccess mode) {
  if (mode != kZtReadAccess) ZT_THROW(ZtErr::FileAccessErr);
}

void ZtStdInStream::Close() {}

// ---------------------------------------------------------------------------
// ZtStdOutStream

void ZtStdOutStream::Read(void*, unsigned long, unsigned long*) {
  ZT_THROW(ZtErr::FileAccessErr);
}

void ZtStdOutStream::Write(const void* src, unsigned long count, unsigned long* written) {
  WriteText(stdout, src, count, written);
}

void ZtStdOutStream::Open(eZtFileAccess mode) {
  if (mode != kZtWriteAccess) ZT_THROW(ZtErr::FileAccessErr);
}

void ZtStdOutStream::Close() {}

void ZtStdOutStream::Write(const char* text) {
  // The + 1 takes in the terminator, so "ab" is passed on as 3 bytes.
  if (text) Write(text, std::strlen(text) + 1, nullptr);
}

// ---------------------------------------------------------------------------
// ZtStdErrStream

void ZtStdErrStream::Read(void*, unsigned long, unsigned long*) {
  ZT_THROW(ZtErr::FileAccessErr);
}

void ZtStdErrStream::Write(const void* src, unsigned long count, unsigned long* written) {
  WriteText(stderr, src, count, written);
}

void ZtStdErrStream::Open(eZtFileAccess mode) {
  if (mode != kZtWriteAccess) ZT_THROW(ZtErr::FileAccessErr);
}

void ZtStdErrStream::Close() {}

void ZtStdErrStream::Write(const char* text) {
  if (text) Write(text, std::strlen(text) + 1, nullptr);
}
