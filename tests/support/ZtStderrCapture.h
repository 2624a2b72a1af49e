#ifndef TESTS_SUPPORT_ZTSTDERRCAPTURE_H
#define TESTS_SUPPORT_ZTSTDERRCAPTURE_H

// Standard error (the file descriptor itself, so that output of C code and
// of loaded libraries is caught too) sent to a temporary file for the
// object's lifetime.

#include <unistd.h>

#include <cstdio>
#include <string>

namespace zttest {

class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    mFile = std::tmpfile();
    mSaved = dup(fileno(stderr));
    if (mFile) dup2(fileno(mFile), fileno(stderr));
  }
  ~StderrCapture() {
    std::fflush(stderr);
    dup2(mSaved, fileno(stderr));
    close(mSaved);
    if (mFile) std::fclose(mFile);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Everything written since the capture began or was cleared last.
  std::string Text() const { return All().substr(mSkip); }

  // Forgets what was written so far.
  void Clear() { mSkip = All().size(); }

 private:
  std::string All() const {
    std::fflush(stderr);
    std::string text;
    if (!mFile) return text;
    char chunk[4096];
    off_t at = 0;
    for (ssize_t got; (got = pread(fileno(mFile), chunk, sizeof chunk, at)) > 0; at += got)
      text.append(chunk, size_t(got));
    return text;
  }

  std::FILE* mFile = nullptr;
  int mSaved = -1;
  size_t mSkip = 0;
};

}  // namespace zttest

#endif
