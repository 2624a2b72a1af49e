#ifndef ZTIO_ZTREPLACEFILE_H
#define ZTIO_ZTREPLACEFILE_H

#include <string>

#include "ZtCore/ZtString.h"
#include "ZtIO/ZtStream.h"

// Writes a file whole or not at all: the bytes go to a new file beside the
// target, which Commit flushes to disk and renames over the target. Until
// Commit succeeds the target is untouched, and an object that ends without
// Commit (an error on the way) removes its temporary file. A symbolic link
// named as target is followed, so the link stays and its file is replaced;
// a replaced file keeps its permission bits.
class ZtReplaceFile : public ZtStreamImplemented {
 public:
  // "ZtFileNotOpen" naming the target when no temporary file can be made
  // beside it (no name, a folder, a missing or read-only folder).
  explicit ZtReplaceFile(const ZtString& target);
  ~ZtReplaceFile() override;

  // "ZtFileWriteFailed" when the bytes cannot all be written.
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  long GetPosition() override { return mWritten; }

  // Flushes, closes and renames over the target; "ZtFileWriteFailed" when one
  // of these fails (the target then keeps its old content).
  void Commit();

 private:
  void Discard();

  std::string mTarget;
  std::string mTempName;
  int mFd = -1;
  long mWritten = 0;
  unsigned mMode = 0;
  bool mReplacing = false;
};

#endif
