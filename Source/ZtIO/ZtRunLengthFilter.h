#ifndef ZTIO_ZTRUNLENGTHFILTER_H
#define ZTIO_ZTRUNLENGTHFILTER_H

#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFilter.h"

// Writes bytes as run-length records to the attached stream: a literal
// record is the length byte n - 1 and n bytes (n from 1 to 128), a run the
// length byte 257 - n and the repeated byte (n from 3 to 128). End() writes
// the pending record; no end-of-data byte is written.
class RunLengthEncode : public ZtFilter {
  ZT_DECLARE_CAST(RunLengthEncode, ZtFilter)

 public:
  // Reports all bytes taken.
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  void End() override;

 private:
  void Add(unsigned char b);
  // Writes the first n pending bytes as a literal record.
  void WriteLiteral(int n);
  // Writes the pending bytes as one record and empties them.
  void WritePending();

  int mCount = 0;
  bool mRun = false;
  unsigned char mPending[128] = {};
};

// Reads run-length records from the attached stream up to the end-of-data
// byte 128 or the end of the source. A cut record throws "ZtGeneralErr".
class RunLengthDecode : public ZtFilter {
  ZT_DECLARE_CAST(RunLengthDecode, ZtFilter)

 public:
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  // Opens the record buffer, empty.
  void Attach(ZtStream* s, bool adopt) override;
  // Releases the stream and closes the record buffer.
  void Detach() override;

 private:
  // Decodes the next record into the buffer; false at the end of the data.
  bool FillRecord();

  ZtBuffer mRecord;
  bool mEnded = false;
};

#endif
