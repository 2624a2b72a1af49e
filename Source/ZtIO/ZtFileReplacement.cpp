#include "ZtIO/ZtFileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFileLocation.h"

namespace {

// The file that a write replaces: a symbolic link is followed, so that the
// link stays and its target gets the new content.
std::string ResolvedTarget(const std::string& name) {
  char* real = ::realpath(name.c_str(), nullptr);
  if (!real) return name;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

// The longest file name the file systems take, in bytes.
constexpr size_t kLongestFileName = 255;

// The temporary file's name beside target: the target's name with the
// suffix, the name shortened where both together would be longer than a file
// name may be (a target whose own name is as long as that is still written).
std::string TempNameBeside(const std::string& target, const std::string& suffix) {
  const size_t slash = target.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t room = kLongestFileName - suffix.size();
  const size_t nameLength = std::min(target.size() - nameStart, room);
  return target.substr(0, nameStart + nameLength) + suffix;
}

// The temporary names drawn in this process, shared by every thread that
// replaces a file: each name is drawn once.
std::atomic<unsigned> gDrawnNames{0};

// A new, exclusive file beside target; its name goes to tempName.
int CreateTempBeside(const std::string& target, std::string& tempName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned drawn = gDrawnNames.fetch_add(1, std::memory_order_relaxed) + 1;
    tempName = TempNameBeside(target, ZtFormat(".%ld.%u.tmp", static_cast<long>(::getpid()), drawn));
    const int fd = ::open(tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// While one lives, a write past the file size limit (RLIMIT_FSIZE) fails with
// EFBIG instead of ending the process with SIGXFSZ, so that the write is
// abandoned and reported like one on a full disk. The signal's handling is
// process-wide: the standard handling is set aside while any write runs
// and comes back after the last one; a handling someone else chose (a
// handler, or the signal ignored already) stays. Each write looks at the
// handling in force, so that a child process whose handling was set back
// to the standard one after a fork is covered too.
class SizeLimitSignalIgnored {
 public:
  SizeLimitSignalIgnored() {
    const std::lock_guard<std::mutex> lock(Mutex());
    ++Writes();
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || !IsStandard(current)) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (::sigaction(SIGXFSZ, &ignore, nullptr) == 0) SetAside() = true;
  }
  ~SizeLimitSignalIgnored() {
    const std::lock_guard<std::mutex> lock(Mutex());
    if (--Writes() > 0 || !SetAside()) return;
    SetAside() = false;
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_IGN) return;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(SIGXFSZ, &standard, nullptr);
  }
  SizeLimitSignalIgnored(const SizeLimitSignalIgnored&) = delete;
  SizeLimitSignalIgnored& operator=(const SizeLimitSignalIgnored&) = delete;

 private:
  static bool IsStandard(const struct sigaction& handling) {
    return !(handling.sa_flags & SA_SIGINFO) && handling.sa_handler == SIG_DFL;
  }
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  // The writes running now.
  static int& Writes() {
    static int writes = 0;
    return writes;
  }
  // Whether the standard handling was set aside by them.
  static bool& SetAside() {
    static bool setAside = false;
    return setAside;
  }
};

// Why a write failed, in the system's words ("No space left on device",
// "File too large"), with the error number for the log.
std::string CauseOf(int error) {
  return std::error_code(error, std::generic_category()).message() + ZtFormat(" (errno=%d)", error);
}

// The process id of a temporary name "<name>.<pid>.<n>.tmp" whose name
// ends in one of suffixes; 0 for any other name.
long LeftoverProcess(const std::string& file, const std::vector<std::string>& suffixes) {
  const std::string tail = ".tmp";
  if (file.size() <= tail.size() || file.compare(file.size() - tail.size(), tail.size(), tail) != 0) return 0;
  std::string rest = file.substr(0, file.size() - tail.size());
  long numbers[2] = {0, 0};
  for (long& number : numbers) {
    const size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot + 1 == rest.size()) return 0;
    const std::string digits = rest.substr(dot + 1);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    number = std::atol(digits.c_str());
    rest.erase(dot);
  }
  // numbers[0] is the drawn number, numbers[1] the process.
  for (const std::string& suffix : suffixes) {
    if (rest.size() > suffix.size() && rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0)
      return numbers[1];
  }
  return 0;
}

// Whether the process that made a temporary file may still write it: one
// that runs (or that this user may not signal), or this process once it
// has drawn a name.
bool MayStillWrite(long pid) {
  if (pid == static_cast<long>(::getpid())) return gDrawnNames.load(std::memory_order_relaxed) > 0;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

int ZtFileReplacement::RemoveLeftovers(const std::string& folder, const std::vector<std::string>& suffixes) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const long pid = LeftoverProcess(name, suffixes);
    if (pid <= 0 || MayStillWrite(pid)) continue;
    const std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
    struct stat info;
    // Only a plain file of ours: never a folder or a link someone put there.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

ZtFileReplacement::ZtFileReplacement(const ZtFileSpec& spec) {
  const ZtString fullName = spec.GetFullName();
  mTarget = ResolvedTarget(std::string(fullName.c_str(), static_cast<size_t>(fullName.length())));
  // A spec without a name, or one that names a folder, opens no file (and
  // must not leave a temporary one in the working folder).
  struct stat old;
  mReplacing = !mTarget.empty() && ::stat(mTarget.c_str(), &old) == 0;
  if (mReplacing) mOldMode = old.st_mode & 07777;
  int error = EISDIR;
  if (!mTarget.empty() && !(mReplacing && S_ISDIR(old.st_mode))) {
    mFd = CreateTempBeside(mTarget, mTempName);
    error = errno;
  }
  if (mFd < 0) {
    // Said as a failed write is: the file, and why in the system's words (a
    // missing or read-only folder), which the user's alert shows.
    ZT_THROW_FILE(ZtErr::FileNotOpen, CauseOf(error).c_str(), mTarget.c_str());
  }
}

ZtFileReplacement::~ZtFileReplacement() {
  Abandon();
}

void ZtFileReplacement::Abandon() {
  if (mFd < 0) return;
  ::close(mFd);
  mFd = -1;
  ::unlink(mTempName.c_str());
}

void ZtFileReplacement::Read(void* dst, unsigned long count, unsigned long* got) {
  if (mFd < 0) ZT_THROW(ZtErr::FileNotOpen);
  unsigned long done = 0;
  char* bytes = static_cast<char*>(dst);
  while (done < count) {
    const ssize_t n = ::read(mFd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<unsigned long>(n);
  }
  if (got) *got = done;
}

void ZtFileReplacement::Write(const void* src, unsigned long count, unsigned long* written) {
  if (mFailure != 0) Fail(mFailure);
  if (mFd < 0) ZT_THROW(ZtErr::FileNotOpen);
  unsigned long done = 0;
  int error = 0;
  const char* bytes = static_cast<const char*>(src);
  {
    const SizeLimitSignalIgnored sizeLimitFails;
    while (done < count) {
      const ssize_t n = ::write(mFd, bytes + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : EIO;
        break;
      }
      done += static_cast<unsigned long>(n);
    }
  }
  if (written) *written = done;
  if (done < count) Fail(error);
}

void ZtFileReplacement::Fail(int error) {
  // The new content is incomplete: it is never committed, and what comes
  // after fails for the same cause.
  Abandon();
  mFailure = error;
  ZT_THROW_FILE(ZtErr::FileWriteFailed, CauseOf(error).c_str(), mTarget.c_str());
}

void ZtFileReplacement::SetPosition(long offset, eZtFileSeekMode mode) {
  if (mFd < 0) ZT_THROW(ZtErr::FileNotOpen);
  off_t result = -1;
  switch (mode) {
    case kZtSeekFromStart:
      result = ::lseek(mFd, offset, SEEK_SET);
      break;
    case kZtSeekFromEnd:
      result = ::lseek(mFd, -offset, SEEK_END);
      break;
    case kZtSeekRelative:
      result = ::lseek(mFd, offset, SEEK_CUR);
      break;
  }
  if (result < 0) ZT_THROW(ZtErr::FileSeekFailed);
}

long ZtFileReplacement::GetPosition() {
  if (mFd < 0) ZT_THROW(ZtErr::FileNotOpen);
  const off_t position = ::lseek(mFd, 0, SEEK_CUR);
  if (position < 0) ZT_THROW(ZtErr::FilePosFailed);
  return static_cast<long>(position);
}

ZtString ZtFileReplacement::GetName() const {
  return ZtString("ZtFile\t") + ZtString(mTarget.c_str());
}

void ZtFileReplacement::Commit() {
  if (mFailure != 0) Fail(mFailure);
  if (mFd < 0) ZT_THROW(ZtErr::FileNotOpen);
  // The first step that fails says why; the temporary file is then removed.
  int error = 0;
  const auto step = [&error](bool ok) {
    if (!ok && error == 0) error = errno;
  };
  if (mReplacing) step(::fchmod(mFd, mOldMode) == 0);
  if (error == 0) step(::fsync(mFd) == 0);
  step(::close(mFd) == 0);
  mFd = -1;
  if (error == 0) step(std::rename(mTempName.c_str(), mTarget.c_str()) == 0);
  if (error != 0) {
    ::unlink(mTempName.c_str());
    ZT_THROW_FILE(ZtErr::FileWriteFailed, CauseOf(error).c_str(), mTarget.c_str());
  }
}

void ZtFileReplacement::WriteWholeFile(const ZtFileSpec& spec, const void* bytes, unsigned long count) {
  ZtFileReplacement out(spec);
  out.Write(bytes, count, nullptr);
  out.Commit();
}
