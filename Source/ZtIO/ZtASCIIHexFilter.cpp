/*
 * Converts between bytes and pairs of hexadecimal digits on an attached stream. The encoder writes
 * each byte at once and holds none back, so only the column carries over between Write calls. The
 * decoder's Read fetches single digits through NextValidChar and tells the reasons for a -1 apart
 * by the flags set there. Those flags remain until Attach, so a later Read knows how the last one
 * ended.
 */
#include "ZtIO/ZtASCIIHexFilter.h"

#include "ZtCore/ZtError.h"

namespace {

constexpr int kLineLength = 80;

ZtStream& Attached(ZtStream* s) {
  if (!s) ZT_THROW(ZtErr::PtrInvalid);
  return *s;
}

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsHexSpace(unsigned char c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

}  // namespace

// ---------------------------------------------------------------------------
// ASCIIHexEncode

void ASCIIHexEncode::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  mColumn = 0;
}

void ASCIIHexEncode::Write(const void* src, unsigned long count, unsigned long* written) {
  static const char kDigits[] = "0123456789abcdef";
  ZtStream& out = Attached(mStream);
  if (count > 0 && !src) ZT_THROW(ZtErr::ArgErr);
  const unsigned char* bytes = static_cast<const unsigned char*>(src);
  unsigned long done = 0;
  for (; done < count; ++done) {
    unsigned long got = 0;
    // The break waits for the next byte, so output never ends in a newline. If it is not taken,
    // the column stays and the next Write tries it again.
    if (mColumn >= kLineLength) {
      out.Write("\n", 1, &got);
      if (got < 1) break;
      mColumn = 0;
    }
    const char pair[2] = {kDigits[bytes[done] >> 4], kDigits[bytes[done] & 0x0F]};
    got = 0;
    out.Write(pair, 2, &got);
    mColumn += static_cast<int>(got);
    if (got < 2) break;
  }
  if (written) *written = done;
}

void ASCIIHexEncode::End() {
  Attached(mStream).Write(">", 1, nullptr);
  // In a chain the filters beneath finish their data too.
  ZtFilter::End();
}

// ---------------------------------------------------------------------------
// ASCIIHexDecode

void ASCIIHexDecode::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  mEndMarker = false;
  mSourceEnded = false;
  mBadChar = false;
}

int ASCIIHexDecode::NextValidChar() {
  ZtStream& in = Attached(mStream);
  for (;;) {
    unsigned char c = 0;
    unsigned long got = 0;
    in.Read(&c, 1, &got);
    if (got == 0) {
      mSourceEnded = true;
      return -1;
    }
    if (IsHexSpace(c)) continue;
    if (c == '>') {
      mEndMarker = true;
      return -1;
    }
    const int value = HexValue(c);
    if (value < 0) mBadChar = true;
    return value;
  }
}

void ASCIIHexDecode::Read(void* dst, unsigned long count, unsigned long* got) {
  Attached(mStream);
  if (got) *got = 0;
  // Tested before the error flags: reading on after a proper end marker gives zero bytes, not an
  // exception.
  if (mEndMarker) return;
  if (mSourceEnded || mBadChar) ZT_THROW(ZtErr::EOFReached);
  unsigned char* bytes = static_cast<unsigned char*>(dst);
  unsigned long delivered = 0;
  while (delivered < count) {
    const int high = NextValidChar();
    // A bad character also comes back as -1, so its flag is checked before -1 is taken as a normal
    // end.
    if (mBadChar) ZT_THROW(ZtErr::EOFReached);
    if (high < 0) break;  // end marker, or the source ended between bytes
    int low = NextValidChar();
    if (mBadChar || mSourceEnded) ZT_THROW(ZtErr::EOFReached);
    if (low < 0) low = 0;  // the end marker stands for a low half of 0
    if (bytes) bytes[delivered] = static_cast<unsigned char>(high << 4 | low);
    ++delivered;
    // The marker may have been used up as the missing low digit, as in "4>", which gives 0x40.
    // Another pass would read beyond it.
    if (mEndMarker) break;
  }
  if (got) *got = delivered;
}
