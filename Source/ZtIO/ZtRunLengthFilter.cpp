/*
 * Packs bytes into run-length records on their way to an attached stream, and unpacks such records
 * on their way from one. The encoder holds back at most one unfinished record between writes, so
 * the last bytes reach the stream only when End is called. The decoder unpacks one whole record at
 * a time into a buffer and serves reads of whatever size from it, fetching the next record once
 * the buffer is drained.
 */
#include "ZtIO/ZtRunLengthFilter.h"

#include <cstring>

#include "ZtCore/ZtError.h"

namespace {

constexpr int kMaxRecord = 128;
constexpr unsigned char kEndOfData = 128;

ZtStream& Attached(ZtStream* s) {
  if (!s) ZT_THROW(ZtErr::PtrInvalid);
  return *s;
}

}  // namespace

// ---------------------------------------------------------------------------
// RunLengthEncode

void RunLengthEncode::WriteLiteral(int n) {
  unsigned char record[kMaxRecord + 1];
  record[0] = static_cast<unsigned char>(n - 1);
  std::memcpy(record + 1, mPending, static_cast<size_t>(n));
  Attached(mStream).Write(record, static_cast<unsigned long>(n) + 1, nullptr);
}

void RunLengthEncode::WritePending() {
  if (mCount == 0) return;
  if (mRun) {
    // Five equal bytes give the length byte 252 and a full run of 128 gives 129, so a run never
    // produces 128, the end-of-data value.
    const unsigned char record[2] = {static_cast<unsigned char>(257 - mCount), mPending[0]};
    Attached(mStream).Write(record, 2, nullptr);
  } else {
    WriteLiteral(mCount);
  }
  mCount = 0;
  mRun = false;
}

void RunLengthEncode::Add(unsigned char b) {
  if (mCount == 0) {
    mPending[0] = b;
    mCount = 1;
    mRun = false;
  } else if (mRun) {
    if (b == mPending[0]) {
      ++mCount;
    } else {
      WritePending();
      mPending[0] = b;
      mCount = 1;
    }
  } else if (mCount >= 2 && b == mPending[mCount - 1] && b == mPending[mCount - 2]) {
    // Three equal bytes: what came before them goes out as a literal, and
    // they start a run.
    if (mCount > 2) WriteLiteral(mCount - 2);
    mPending[0] = b;
    // The two equal bytes already pending and this one. With a, b, b pending, a third b sends out
    // a as a literal and leaves a run of 3.
    mCount = 3;
    mRun = true;
  } else {
    mPending[mCount++] = b;
  }
  // Flushing at 128 keeps the next byte inside mPending and the length byte in range; a longer run
  // goes on in a new record.
  if (mCount == kMaxRecord) WritePending();
}

void RunLengthEncode::Write(const void* src, unsigned long count, unsigned long* written) {
  Attached(mStream);
  if (count > 0 && !src) ZT_THROW(ZtErr::ArgErr);
  const unsigned char* bytes = static_cast<const unsigned char*>(src);
  for (unsigned long i = 0; i < count; ++i) Add(bytes[i]);
  if (written) *written = count;
}

void RunLengthEncode::End() {
  Attached(mStream);
  WritePending();
}

// ---------------------------------------------------------------------------
// RunLengthDecode

void RunLengthDecode::Attach(ZtStream* s, bool adopt) {
  ZtFilter::Attach(s, adopt);
  mRecord.Open(kZtReadWriteAccess);
  // Bytes of a record from an earlier stream are no data of this one.
  mRecord.SetSize(0);
  mEnded = false;
}

void RunLengthDecode::Detach() {
  ZtFilter::Detach();
  // Bytes left of the last record belong to the stream just released; the
  // next read must ask for a stream, not find a closed buffer with content.
  mRecord.SetSize(0);
  mRecord.Close();
}

bool RunLengthDecode::FillRecord() {
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  if (mEnded) return false;
  unsigned char length = 0;
  unsigned long got = 0;
  mStream->Read(&length, 1, &got);
  if (got == 0) return false;
  if (length == kEndOfData) {
    // Remembered so that later reads take no source bytes from behind the marker.
    mEnded = true;
    return false;
  }
  unsigned char bytes[kMaxRecord];
  unsigned long n = 0;
  if (length < kEndOfData) {
    n = static_cast<unsigned long>(length) + 1;
    got = 0;
    mStream->Read(bytes, n, &got);
    if (got < n) ZT_THROW(ZtErr::GeneralErr);
  } else {
    got = 0;
    mStream->Read(bytes, 1, &got);
    if (got < 1) ZT_THROW(ZtErr::GeneralErr);
    // A length byte of 252 stands for 5 bytes: the one read and 4 copies of it.
    n = 257ul - length;
    std::memset(bytes + 1, bytes[0], n - 1);
  }
  mRecord.SetSize(0);
  mRecord.Write(bytes, n, nullptr);
  // Rewound so that Read gets the record from its first byte.
  mRecord.SetPosition(0, kZtSeekFromStart);
  return true;
}

void RunLengthDecode::Read(void* dst, unsigned long count, unsigned long* got) {
  unsigned char* bytes = static_cast<unsigned char*>(dst);
  unsigned long delivered = 0;
  while (delivered < count) {
    if (mRecord.BytesAvailable() == 0 && !FillRecord()) break;
    unsigned long n = 0;
    mRecord.Read(bytes ? bytes + delivered : nullptr, count - delivered, &n);
    delivered += n;
  }
  if (got) *got = delivered;
}
