#ifndef ZTIO_ZTPROGRESSFILTER_H
#define ZTIO_ZTPROGRESSFILTER_H

#include "ZtIO/ZtFilter.h"

class ZtProgress;

// Reads through to the attached stream and reports how far it has come: each
// time the bytes read enter a new thousand, the fraction read of the source
// length goes to the progress object (not owned). Errors thrown by the
// progress object reach the reader.
class ZtProgressFilter : public ZtNoFilter {
  ZT_DECLARE_CAST(ZtProgressFilter, ZtNoFilter)

 public:
  explicit ZtProgressFilter(ZtProgress* progress);

  // As the base, then measures the source length; a null stream throws
  // "ZtArgErr".
  void Attach(ZtStream* s, bool adopt) override;
  // Throws "ZtArgErr" without an attached stream.
  void Read(void* dst, unsigned long count, unsigned long* got) override;
  // A step back by one byte also takes one from the bytes read.
  void SetPosition(long offset, eZtFileSeekMode mode) override;

  // The last fraction reported.
  double GetProgress() const { return mProgressValue; }
  void SetRead(long bytes) { mRead = bytes; }
  void SetLength(long length) { mLength = length; }
  long GetLength() const { return mLength; }
  // Switches counting and reporting on or off (on after construction).
  void Activate(bool active) { mActive = active; }

 private:
  long mLength = 0;
  long mRead = 0;
  ZtProgress* mProgress;
  double mProgressValue = 0;
  bool mActive = true;
};

#endif
