#ifndef ZTIO_ZTFILEREPLACEMENT_H
#define ZTIO_ZTFILEREPLACEMENT_H

#include <string>
#include <vector>

#include "ZtIO/ZtStream.h"

class ZtFileSpec;

// A stream that writes the new content of a file into a fresh temporary file
// in the same folder; Commit flushes it to disk and renames it over the old
// file. A failed or abandoned write leaves the old file untouched and removes
// the temporary one, so a crash or a full disk never leaves a truncated file.
// A symbolic link is followed: the link stays and its target is replaced.
// The temporary file can be read back and positioned before the commit.
class ZtFileReplacement : public ZtStream {
  ZT_DECLARE_CAST(ZtFileReplacement, ZtStream)

 public:
  // "ZtFileNotOpen" when the file spec names no file, names a folder, or no
  // temporary file can be made beside it (a missing or read-only folder),
  // naming the file and the cause.
  explicit ZtFileReplacement(const ZtFileSpec& spec);
  // Removes the temporary file unless it was committed.
  ~ZtFileReplacement() override;

  void Read(void* dst, unsigned long count, unsigned long* got) override;
  // "ZtFileWriteFailed" when not every byte could be written (the file and
  // the system's cause named, the new content abandoned: every later write
  // and the commit fail so too). A write past the file size limit fails so:
  // SIGXFSZ does not end the process.
  void Write(const void* src, unsigned long count, unsigned long* written) override;
  // "ZtFileSeekFailed" when the position cannot be set.
  void SetPosition(long offset, eZtFileSeekMode mode) override;
  long GetPosition() override;
  ZtString GetName() const override;

  // Gives the new file the old one's permissions, flushes it and renames it
  // over the target. "ZtFileWriteFailed", naming the file and the cause, when
  // any step fails; the old file is then unchanged and the temporary one gone.
  void Commit();

  // The file's whole new content written beside it and renamed over it: the
  // one way a file the user keeps is written whole or not at all.
  static void WriteWholeFile(const ZtFileSpec& spec, const void* bytes, unsigned long count);

  // Removes from folder the temporary files of replacements whose process
  // ended before their rename (killed, crashed): "<name>.<pid>.<n>.tmp"
  // beside a file name ending in one of suffixes (the files the caller
  // writes there), of a process that runs no more, or of this one before it
  // made any. Other files stay, and a folder that cannot be read is no
  // error. The number removed.
  static int RemoveLeftovers(const std::string& folder, const std::vector<std::string>& suffixes);

 private:
  void Abandon();
  [[noreturn]] void Fail(int error);

  std::string mTarget;
  std::string mTempName;
  int mFd = -1;
  bool mReplacing = false;
  int mFailure = 0;  // the cause of a write that failed; nothing is committed then
  unsigned mOldMode = 0;
};

#endif
