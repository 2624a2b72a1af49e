#ifndef ZTIO_ZTASCIIHEXFILTER_H
#define ZTIO_ZTASCIIHEXFILTER_H

#include "ZtIO/ZtFilter.h"

// Writes each byte as two lower-case hexadecimal digits to the attached
// stream, lines of 80 digits; End() writes the end marker ">", then ends an
// attached filter.
class ASCIIHexEncode : public ZtFilter {
  ZT_DECLARE_CAST(ASCIIHexEncode, ZtFilter)

 public:
  // Reports the bytes whose digits were written in full; stops where the
  // attached stream takes fewer characters than offered.
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void End() override;
  // Starts a new line count.
  void Attach(ZtStream* s, bool adopt) override;

 private:
  int mColumn = 0;
};

// Reads hexadecimal text from the attached stream up to the end marker ">".
// White space is skipped; a bad character, or data that end inside a byte,
// throw "ZtEOFReached". Data that end without the marker end the read with
// what was decoded, and the next read throws "ZtEOFReached".
class ASCIIHexDecode : public ZtFilter {
  ZT_DECLARE_CAST(ASCIIHexDecode, ZtFilter)

 public:
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  // Clears the end and error state.
  void Attach(ZtStream* s, bool adopt) override;

  // The value of the next hex digit, or -1 at the end marker, the end of the
  // source or a bad character (each noted in its flag).
  virtual int NextValidChar();

 private:
  bool mEndMarker = false;
  bool mSourceEnded = false;
  bool mBadChar = false;
};

#endif
