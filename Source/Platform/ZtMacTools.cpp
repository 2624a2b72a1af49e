#include "Platform/ZtMacTools.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtSystem/ZtSystem.h"

namespace {

ZtString ToZt(const std::string& s) {
  return ZtString(s.data(), static_cast<long>(s.size()), false);
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An environment value that names an absolute path; relative values are
// ignored, as the base-directory convention asks.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return (value && value[0] == '/') ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return std::string();
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Creates the folder and the missing folders above it, private to the user.
// Answers the path, or empty when it cannot be made.
std::string MadeFolder(const std::string& path) {
  if (path.empty() || path[0] != '/') return std::string();
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    if (slash == std::string::npos) break;
  }
  return IsFolder(path) ? WithoutTrailingSlashes(path) : std::string();
}

std::string ConfigHome() {
  std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
  if (config.empty()) {
    const std::string home = HomeFolder();
    if (home.empty()) return std::string();
    config = home + "/.config";
  }
  return MadeFolder(config);
}

std::string DataHome() {
  std::string data = AbsoluteEnv("XDG_DATA_HOME");
  if (data.empty()) {
    const std::string home = HomeFolder();
    if (home.empty()) return std::string();
    data = home + "/.local/share";
  }
  return MadeFolder(data);
}

std::string InHome(const char* sub) {
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : MadeFolder(home + "/" + sub);
}

std::string InDataHome(const char* sub) {
  const std::string data = DataHome();
  return data.empty() ? std::string() : MadeFolder(data + "/" + sub);
}

// The profiles folder of all users: /usr/local/share/color/icc, the one the
// package manager leaves to the administrator (the package-managed folders
// below stay read-only to us). ZT_LOCAL_PROFILES_DIR puts it elsewhere for
// tests. Not created: ordinary users may not.
std::string LocalProfiles() {
  const std::string overridden = WithoutTrailingSlashes(AbsoluteEnv("ZT_LOCAL_PROFILES_DIR"));
  return overridden.empty() ? std::string("/usr/local/share/color/icc") : overridden;
}

bool IsWritableFolder(const std::string& path) {
  return IsFolder(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

// The shared profiles folder when this process can install there, else the
// user's own.
std::string InstallProfiles() {
  const std::string local = LocalProfiles();
  return IsWritableFolder(local) ? local : InDataHome("icc");
}

// The existing "color/icc" folders of the system data folders, in order.
std::vector<std::string> PackageProfileFolders() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  const std::string list = (dirs && *dirs) ? dirs : "/usr/local/share/:/usr/share/";
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string dir = list.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {
      const std::string candidate = WithoutTrailingSlashes(dir) + "/color/icc";
      if (IsFolder(candidate)) folders.push_back(candidate);
    }
    start = end + 1;
  }
  return folders;
}

std::string TemporaryFolder() {
  const std::string tmp = WithoutTrailingSlashes(AbsoluteEnv("TMPDIR"));
  return IsFolder(tmp) ? tmp : std::string("/tmp");
}

std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string ExecutableFolder() {
  const std::string exe = Canonical("/proc/self/exe");
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

// The installed program's tree: the program in bin/, Frameworks, PlugIns and
// Resources beside bin/.
std::string ProgramTree() {
  const std::string exeFolder = ExecutableFolder();
  return exeFolder.empty() ? std::string() : Canonical(exeFolder + "/..");
}

// The folder of the file that holds this code: the running program, or the
// application library that a program loaded (each deliverable has its own
// copy of the core).
std::string ModuleFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) || !info.dli_fname) return ExecutableFolder();
  const std::string module = Canonical(info.dli_fname);
  const size_t slash = module.rfind('/');
  if (module.empty() || slash == std::string::npos) return ExecutableFolder();
  return slash == 0 ? std::string("/") : module.substr(0, slash);
}

// The resources folder: "../Resources" from the deliverable's own file,
// whatever program loaded it and whatever the working folder. Tests may put
// it elsewhere with ZT_RESOURCES_DIR.
std::string ResourcesFolder() {
  const std::string overridden = WithoutTrailingSlashes(AbsoluteEnv("ZT_RESOURCES_DIR"));
  if (!overridden.empty()) return overridden;
  const std::string folder = ModuleFolder();
  if (folder.empty()) return folder;
  const std::string tree = Canonical(folder + "/..");
  return tree.empty() ? tree : tree + "/Resources";
}

std::string ParentFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string FolderPath(ZtFolderType folder) {
  switch (folder) {
    case 1:
      return InstallProfiles();
    case 2:
      return LocalProfiles();
    case 3:
      return InDataHome("icc");
    case 4:
    case 10:
      return ConfigHome();
    case 5:
      return InHome("Documents");
    case 6:
      return TemporaryFolder();
    case 8:
    case 9:
      return DataHome();
    case 11:
      return InDataHome("Trash/files");
    case 12:
      return ResourcesFolder();
    case 13:
      return ParentFolder(ProgramTree());
    case 14:
      return ExecutableFolder();
    case 15:
      return IsFolder("/opt") ? std::string("/opt") : std::string();
    case 16: {
      const std::string data = DataHome();
      return data.empty() ? data : data + "/Zeltra";
    }
    default:
      return std::string();
  }
}

// The codes a file gets from the extension table; 0 when the table does not
// know its extension.
void CodesOfExtension(const std::string& path, unsigned long* type, unsigned long* creator) {
  *type = 0;
  *creator = 0;
  ZtFileSpec probe;
  probe.SetFullName(ToZt(path.substr(path.rfind('/') + 1)));
  if (probe.GetType() == kZtFileTypeUnknown) return;
  *type = probe.GetTypeID();
  *creator = probe.GetCreatorID();
}

}  // namespace

ZtString ZtMacGetPath(ZtFolderType folder) {
  if (folder < 0 || folder > kZtFolderLast) ZT_THROW(ZtErr::ArgErr);
  return ToZt(FolderPath(folder));
}

std::vector<ZtString> ZtMacGetProfileFolders() {
  std::vector<std::string> folders;
  const std::string local = LocalProfiles();
  if (IsFolder(local)) folders.push_back(local);
  for (const std::string& folder : PackageProfileFolders()) {
    if (folder != local) folders.push_back(folder);
  }
  std::vector<ZtString> result;
  for (const std::string& folder : folders) result.push_back(ToZt(folder));
  return result;
}

ZtString ZtMacGetPosixPath(const ZtFSRef& ref) {
  return ref.path;
}

ZtString ZtMacGetModuleFolder() {
  return ToZt(ModuleFolder());
}

int ZtMacSetWorkingDir(int which) {
  ZtFileSpec folder;
  folder.SetPath(ZtMacGetPath(which ? kZtFolderExecutable : kZtFolderBundleParent));
  ZtSystem::SetWorkingDir(folder);
  return 0;
}

short ZtFileSpecToFSRef(ZtFSRef& ref, const ZtFileSpec& spec, bool* isFolder) {
  if (isFolder) *isFolder = false;
  const std::string resolved = Canonical(spec.GetFullName().c_str());
  if (resolved.empty()) return static_cast<short>(errno ? errno : ENOENT);
  ref.path = ToZt(resolved);
  if (isFolder) *isFolder = IsFolder(resolved);
  return 0;
}

void FSRefToZtFileSpec(ZtFileSpec& spec, const ZtFSRef& ref, bool* isFolder) {
  if (isFolder) *isFolder = false;
  std::string path = Canonical(ref.path.c_str());
  if (isFolder && !path.empty()) *isFolder = IsFolder(path);
  spec.SetNativeFullName(ToZt(path));
  spec.SetCreatorID(0);
  spec.SetTypeID(0);
  ZtMacFSRefToCreatorType(spec, ref);
}

short ZtMacFSRefToCreatorType(ZtFileSpec& spec, const ZtFSRef& ref) {
  struct stat info {};
  if (stat(ref.path.c_str(), &info) != 0) return static_cast<short>(errno);
  unsigned long type = 0;
  unsigned long creator = 0;
  if (!S_ISDIR(info.st_mode)) CodesOfExtension(ref.path.c_str(), &type, &creator);
  spec.SetType(kZtFileTypeUnknown);
  if (spec.GetType() == kZtFileTypeUnknown) spec.SetTypeID(type);
  spec.SetCreatorID(creator);
  return 0;
}

short ZtMacReadCreatorType(ZtFileSpec& spec) {
  ZtFSRef ref;
  const short err = ZtFileSpecToFSRef(ref, spec, nullptr);
  return err != 0 ? err : ZtMacFSRefToCreatorType(spec, ref);
}

namespace {

// fopen for reading, refusing folders: the C library opens a folder for
// reading, which would then pass for an empty file or one of endless length.
std::FILE* OpenFileForReading(const char* path) {
  std::FILE* file = std::fopen(path, "rbe");
  struct stat info {};
  if (file && (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode))) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace

std::FILE* ZtMacOpenFile(ZtFileSpec& spec, eZtFileAccess mode) {
  const ZtString fullName = spec.GetFullName();
  std::FILE* file = nullptr;
  switch (mode) {
    case kZtReadAccess: {
      ZtFSRef ref;
      if (ZtFileSpecToFSRef(ref, spec, nullptr) == 0) file = OpenFileForReading(ref.path.c_str());
      if (!file) file = OpenFileForReading(fullName.c_str());
      if (!file)
        ZT_THROW_FILE(ZtErr::FileNotOpen, (ZtString("FileNotOpen (for reading): ") + fullName).c_str(),
                      fullName.c_str());
      return file;
    }
    case kZtWriteAccess:
    case kZtReadWriteAccess: {
      spec.SetType(kZtFileTypeUnknown);
      if (mode == kZtWriteAccess) {
        file = std::fopen(fullName.c_str(), "wbe");
      } else {
        // Created when missing but never emptied, also when another process
        // makes the file between a test and the open.
        const int fd = open(fullName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0) {
          file = fdopen(fd, "rb+");
          if (!file) close(fd);
        }
      }
      if (!file) {
        const int error = errno;
        ZtString message;
        message.printf("FileNotOpen (for writing, errno=%d): %s", error, fullName.c_str());
        ZT_THROW_FILE(ZtErr::FileNotOpen, message.c_str(), fullName.c_str());
      }
      return file;
    }
    default:
      return nullptr;
  }
}

short ZtMacCreateDir(const ZtFileSpec& folder) {
  std::string path = folder.GetFullName().c_str();
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  if (mkdir(path.c_str(), 0777) == 0) return 0;
  const int err = errno;
  // An existing folder is what was asked for; an existing file is not.
  if (err == EEXIST && IsFolder(path)) return 0;
  return static_cast<short>(err);
}

short ZtMacMoveFile(const ZtFileSpec& from, const ZtFileSpec& to) {
  return std::rename(from.GetFullName().c_str(), to.GetFullName().c_str()) == 0 ? 0 : -1;
}

short ZtMacSetVisible(const ZtFileSpec& spec, bool /*visible*/) {
  ZtFSRef ref;
  return ZtFileSpecToFSRef(ref, spec, nullptr);
}
