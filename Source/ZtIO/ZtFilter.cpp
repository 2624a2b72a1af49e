/*
 * Passes calls and bytes down a chain of streams, where each filter holds one counted reference to
 * the stream below it in mStream. ZtFilter manages that link and refuses data calls; the classes
 * derived from it override the calls they support. ZtNoFilter forwards through Attached,
 * ZtNullFilter drops writes, ZtEchoStream copies what it reads to a second stream it also holds a
 * reference to, and ZtSeekableStream keeps the last byte delivered so that one step back can be
 * replayed. ZtNoFilter and ZtEchoStream need an attached stream before they read, or the read
 * throws.
 */
#include "ZtIO/ZtFilter.h"

#include "ZtCore/ZtError.h"

// ---------------------------------------------------------------------------
// ZtFilter

ZtFilter::~ZtFilter() {
  if (mStream) mStream->Delete();
}

void ZtFilter::Read(void*, unsigned long, unsigned long*) {
  ZT_THROW(ZtErr::UndefProc);
}

void ZtFilter::Write(const void*, unsigned long, unsigned long*) {
  ZT_THROW(ZtErr::UndefProc);
}

void ZtFilter::SetPosition(long, eZtFileSeekMode) {
  ZT_THROW(ZtErr::UndefProc);
}

long ZtFilter::GetPosition() {
  ZT_THROW(ZtErr::UndefProc);
}

bool ZtFilter::IsPositionable() {
  return false;
}

void ZtFilter::Attach(ZtStream* s, bool adopt) {
  // A chain that leads back to this filter would read, write and end itself
  // without end, and its references would never drop to zero.
  for (ZtStream* below = s; below;) {
    // With A attached to B, B.Attach(A) goes from A to B, finds itself and throws before any
    // member has changed, so the old link stays.
    if (below == this) ZT_THROW(ZtErr::ArgErr);
    ZtFilter* filter = ZtCastTo<ZtFilter>(below);
    below = filter ? filter->GetAttachedStream() : nullptr;
  }
  // The new reference is taken before the old one is released, so attaching
  // the stream that is attached already keeps it alive.
  if (s && !adopt) s->NewRef();
  ZtStream* previous = mStream;
  mStream = s;
  if (previous) previous->Delete();
}

void ZtFilter::Detach() {
  ZtStream* previous = mStream;
  mStream = nullptr;
  if (previous) previous->Delete();
}

ZtStream* ZtFilter::GetAttachedStream() const {
  return mStream;
}

void ZtFilter::End() {
  if (ZtFilter* below = ZtCastTo<ZtFilter>(mStream)) below->End();
}

// ---------------------------------------------------------------------------
// ZtNoFilter

ZtStream& ZtNoFilter::Attached() const {
  if (!mStream) ZT_THROW(ZtErr::PtrInvalid);
  return *mStream;
}

void ZtNoFilter::Read(void* dst, unsigned long count, unsigned long* got) {
  Attached().Read(dst, count, got);
}

void ZtNoFilter::Write(const void* src, unsigned long count, unsigned long* written) {
  Attached().Write(src, count, written);
}

void ZtNoFilter::SetPosition(long offset, eZtFileSeekMode mode) {
  Attached().SetPosition(offset, mode);
}

long ZtNoFilter::GetPosition() {
  return Attached().GetPosition();
}

// ---------------------------------------------------------------------------
// ZtNullFilter

void ZtNullFilter::Write(const void*, unsigned long, unsigned long*) {}

// ---------------------------------------------------------------------------
// ZtEchoStream

ZtEchoStream::~ZtEchoStream() {
  if (mOutput) mOutput->Delete();
}

void ZtEchoStream::SetOutput(ZtStream* out, bool adopt) {
  // As in Attach, the new reference comes before the release, since out may be the very stream
  // that is already set.
  if (out && !adopt) out->NewRef();
  ZtStream* previous = mOutput;
  mOutput = out;
  if (previous) previous->Delete();
}

void ZtEchoStream::Read(void* dst, unsigned long count, unsigned long* got) {
  if (!mStream) ZT_THROW(ZtErr::PtrInvalid);
  unsigned long n = 0;
  mStream->Read(dst, count, &n);
  if (mOutput && dst && n > 0) mOutput->Write(dst, n, nullptr);
  if (got) *got = n;
}

// ---------------------------------------------------------------------------
// ZtSeekableStream

void ZtSeekableStream::Read(void* dst, unsigned long count, unsigned long* got) {
  if (got) *got = 0;
  if (!mStream || count == 0) return;
  // The byte kept for a step back must be seen, so a reader has to take it.
  if (!dst) ZT_THROW(ZtErr::ArgErr);
  unsigned char* bytes = static_cast<unsigned char*>(dst);
  unsigned long delivered = 0;
  // After reading one byte, a step back and a read of 3, the first byte comes from mLastByte and
  // only 2 from the source; mPosition goes 1, 0, 3.
  if (mSteppedBack) {
    bytes[0] = mLastByte;
    mSteppedBack = false;
    delivered = 1;
  }
  unsigned long n = 0;
  if (delivered < count) mStream->Read(bytes + delivered, count - delivered, &n);
  delivered += n;
  // A read that delivers nothing keeps the old byte, so a step back still works at the end of the
  // stream.
  if (delivered > 0) {
    mLastByte = bytes[delivered - 1];
    mHaveByte = true;
  }
  mPosition += static_cast<long>(delivered);
  if (got) *got = delivered;
}

void ZtSeekableStream::SetPosition(long offset, eZtFileSeekMode mode) {
  if (offset != -1 || mode != kZtSeekRelative || mSteppedBack || !mHaveByte) ZT_THROW(ZtErr::ArgErr);
  mSteppedBack = true;
  --mPosition;
}

long ZtSeekableStream::GetPosition() {
  return mPosition;
}
