/*
 * Converts between bytes and base-85 text on an attached stream. The encoder gathers bytes in a
 * four-byte group that outlives a Write call, so the last bytes reach the stream only through End,
 * which also writes the end marker. The decoder works from a small block: Read hands out its bytes
 * and calls FillBuffer when they are used up, which collects digits through NextChar and leaves a
 * short last group to FinishGroup. Its end and error flags last from one Read to the next until
 * Attach clears them.
 */
#include "ZtIO/ZtASCII85Filter.h"

#include <cstdint>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"

namespace {

constexpr int kLineLength = 80;
constexpr unsigned char kFirstDigit = '!';
constexpr unsigned char kLastDigit = 'u';

ZtStream& Attached(ZtStream* s) {
  if (!s) ZT_THROW(ZtErr::PtrInvalid);
  return *s;
}

// Decoding errors carry their message in place of a name and no source
// location: the message says all a reader of the data needs.
[[noreturn]] void ThrowDecodeError(const std::string& message) {
  ZtRaiseMessage(ZtErr::DecodeErr, message.c_str(), nullptr, 0);
}

uint32_t GroupValue(const unsigned char* digits) {
  uint32_t value = 0;
  // Unsigned arithmetic keeps the value modulo 2^32.
  for (int i = 0; i < 5; ++i) value = value * 85u + static_cast<uint32_t>(digits[i] - kFirstDigit);
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// ASCII85Encode

void ASCII85Encode::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  mColumn = 0;
}

void ASCII85Encode::WriteGroup(int digits) {
  ZtStream& out = Attached(mStream);
  // The line is broken only between groups, so one can run past the limit: from column 79 a full
  // group still goes out and ends at 84.
  if (mColumn >= kLineLength) {
    out.Write("\n", 1, nullptr);
    mColumn = 0;
  }
  uint32_t value = static_cast<uint32_t>(mPending[0]) << 24 | static_cast<uint32_t>(mPending[1]) << 16 |
                   static_cast<uint32_t>(mPending[2]) << 8 | mPending[3];
  // Only a full group may shrink to "z", because the decoder always turns "z" into four bytes. A
  // single zero byte at the end is written as "!!" instead.
  if (digits == 5 && value == 0) {
    out.Write("z", 1, nullptr);
    mColumn += 1;
    return;
  }
  char text[5];
  // Division yields the last digit first, so the text is filled from the back. A partial group
  // then sends just its leading digits.
  for (int i = 4; i >= 0; --i) {
    text[i] = static_cast<char>(kFirstDigit + value % 85);
    value /= 85;
  }
  out.Write(text, static_cast<unsigned long>(digits), nullptr);
  // A final partial group ends the output; it does not count for the line.
  if (digits == 5) mColumn += 5;
}

void ASCII85Encode::Write(const void* src, unsigned long count, unsigned long* written) {
  Attached(mStream);
  if (count > 0 && !src) ZT_THROW(ZtErr::ArgErr);
  const unsigned char* bytes = static_cast<const unsigned char*>(src);
  for (unsigned long i = 0; i < count; ++i) {
    // A group goes out only when a fifth byte arrives, or at End().
    if (mCount == 4) {
      WriteGroup(5);
      mCount = 0;
    }
    mPending[mCount++] = bytes[i];
  }
  if (written) *written = count;
}

void ASCII85Encode::End() {
  ZtStream& out = Attached(mStream);
  if (mCount > 0) {
    // WriteGroup always combines four bytes, so leftovers of the previous group must be cleared.
    // One to three bytes need one digit more than their number.
    for (int i = mCount; i < 4; ++i) mPending[i] = 0;
    WriteGroup(mCount == 4 ? 5 : mCount + 1);
    mCount = 0;
  }
  out.Write("~>", 2, nullptr);
}

// ---------------------------------------------------------------------------
// ASCII85Decode

void ASCII85Decode::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  mEndMarker = false;
  mSourceEnded = false;
  mBadData = false;
  mSize = 0;
  mIndex = 0;
}

int ASCII85Decode::NextChar() {
  ZtStream& in = Attached(mStream);
  for (;;) {
    unsigned char c = 0;
    unsigned long got = 0;
    in.Read(&c, 1, &got);
    if (got == 0) return -1;
    if (c != '\t' && c != '\n' && c != '\r' && c != ' ') return c;
  }
}

void ASCII85Decode::FinishGroup(unsigned char* digits, int count) {
  if (count == 0) return;
  if (count == 1) {
    mBadData = true;
    ThrowDecodeError("ASCII85Decode: Final partial group contains only 1 char");
  }
  // The encoder dropped the low digits, so the highest digit is filled in to keep the leading
  // bytes from coming out too small. A byte 1 is written as "!<"; padded with 'u' it gives
  // 17195499, whose top byte is 1, while padding with '!' would give 16581375 and a top byte of 0.
  for (int i = count; i < 5; ++i) digits[i] = kLastDigit;
  const uint32_t value = GroupValue(digits);
  for (int i = 0; i < count - 1; ++i) mBlock[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
  mSize = count - 1;
}

void ASCII85Decode::FillBuffer() {
  // Emptied first, so that a return without new bytes leaves a size of 0, which Read takes as the
  // end.
  mSize = 0;
  mIndex = 0;
  unsigned char digits[5];
  int count = 0;
  while (count < 5) {
    const int c = NextChar();
    if (c < 0) {
      mSourceEnded = true;
      FinishGroup(digits, count);
      return;
    }
    if (c == 'z') {
      if (count > 0) {
        mBadData = true;
        ThrowDecodeError("ASCII85Decode: z in the middle of a group");
      }
      mBlock[0] = mBlock[1] = mBlock[2] = mBlock[3] = 0;
      mSize = 4;
      return;
    }
    // Both 'z' and '~' lie above 'u', so they must be handled before the range check below. The
    // '>' is read directly, not through NextChar, so white space between the two is an error.
    if (c == '~') {
      unsigned char next = 0;
      unsigned long got = 0;
      Attached(mStream).Read(&next, 1, &got);
      if (got == 0 || next != '>') {
        mBadData = true;
        ThrowDecodeError("ASCII85Decode: ~ not followed by >");
      }
      mEndMarker = true;
      FinishGroup(digits, count);
      return;
    }
    if (c < kFirstDigit || c > kLastDigit) {
      mBadData = true;
      ThrowDecodeError(ZtFormat("ASCII85Decode: Invalid character %d", c));
    }
    digits[count++] = static_cast<unsigned char>(c);
  }
  const uint32_t value = GroupValue(digits);
  for (int i = 0; i < 4; ++i) mBlock[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
  mSize = 4;
}

void ASCII85Decode::Read(void* dst, unsigned long count, unsigned long* got) {
  Attached(mStream);
  if (got) *got = 0;
  // Data without their end marker, or bad data, cannot be trusted further.
  if (mSourceEnded || mBadData) ZT_THROW(ZtErr::EOFReached);
  unsigned char* bytes = static_cast<unsigned char*>(dst);
  unsigned long delivered = 0;
  while (delivered < count) {
    // The block survives the call: reading 3 bytes of a full group leaves the fourth for the next
    // Read.
    if (mIndex >= mSize) {
      if (mEndMarker || mSourceEnded) break;
      FillBuffer();
      if (mSize == 0) break;
    }
    if (bytes) bytes[delivered] = mBlock[mIndex];
    ++mIndex;
    ++delivered;
  }
  if (got) *got = delivered;
}
