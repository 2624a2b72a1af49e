/*
 * Writes a file's new content to a temporary file beside it and puts it in place with a rename, so
 * the target's name leads to the old content or the new. The constructor resolves links and opens
 * the temporary file, Write appends to it, and Commit finishes. Without a Commit the destructor
 * discards the temporary file. After Commit mFd is -1, and both Write and a second Commit throw.
 */
#include "ZtIO/ZtReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"

namespace {

std::string ResolvedTarget(const std::string& name) {
  char* real = ::realpath(name.c_str(), nullptr);
  if (!real) return name;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

// A new, exclusive file beside target; its name goes to tempName.
int CreateTempBeside(const std::string& target, std::string& tempName) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = target + ZtFormat(".%ld.%u.tmp", static_cast<long>(::getpid()), ++counter);
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A name already taken gives EEXIST and the next number is tried; any other error ends the
    // search.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

ZtReplaceFile::ZtReplaceFile(const ZtString& target)
    : mTarget(ResolvedTarget(std::string(target.c_str(), static_cast<size_t>(target.length())))) {
  struct stat old;
  mReplacing = !mTarget.empty() && ::stat(mTarget.c_str(), &old) == 0;
  if (mReplacing) mMode = old.st_mode & 07777;
  // A target without a name, or one that names a folder, opens no file (and
  // must not leave a temporary one in the working folder).
  if (!mTarget.empty() && !(mReplacing && S_ISDIR(old.st_mode))) mFd = CreateTempBeside(mTarget, mTempName);
  if (mFd < 0) {
    const std::string message = "FileNotOpen: (for writing)" + mTarget;
    ZT_THROW_MSG(ZtErr::FileNotOpen, message.c_str());
  }
}

ZtReplaceFile::~ZtReplaceFile() {
  Discard();
}

void ZtReplaceFile::Discard() {
  if (mFd >= 0) ::close(mFd);
  mFd = -1;
  if (!mTempName.empty()) ::unlink(mTempName.c_str());
  mTempName.clear();
}

void ZtReplaceFile::Write(const void* src, unsigned long count, unsigned long* written) {
  if (written) *written = 0;
  if (mFd < 0) ZT_THROW(ZtErr::FileWriteFailed);
  const char* bytes = static_cast<const char*>(src);
  unsigned long done = 0;
  while (done < count) {
    const ssize_t n = ::write(mFd, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ZT_THROW(ZtErr::FileWriteFailed);
    }
    done += static_cast<unsigned long>(n);
    mWritten += n;
    if (written) *written = done;
  }
}

void ZtReplaceFile::Commit() {
  if (mFd < 0) ZT_THROW(ZtErr::FileWriteFailed);
  bool ok = !mReplacing || ::fchmod(mFd, mMode) == 0;
  // The data must be on disk before the rename, or a crash could leave the target's name on
  // incomplete content. close runs even after a failed step, and mFd is reset so that Discard does
  // not close it again.
  ok = ok && ::fsync(mFd) == 0;
  ok = (::close(mFd) == 0) && ok;
  mFd = -1;
  ok = ok && std::rename(mTempName.c_str(), mTarget.c_str()) == 0;
  if (!ok) {
    Discard();
    ZT_THROW(ZtErr::FileWriteFailed);
  }
  mTempName.clear();
}
