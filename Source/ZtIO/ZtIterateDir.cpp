/*
 * Walks a folder tree depth first, reporting a folder before its contents. Start resolves the root
 * and hands it to Walk, which lists a folder, has DescribeItem fill in a ZtFileInfo for each name,
 * passes it to DoFile and then enters the folders that qualify. DoFile filters by name and calls
 * ProcessFile, which ZtIterateDirGetFiles uses to collect specs in two lists; its Sort orders the
 * file list in place through ZtSortFileSpecsClass. Device and inode pairs tell folders apart, and
 * the stop flag, cleared by Start, is shared by all levels of the walk.
 */
#include "ZtIO/ZtIterateDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFilePlatform.h"

namespace {

using FolderId = std::pair<dev_t, ino_t>;

ZtString ToZt(const std::string& s) {
  return ZtString(s.data(), static_cast<long>(s.size()), false);
}

// tm counts years from 1900 and months from 0, hence the offsets: 0 seconds gives 1970, 1, 1, 0,
// 0, 0. A time that gmtime_r cannot convert becomes a date of all zeros.
ZtDate UtcDate(time_t seconds) {
  tm utc{};
  if (!gmtime_r(&seconds, &utc)) return ZtDate(0, 0, 0, 0, 0, 0);
  return ZtDate(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// The names in a folder, without "." and "..", in byte order so that walks
// are repeatable.
std::vector<std::string> FolderEntries(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // The handle is closed before the walk goes deeper, so a deep tree does not use up file
  // descriptors.
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Fills in the item's resolved spec, folder flag, dates and size. Answers
// whether it is a folder that the walk may enter: a real folder, not a link
// to one.
bool DescribeItem(const std::string& path, ZtFileInfo& info, FolderId* id) {
  ZtFSRef ref;
  bool isFolder = false;
  if (ZtFileSpecToFSRef(ref, ZtFileSpec(ToZt(path)), &isFolder) == 0) {
    FSRefToZtFileSpec(info, ref, &isFolder);
  } else {
    // A dangling link: reported under its own path.
    info.SetNativeFullName(ToZt(path));
  }
  struct stat own {};
  const bool isLink = lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  if (isFolder) {
    info.SetIsFile(false);
    struct stat target {};
    if (stat(path.c_str(), &target) != 0) return false;
    *id = FolderId(target.st_dev, target.st_ino);
    return !isLink;
  }
  struct statx times {};
  // statx follows links here, so a link to a file shows its target's size and dates. Not every
  // file system keeps a birth time; the returned mask tells, and without one the modification time
  // stands in.
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_SIZE, &times) == 0) {
    const bool hasBirth = (times.stx_mask & STATX_BTIME) != 0;
    info.SetCreationDate(UtcDate(hasBirth ? times.stx_btime.tv_sec : times.stx_mtime.tv_sec));
    info.SetModificationDate(UtcDate(times.stx_mtime.tv_sec));
    info.SetSize(static_cast<unsigned long>(times.stx_size));
  }
  return false;
}

class Walk {
 public:
  Walk(ZtIterateDir& walker, int levels) : mWalker(walker), mLevels(levels) {}

  void Folder(const std::string& path, int level, std::set<FolderId>& seen) {
    for (const std::string& name : FolderEntries(path)) {
      if (mWalker.GetStop()) return;
      const std::string item = path == "/" ? "/" + name : path + "/" + name;
      ZtFileInfo info{ZtString()};
      FolderId id{};
      const bool enterable = DescribeItem(item, info, &id);
      mWalker.DoFile(info);
      // The root's own items are level 1, so with levels 2 the items of its sub-folders are still
      // reported but not entered. The depth test comes before the insert, so a folder turned away
      // for its depth is not marked as seen.
      const bool deeper = mLevels <= 0 || level < mLevels;
      // A folder met twice (through a mount inside itself) is entered once.
      if (enterable && deeper && seen.insert(id).second) Folder(item, level + 1, seen);
    }
  }

 private:
  ZtIterateDir& mWalker;
  int mLevels;
};

}  // namespace

// --- ZtIterateDir -------------------------------------------------------------

ZtIterateDir::~ZtIterateDir() = default;

void ZtIterateDir::Start(const ZtFileSpec& folder, int levels, bool /*flag*/) {
  mStop = false;
  ZtFSRef ref;
  bool isFolder = false;
  if (ZtFileSpecToFSRef(ref, folder, &isFolder) != 0 || !isFolder) return;
  const std::string root = ref.path.c_str();
  struct stat info {};
  if (stat(root.c_str(), &info) != 0) return;
  // The root counts as entered from the start, so a mount that leads back to it is not walked
  // again.
  std::set<FolderId> seen{FolderId(info.st_dev, info.st_ino)};
  Walk(*this, levels).Folder(root, 1, seen);
}

void ZtIterateDir::Stop() {
  mStop = true;
}

bool ZtIterateDir::GetStop() const {
  return mStop;
}

void ZtIterateDir::DoFile(const ZtFileInfo& info) {
  if (info.GetName().c_str()[0] != '.') ProcessFile(info);
}

// --- ZtIterateDirGetFiles -----------------------------------------------------

ZtIterateDirGetFiles::~ZtIterateDirGetFiles() = default;

void ZtIterateDirGetFiles::ProcessFile(const ZtFileInfo& info) {
  const ZtFileSpec& spec = info;
  if (info.IsFile()) {
    mFiles.AddBack(spec);
  } else {
    mFolders.AddBack(spec);
  }
}

void ZtIterateDirGetFiles::Clear() {
  mFiles.Clear();
  mFolders.Clear();
}

void ZtIterateDirGetFiles::Sort(bool ignoreCase, bool namesOnly) {
  ZtSortFileSpecsClass sorter(mFiles, ignoreCase, namesOnly);
  ZtQuickSort(sorter, 0, -1);
}

// --- ZtSortFileSpecsClass -----------------------------------------------------

long ZtSortFileSpecsClass::Size() const {
  return mList.GetCount();
}

// With mNamesOnly, files of the same name in different folders compare as equal.
int ZtSortFileSpecsClass::Cmp(long i, long j) const {
  const ZtFileSpec& a = mList[static_cast<int>(i)];
  const ZtFileSpec& b = mList[static_cast<int>(j)];
  const ZtString left = mNamesOnly ? a.GetName() : a.GetFullName();
  const ZtString right = mNamesOnly ? b.GetName() : b.GetFullName();
  return mIgnoreCase ? left.cmpIgnoreCase(right) : left.cmp(right);
}

void ZtSortFileSpecsClass::Swap(long i, long j) {
  const ZtFileSpec copy = mList[static_cast<int>(i)];
  mList[static_cast<int>(i)] = mList[static_cast<int>(j)];
  mList[static_cast<int>(j)] = copy;
}
