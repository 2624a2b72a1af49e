// The file and folder operations of ZtSystem.

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Platform/ZtMacTools.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtStringTools.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFilePlatform.h"
#include "ZtIO/ZtFileReplacement.h"
#include "ZtSystem/ZtSystem.h"

namespace {

std::string PathOf(const ZtFileSpec& spec) {
  const ZtString name = spec.GetNativeFullName();
  return std::string(name.c_str(), static_cast<size_t>(name.length()));
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
// An empty path does not.
bool PathExists(const std::string& path) {
  struct stat info;
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

// The removal error rule: a file that is still there gets code 18 with the
// system's number in its text, one that is gone the system's number.
[[noreturn]] void ThrowRemovalError(const ZtFileSpec& spec, int err) {
  // The caller passes err by value because the lstat in PathExists may change errno.
  if (PathExists(PathOf(spec))) {
    ZT_THROW_MSG(ZtErr::FileAccessErr, ZtFormat("System-Error=%d", err).c_str());
  }
  ZT_THROW_MSG(static_cast<unsigned long>(err), "err");
}

ZtDate LocalDate(time_t when) {
  tm local{};
  if (!localtime_r(&when, &local)) ZT_THROW(ZtErr::UndefProc);
  return ZtDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec);
}

// The root "/" stays whole, while "/a/b//" becomes "/a/b". TrashFile relies on this, as it takes
// the name after the last slash.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  // If the working folder cannot be read, the relative path comes back unchanged.
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

// The trash record of the freedesktop trash: where the file came from (a
// percent-encoded absolute path) and when it was moved.
std::string TrashInfo(const std::string& origin) {
  const time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + std::string(ZtPercentEncode(ZtString(origin.c_str()), "/").c_str()) +
         "\nDeletionDate=" + date + "\n";
}

// Candidate k of a name in the trash: the name itself, then name_2.ext,
// name_3.ext, ...
std::string TrashName(const std::string& name, int k) {
  if (k == 1) return name;
  // Only the last dot counts, and a leading dot starts no extension: for k = 2, "a.tar.gz" gives
  // "a.tar_2.gz" and ".profile" gives ".profile_2".
  const size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : std::string();
  return stem + ZtFormat("_%d", k) + extension;
}

// Reserves a name in the trash by creating its info record exclusively.
// Answers the name, or empty with errno set.
std::string ReserveTrashName(const std::string& files, const std::string& info, const std::string& name,
                             const std::string& record) {
  for (int k = 1; k < 10000; ++k) {
    const std::string candidate = TrashName(name, k);
    const std::string infoPath = info + "/" + candidate + ".trashinfo";
    // O_EXCL makes creating the record and claiming the name one atomic step, so two processes
    // trashing files of the same name cannot both get it.
    const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::string();
    }
    const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    const bool closed = ::close(fd) == 0;
    // A file may lie in the trash without a record. Its name is taken too, so the new record is
    // withdrawn and the next number tried; a failed write ends the search instead.
    if (!written || !closed || PathExists(files + "/" + candidate)) {
      ::unlink(infoPath.c_str());
      if (!written || !closed) return std::string();
      continue;
    }
    return candidate;
  }
  // All 9999 candidates are taken. errno is set by hand because the caller reports it.
  errno = EEXIST;
  return std::string();
}

}  // namespace

bool ZtFileExists(const ZtFileSpec& spec) {
  std::FILE* file = std::fopen(spec.GetNativeFullName().c_str(), "re");
  if (!file) return false;
  std::fclose(file);
  return true;
}

bool ZtSystem::FileExists(const ZtFileSpec& spec) {
  return ZtFileExists(spec);
}

bool ZtSystem::DirExists(const ZtFileSpec& spec) {
  ZtFSRef ref;
  bool isFolder = false;
  // A result of 0 means the path was resolved; only then does isFolder count.
  return ZtFileSpecToFSRef(ref, spec, &isFolder) == 0 && isFolder;
}

bool ZtSystem::FileIsWritable(const ZtFileSpec& spec) {
  // Must be asked before the open below, which may create the file; otherwise the probe could not
  // tell its own file from the user's and might delete the latter.
  const bool existed = FileExists(spec);
  try {
    // A probe: a place that cannot be written is an answer, not an error to log.
    const ZtErrorLogPause quiet;
    ZtFile file(spec, kZtReadWriteAccess);
    file.Open(kZtReadWriteAccess);
    file.Close();
  } catch (const ZtError&) {
    return false;
  }
  if (!existed) {
    try {
      RemoveFile(spec);
    } catch (const ZtError&) {
      // The file could be made, so the place is writable.
    }
  }
  return true;
}

bool ZtSystem::DirIsWritable(const ZtFileSpec& spec) {
  // access checks with the real user and group IDs, not the effective ones.
  return ::access(spec.GetNativeFullName().c_str(), W_OK) == 0;
}

void ZtSystem::CopyFile(const ZtFileSpec& source, const ZtFileSpec& destination) {
  ZtFile input(source, kZtReadAccess);
  ZtFileReplacement output(destination);
  ZtCopyStream(input, output, 0, 100000);
  input.Close();
  // Commit comes last, so an exception while copying leaves before the destination is replaced.
  output.Commit();
}

void ZtSystem::MoveFile(const ZtFileSpec& source, const ZtFileSpec& destination) {
  // errno is read right after the failed move. The error rule is applied to the source, which
  // normally still exists then and gives code 18.
  if (ZtMacMoveFile(source, destination) != 0) ThrowRemovalError(source, errno);
}

void ZtSystem::MoveFileAcrossVolumes(const ZtFileSpec& source, const ZtFileSpec& destination) {
  // Without this, a failed rename would lead to copying the file onto itself and then removing it.
  if (source == destination) return;
  try {
    MoveFile(source, destination);
    return;
  } catch (const ZtError&) {
    // Renaming does not cross file systems: copy instead.
  }
  // Any failed rename arrives here, not just one between file systems. Probing a missing
  // destination briefly creates it and removes it again.
  const bool sourceWritable = FileIsWritable(source);
  const bool destinationWritable = FileIsWritable(destination);
  if (!sourceWritable && !destinationWritable) ZT_THROW(ZtErr::FileAccessErr);
  // The source is removed only once the copy is committed. If the copy throws, the source remains;
  // if the removal throws, both files exist.
  CopyFile(source, destination);
  RemoveFile(source);
}

void ZtSystem::RemoveFile(const ZtFileSpec& spec) {
  // std::remove also deletes an empty folder, not just a file.
  if (std::remove(spec.GetNativeFullName().c_str()) != 0) ThrowRemovalError(spec, errno);
}

// Claims a name by writing the info record first, then renames the file into place, so a trashed
// file has its record from the start.
void ZtSystem::TrashFile(const ZtFileSpec& spec) {
  const std::string source = AbsolutePath(WithoutTrailingSlashes(PathOf(spec)));
  if (!PathExists(source)) ThrowRemovalError(spec, ENOENT);
  const std::string files = ZtMacGetPath(kZtFolderTrash).c_str();
  if (files.empty()) ThrowRemovalError(spec, ENOENT);
  // The record folder is the sibling of the files folder: ".../Trash/files" leads to
  // ".../Trash/info".
  const std::string info = files.substr(0, files.rfind('/')) + "/info";
  // A folder left from an earlier call is fine, hence the exception for EEXIST.
  if (::mkdir(info.c_str(), 0700) != 0 && errno != EEXIST) ThrowRemovalError(spec, errno);

  const std::string name = source.substr(source.rfind('/') + 1);
  const std::string trashName = ReserveTrashName(files, info, name, TrashInfo(source));
  if (trashName.empty()) ThrowRemovalError(spec, errno);
  if (std::rename(source.c_str(), (files + "/" + trashName).c_str()) != 0) {
    // Saved before unlink, which may overwrite errno. The record is withdrawn because the file
    // never reached the trash, for instance when it lies on another file system.
    const int err = errno;
    ::unlink((info + "/" + trashName + ".trashinfo").c_str());
    ThrowRemovalError(spec, err);
  }
}

void ZtSystem::RemoveEmptyDir(const ZtFileSpec& spec) {
  const std::string path = WithoutTrailingSlashes(PathOf(spec));
  // For an empty path rmdir is not called and errno would be stale, so ENOENT stands in. Unlike
  // RemoveFile, the system's code is reported even though the folder is still there, such as
  // ENOTEMPTY.
  if (path.empty() || ::rmdir(path.c_str()) != 0) {
    ZT_THROW_MSG(static_cast<unsigned long>(path.empty() ? ENOENT : errno), "err");
  }
}

void ZtSystem::CreateDir(const ZtFileSpec& spec) {
  if (ZtMacCreateDir(spec) != 0) ZT_THROW(ZtErr::DirCreationError);
}

// Tries the folder itself first and climbs only on failure. For "/a/b/c" with just "/a" present,
// it fails on c, recurses to make "/a/b", then makes c.
int ZtSystem::CreateDirRecursive(const ZtFileSpec& spec) {
  if (DirExists(spec)) return 0;
  try {
    CreateDir(spec);
    return 0;
  } catch (const ZtError&) {
    // A folder above is missing: make the chain from the top.
  }
  std::string parent = spec.GetPath().c_str();
  if (!parent.empty() && parent.back() == '/') parent.pop_back();
  // The climb ends at an empty parent, a drive such as "C:" or a server such as "//host", none of
  // which can be created. "//host/share" still goes on.
  const bool driveOnly = parent.size() == 2 && parent[1] == ':';
  const bool bareServer =
      parent.size() > 2 && parent.compare(0, 2, "//") == 0 && parent.find('/', 2) == std::string::npos;
  if (parent.empty() || driveOnly || bareServer) ZT_THROW(ZtErr::DirCreationError);
  CreateDirRecursive(ZtFileSpec(ZtString(parent.c_str())));
  // This second attempt is not caught, so a failure with the parents in place reaches the caller.
  if (spec.IsFile()) CreateDir(spec);
  return 0;
}

short ZtSystem::SetFileVisible(const ZtFileSpec& spec, bool visible) {
  return ZtMacSetVisible(spec, visible);
}

bool ZtSystem::IsFileLocked(const ZtFileSpec& spec) {
  struct stat info;
  // Looks only at the owner's write bit: mode 0444 is locked, 0644 is not, whoever runs the
  // process. A file that cannot be found counts as unlocked.
  return ::stat(spec.GetNativeFullName().c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

void ZtSystem::UnLockFile(const ZtFileSpec& spec) {
  const ZtString path = spec.GetNativeFullName();
  struct stat info;
  // Masking with 07777 drops the file-type bits and keeps the permissions, so 0444 becomes 0644.
  if (::stat(path.c_str(), &info) != 0 || (info.st_mode & S_IWUSR) != 0) return;
  ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR);
}

ZtDate ZtSystem::GetFileDate(const ZtFileSpec& spec) {
  struct stat info;
  if (::stat(spec.GetNativeFullName().c_str(), &info) != 0) ZT_THROW(ZtErr::NotFound);
  return LocalDate(info.st_mtime);
}

void ZtSystem::GetFileVersion(const ZtFileSpec&, int*) {
  ZT_THROW(ZtErr::UndefProc);
}

ZtFileSpec ZtSystem::GetWorkingDir() {
  return ZtFileSpec();
}

void ZtSystem::SetWorkingDir(const ZtFileSpec& folder) {
  const ZtString path = folder.GetNativeFullName();
  if (chdir(path.c_str()) != 0) ZtError::ThrowSysError(errno, path.c_str());
}

ZtFileSpec ZtSystem::GetProcessFile() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so one byte is kept free for it.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ZtFileSpec();
  path[n] = '\0';
  return ZtFileSpec(ZtString(path));
}

ZtFileSpec ZtSystem::GetApplicationSpec(const ZtString& name, long, const ZtString&) {
  // A name, not a path: "../x" or "/bin/x" would reach outside PATH.
  if (name.isEmpty() || name.find('/') >= 0) return ZtFileSpec();
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // For "/a:/b" start runs 0, 3, 6 and the loop ends, as 6 is past the length of 5.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    // Empty and relative entries are skipped, so the search never depends on the working folder.
    if (!dir.empty() && dir[0] == '/') {
      const std::string candidate = dir + "/" + name.c_str();
      struct stat info;
      // The regular-file test is needed because folders usually pass the X_OK check as well.
      if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0) {
        return ZtFileSpec(ZtString(candidate.c_str()));
      }
    }
    start = end + 1;
  }
  return ZtFileSpec();
}

void ZtSystem::InstallICCProfile(const ZtFileSpec&) {}

void ZtSystem::UninstallICCProfile(const ZtFileSpec&) {}
