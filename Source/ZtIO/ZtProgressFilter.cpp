/*
 * Counts the bytes read through it and reports them as a fraction of the source length, which
 * Attach measures by seeking to the end and back, so the stream has to be positionable.
 */
#include "ZtIO/ZtProgressFilter.h"

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtProgress.h"

ZtProgressFilter::ZtProgressFilter(ZtProgress* progress) : mProgress(progress) {}

void ZtProgressFilter::Attach(ZtStream* s, bool adopt) {
  ZtNoFilter::Attach(s, adopt);
  if (!s) ZT_THROW(ZtErr::ArgErr);
  const long here = s->GetPosition();
  s->SetPosition(0, kZtSeekFromEnd);
  mLength = s->GetPosition();
  s->SetPosition(here, kZtSeekFromStart);
  mRead = 0;
}

void ZtProgressFilter::Read(void* dst, unsigned long count, unsigned long* got) {
  if (!mStream) ZT_THROW(ZtErr::ArgErr);
  unsigned long n = 0;
  mStream->Read(dst, count, &n);
  if (got) *got = n;
  if (!mActive) return;
  const long thousandsBefore = mRead / 1000;
  mRead += static_cast<long>(n);
  // Going from 1990 to 2010 bytes reports once, and so does a single read across several
  // thousands.
  if (mRead / 1000 == thousandsBefore) return;
  // The fraction stays within 0 to 1 even when the length is unknown or the
  // source has grown since it was measured.
  double fraction = mLength > 0 ? static_cast<double>(mRead) / static_cast<double>(mLength) : 0.0;
  if (fraction > 1.0) fraction = 1.0;
  mProgressValue = fraction;
  if (mProgress) mProgress->DoProgress(fraction);
}

void ZtProgressFilter::SetPosition(long offset, eZtFileSeekMode mode) {
  ZtNoFilter::SetPosition(offset, mode);
  // The byte stepped over will be read again and must not count twice.
  if (offset == -1 && mode == kZtSeekRelative && mRead > 0) --mRead;
}
