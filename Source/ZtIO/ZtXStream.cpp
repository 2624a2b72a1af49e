#include "ZtIO/ZtXStream.h"

#include <cstring>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"

namespace {

inline bool IsWhite(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

inline bool IsLineEnd(unsigned char c) {
  return c == '\r' || c == '\n';
}

// Collects the bytes of a word or line into a caller's buffer of n bytes, or
// only counts them when there is none.
class ByteSink {
 public:
  ByteSink(void* buf, unsigned long n) : mOut(static_cast<char*>(buf)), mRoom(n) {}

  // Raises "ZtBufferTooSmall" once n bytes are held: the terminator needs one.
  void Store(unsigned char c) {
    if (mOut) mOut[mStored] = static_cast<char>(c);
    if (++mStored >= mRoom) ZT_THROW(ZtErr::BufferTooSmall);
  }
  void Terminate() {
    if (mOut) mOut[mStored] = '\0';
  }
  unsigned long Stored() const { return mStored; }

 private:
  char* mOut;
  unsigned long mRoom;
  unsigned long mStored = 0;
};

}  // namespace

ZtXStream::ZtXStream(ZtStream* stream, bool adopt) {
  Attach(stream, adopt);
}

void ZtXStream::Attach(ZtStream* stream, bool adopt) {
  mSavedCount = 0;
  ZtFilter::Attach(stream, adopt);
}

void ZtXStream::Read(void* dst, unsigned long count, unsigned long* got) {
  if (!mStream) ZT_THROW(ZtErr::EOFReached);
  mStream->Read(dst, count, got);
}

void ZtXStream::SetPosition(long offset, eZtFileSeekMode mode) {
  if (!mStream) ZT_THROW(ZtErr::EOFReached);
  mStream->SetPosition(offset, mode);
}

long ZtXStream::GetPosition() {
  if (!mStream) ZT_THROW(ZtErr::EOFReached);
  return mStream->GetPosition();
}

// Only the last line end in the bytes counts: what follows it is the new
// column.
void ZtXStream::Write(const void* src, unsigned long count, unsigned long* written) {
  if (!mStream) {
    if (written) *written = 0;
    return;
  }
  if (count > 0 && mLineLength != 0) {
    const unsigned char* bytes = static_cast<const unsigned char*>(src);
    unsigned long k = count;
    while (k > 0 && !IsLineEnd(bytes[k - 1])) --k;
    mColumn = k > 0 ? static_cast<long>(count - k) : mColumn + static_cast<long>(count);
  }
  mStream->Write(src, count, written);
}

bool ZtXStream::ReadByte(unsigned char& c) {
  unsigned long got = 0;
  Read(&c, 1, &got);
  return got == 1;
}

int ZtXStream::ReadChar() {
  // No stream is the end of the data, found without raising.
  if (!mStream) return -1;
  unsigned char c = 0;
  try {
    return ReadByte(c) ? c : -1;
  } catch (const ZtError&) {
    return -1;
  }
}

void ZtXStream::SavePosition() {
  if (mSavedCount >= kMaxSavedPositions) ZT_THROW(ZtErr::BufferError);
  mSaved[mSavedCount] = GetPosition();
  ++mSavedCount;
}

void ZtXStream::RestorePosition() {
  if (mSavedCount <= 0) ZT_THROW(ZtErr::BufferError);
  --mSavedCount;
  SetPosition(mSaved[mSavedCount], kZtSeekFromStart);
}

void ZtXStream::Search(const char* word) {
  if (!word) ZT_THROW(ZtErr::ArgErr);
  char buf[100];
  for (;;) {
    try {
      ReadWord(buf, sizeof buf, nullptr, false);
    } catch (const ZtError&) {
      ZT_THROW(ZtErr::NotFound);
    }
    // Words are never empty, so an empty one is the end of the stream.
    if (buf[0] == '\0') ZT_THROW(ZtErr::NotFound);
    if (std::strcmp(buf, word) == 0) return;
  }
}

void ZtXStream::ReadWord(void* buf, unsigned long n, char* delim, bool quoted) {
  if (n == 0) ZT_THROW(ZtErr::BufferTooSmall);
  ByteSink sink(buf, n);
  bool inQuotes = false;
  bool escaped = false;
  unsigned char last = 0;
  unsigned char c = 0;
  while (ReadByte(c)) {
    last = c;
    if (inQuotes) {
      if (escaped) {
        escaped = false;
        sink.Store(c);
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        sink.Store(c);
        sink.Terminate();
        return;
      } else if (c == '\0') {
        sink.Terminate();
        return;
      } else {
        sink.Store(c);
      }
    } else if (IsWhite(c)) {
      if (sink.Stored() == 0) continue;
      sink.Terminate();
      if (delim) *delim = static_cast<char>(c);
      return;
    } else {
      if (quoted && c == '"' && sink.Stored() == 0) inQuotes = true;
      sink.Store(c);
    }
  }
  sink.Terminate();
  if (delim) *delim = static_cast<char>(last);
}

// The byte after a CR or LF: the partner of the pair (LF after CR, CR after
// LF) belongs to the line end, any other byte is given back. The line is
// complete already, so a read that fails here ends it like the end of the
// stream; the failure shows at the next read.
void ZtXStream::SkipLineEndPartner(unsigned char lineEnd) {
  unsigned char partner = 0;
  bool read = false;
  try {
    read = ReadByte(partner);
  } catch (const ZtError&) {
    return;
  }
  if (read && !(IsLineEnd(partner) && partner != lineEnd)) SetPosition(-1, kZtSeekRelative);
}

long ZtXStream::ReadLine(void* buf, unsigned long n) {
  if (buf && n == 0) ZT_THROW(ZtErr::BufferTooSmall);
  char* out = static_cast<char*>(buf);
  unsigned long count = 0;  // bytes of the line read so far
  const auto finish = [&](long result) {
    if (out) out[count] = '\0';
    return result;
  };
  for (;;) {
    // Skipping reads at most n bytes, and reaching n is no error.
    if (!out && count >= n) return static_cast<long>(count);
    unsigned char c = 0;
    bool read = false;
    try {
      read = ReadByte(c);
    } catch (const ZtError&) {
      // A line cut short by a failing stream is still a line.
      if (count == 0) throw;
    }
    if (!read) return finish(count == 0 ? -1 : static_cast<long>(count));
    if (IsLineEnd(c)) {
      SkipLineEndPartner(c);
      return finish(static_cast<long>(count));
    }
    if (c == '\0') return finish(static_cast<long>(count));
    if (out) out[count] = static_cast<char>(c);
    if (++count >= n && out) ZT_THROW(ZtErr::BufferTooSmall);
  }
}

void ZtXStream::WriteWrapped(const char* text, size_t length) {
  if (!mStream) return;
  if (mLineLength != 0 && static_cast<unsigned long>(mColumn) + length > mLineLength) Write("\n", 1, nullptr);
  Write(text, length, nullptr);
}

void ZtXStream::WriteString(const char* text) {
  if (text) WriteWrapped(text, std::strlen(text));
}

void ZtXStream::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  try {
    vPrintf(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void ZtXStream::vPrintf(const char* format, va_list args) {
  const std::string text = ZtFormatV(format, args);
  WriteWrapped(text.data(), text.size());
}

void ZtXStream::WriteStr(const ZtString& text) {
  Write(text.c_str(), static_cast<unsigned long>(text.length()), nullptr);
}

void ZtXStream::SetLineLength(unsigned long n) {
  mLineLength = n;
}

long ZtXStream::GetColumn() const {
  return mColumn;
}
