#ifndef ZTIO_ZTASCII85FILTER_H
#define ZTIO_ZTASCII85FILTER_H

#include "ZtIO/ZtFilter.h"

// Writes bytes as base-85 text to the attached stream: each group of four
// bytes as five characters '!' to 'u', a group of four zero bytes as "z",
// lines of about 80 characters. End() writes the last partial group and the
// end marker "~>"; no start marker is written.
class ASCII85Encode : public ZtFilter {
  ZT_DECLARE_CAST(ASCII85Encode, ZtFilter)

 public:
  // Reports all bytes taken.
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void End() override;
  // Starts a new line count; pending bytes are kept.
  void Attach(ZtStream* s, bool adopt) override;

 private:
  // Writes the pending bytes as a group of digits (of count digits, or "z"
  // for a full group of zeros).
  void WriteGroup(int digits);

  int mColumn = 0;
  unsigned char mPending[4] = {};
  int mCount = 0;
};

// Reads base-85 text from the attached stream up to the end marker "~>".
// Bad data throw code 64 "ZtDecodeErr" with a message; data that end without
// the marker throw "ZtEOFReached" at the next read.
class ASCII85Decode : public ZtFilter {
  ZT_DECLARE_CAST(ASCII85Decode, ZtFilter)

 public:
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  // Clears the end state and the decoded block.
  void Attach(ZtStream* s, bool adopt) override;

  // Decodes the next group into the block; an empty block at the end.
  virtual void FillBuffer();

 private:
  // The next character of the source that is not white space; -1 at its end.
  int NextChar();
  // Completes a final group of count digits and keeps its count - 1 bytes.
  void FinishGroup(unsigned char* digits, int count);

  bool mEndMarker = false;
  bool mSourceEnded = false;
  bool mBadData = false;
  unsigned char mBlock[4] = {};
  int mSize = 0;
  int mIndex = 0;
};

#endif
