#include "ZtICC/ZtProfileList.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/ZtMacTools.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtSort.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtIO/ZtIterateDir.h"

namespace {

constexpr long kSeparatorLength = 23;
// A title of up to this many bytes is written into the hyphens; a longer one
// gets two hyphens on each side.
constexpr long kLongestInlineTitle = kSeparatorLength - 7;

struct HeaderFilter {
  unsigned long deviceClass;
  unsigned long colorSpace;
  unsigned long pcs;
  unsigned long creator;

  bool Set() const { return deviceClass || colorSpace || pcs || creator; }
  bool Passes(const icHeader& header) const {
    return Accepts(deviceClass, header.deviceClass) && Accepts(colorSpace, header.colorSpace) &&
           Accepts(pcs, header.pcs) && Accepts(creator, header.creator);
  }
  static bool Accepts(unsigned long filter, unsigned long value) { return filter == 0 || filter == value; }
};

ZtFileSpec PlainSeparator() {
  ZtFileSpec separator;
  const ZtString text = ZtProfileList::SeparatorString();
  separator.SetFullName(text + "/" + text);
  return separator;
}

ZtString TitledSeparatorName(const ZtString& title) {
  const long n = title.length();
  if (n > kLongestInlineTitle) return ZtString("--[") + title + "]--";
  std::string name(kSeparatorLength, '-');
  name[2] = '[';
  name.replace(3, n, title.c_str(), n);
  name[3 + n] = ']';
  return ZtString(name.c_str());
}

// The folder's own files and sub-folders (names starting with '.' left out).
void ListFolder(const ZtFileSpec& folder, ZtIterateDirGetFiles& walker) {
  walker.Clear();
  walker.Start(folder, 1);
}

// A folder's path with one "/" at its end; empty for none.
std::string FolderPath(const ZtString& path) {
  std::string folder = path.c_str();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool IsProfileFile(const ZtFileSpec& file) {
  return file.GetType() == kZtFileTypeICC;
}

// Sub-folder levels of a system profile folder that are searched: packages
// put their profiles into folders of their own there (colord, ghostscript).
constexpr int kSubFolderLevels = 2;

// The folder, then its sub-folders by name, each followed by its own, down
// to levels below it.
void AddWithSubFolders(const ZtFileSpec& folder, int levels) {
  ZtProfileList::AddProfileFolder(folder);
  if (levels <= 0) return;
  ZtIterateDirGetFiles walker;
  ListFolder(folder, walker);
  std::vector<ZtFileSpec> subFolders;
  for (int i = 0; i < walker.GetFolderCount(); ++i) {
    // As a folder, the form of the discovered folders.
    ZtFileSpec sub;
    sub.SetPath(walker.GetFolder(i).GetFullName());
    subFolders.push_back(sub);
  }
  std::sort(subFolders.begin(), subFolders.end(), [](const ZtFileSpec& a, const ZtFileSpec& b) {
    return std::strcmp(a.GetFullName().c_str(), b.GetFullName().c_str()) < 0;
  });
  for (const ZtFileSpec& sub : subFolders) AddWithSubFolders(sub, levels - 1);
}

// The system's profile folders in search order: the user's, then those of
// every user and of the installed packages, each with its sub-folders.
void DiscoverProfileFolders() {
  const ZtString userPath = ZtMacGetPath(kZtFolderUserProfiles);
  if (!userPath.isEmpty()) {
    ZtFileSpec user;
    user.SetPath(userPath);
    AddWithSubFolders(user, kSubFolderLevels);
  }
  for (const ZtString& path : ZtMacGetProfileFolders()) {
    ZtFileSpec folder;
    folder.SetPath(path);
    AddWithSubFolders(folder, kSubFolderLevels);
  }
}

}  // namespace

bool ZtProfileList::IsSeparator(int i) const {
  return mEntries[i].GetPath().find(SeparatorString()) >= 0;
}

ZtString ZtProfileList::SeparatorString() {
  static const ZtString separator(std::string(kSeparatorLength, '-').c_str());
  return separator;
}

void ZtProfileList::AddProfile(const ZtFileSpec& file, bool allowSameName) {
  if (!allowSameName && FindName(file.GetName()) >= 0) return;
  mEntries.AddBack(file);
}

void ZtProfileList::InsertProfile(int i, const ZtFileSpec& file) {
  if (mEntries.Find(file) >= 0) return;
  mEntries.Insert(i, file);
}

void ZtProfileList::AddSeparator(const ZtString& title) {
  ZtFileSpec separator = PlainSeparator();
  const int count = GetCount();
  if (title.isEmpty()) {
    if (count > 0 && mEntries[count - 1] != separator) mEntries.AddBack(separator);
    return;
  }
  separator.SetName(TitledSeparatorName(title));
  if (count > 0 && IsSeparator(count - 1)) {
    mEntries[count - 1] = separator;
  } else {
    mEntries.AddBack(separator);
  }
}

int ZtProfileList::FindName(const ZtString& name) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (mEntries[i].GetName().cmp(name) == 0) return i;
  }
  return -1;
}

int ZtProfileList::FindFullName(const ZtString& fullName, bool caseSensitive) const {
  for (int i = 0; i < GetCount(); ++i) {
    const ZtString name = mEntries[i].GetFullName();
    if ((caseSensitive ? name.cmp(fullName) : name.cmpIgnoreCase(fullName)) == 0) return i;
  }
  return -1;
}

void ZtProfileList::Sort(bool ignoreCase, bool namesOnly) {
  if (GetCount() < 2) return;
  ZtSortFileSpecsClass sorter(mEntries, ignoreCase, namesOnly);
  ZtQuickSort(sorter, 0, GetCount() - 1);
}

void ZtProfileList::Save(ZtDataBase* db, bool fullNames) const {
  if (!db) return;
  db->Clear();
  for (int i = 0; i < GetCount(); ++i) {
    const ZtFileSpec& entry = mEntries[i];
    db->SetString(ZtString(ZtFormat("%d", i).c_str()), fullNames ? entry.GetFullName() : entry.GetName());
  }
}

void ZtProfileList::Load(const ZtDataBase* db) {
  Clear();
  if (!db) return;
  for (int i = 0; i < db->GetCount(); ++i)
    mEntries.AddBack(ZtFileSpec(db->GetIndexedValue(i), kZtFolderNone));
}

ZtList<ZtFileSpec>& ZtProfileList::ProfileFolders() {
  static ZtList<ZtFileSpec> folders;
  return folders;
}

void ZtProfileList::AddProfileFolder(const ZtFileSpec& folder) {
  ZtList<ZtFileSpec>& folders = ProfileFolders();
  if (folders.Find(folder) < 0) folders.AddBack(folder);
}

void ZtProfileList::AddOnce(const ZtFileSpec& file, const std::vector<std::string>& saveFolders) {
  // A profile saved where this system's and the user's saves go takes no
  // name from the others: a copy named after a system profile never hides
  // that one. Elsewhere, and among those folders, the first of a name is
  // the one listed.
  const auto saved = [&](const ZtFileSpec& entry) {
    const std::string path = entry.GetFullName().c_str();
    for (const std::string& folder : saveFolders) {
      if (!folder.empty() && path.compare(0, folder.size(), folder) == 0) return true;
    }
    return false;
  };
  const bool inSaveFolder = saved(file);
  for (int i = 0; i < mEntries.GetCount(); ++i) {
    if (mEntries[i].GetName().cmp(file.GetName()) == 0 && saved(mEntries[i]) == inSaveFolder) return;
  }
  mEntries.AddBack(file);
}

void ZtProfileList::AppendProfiles(unsigned long deviceClass, unsigned long colorSpace, unsigned long pcs,
                                   unsigned long creator, unsigned long manufacturer, unsigned long model,
                                   ZtList<ZtFileSpec>* unreadable) {
  if (ProfileFolders().GetCount() == 0) DiscoverProfileFolders();
  const ZtList<ZtFileSpec> folders = ProfileFolders();
  const std::vector<std::string> saveFolders = {FolderPath(ZtMacGetPath(kZtFolderUserProfiles)),
                                                FolderPath(ZtMacGetPath(kZtFolderLocalProfiles))};
  ZtIterateDirGetFiles walker;
  ZtICCProfileBasic scratch;
  const ZtErrorLogPause quiet;  // broken files are reported by the line below
  for (int f = 0; f < folders.GetCount(); ++f) {
    ListFolder(folders[f], walker);
    for (int i = 0; i < walker.GetCount(); ++i) {
      const ZtFileSpec file = walker.GetFileSpec(i);
      if (!IsProfileFile(file)) continue;
      try {
        scratch.ReadFile(file, ZtICCProfileBasic::kReadHeader);
      } catch (...) {
        ZtDebugWriteImpl(0, ZtString("Broken profile: ") + file.GetFullName() + "\n");
        if (unreadable) unreadable->AddBack(file);
        continue;
      }
      const icHeader& header = *scratch.Header();
      const HeaderFilter filter{deviceClass, colorSpace, pcs, creator};
      if (filter.Passes(header) && HeaderFilter::Accepts(manufacturer, header.manufacturer) &&
          HeaderFilter::Accepts(model, header.model)) {
        AddOnce(file, saveFolders);
      }
    }
  }
}

void ZtProfileList::AppendFolder(const ZtFileSpec& folder, unsigned long deviceClass,
                                 unsigned long colorSpace, unsigned long pcs, unsigned long creator,
                                 unsigned long manufacturer, unsigned long model, int depth) {
  ZtIterateDirGetFiles walker;
  ListFolder(folder, walker);
  const HeaderFilter filter{deviceClass, colorSpace, pcs, creator};
  ZtICCProfileBasic scratch;
  const ZtErrorLogPause quiet;  // unreadable files are skipped silently
  for (int i = 0; i < walker.GetCount(); ++i) {
    const ZtFileSpec file = walker.GetFileSpec(i);
    if (!IsProfileFile(file)) continue;
    if (filter.Set()) {
      try {
        scratch.ReadFile(file, ZtICCProfileBasic::kReadHeader);
      } catch (...) {
        continue;
      }
      if (!filter.Passes(*scratch.Header())) continue;
    }
    AddProfile(file, false);
  }
  if (depth <= 0) return;
  for (int i = 0; i < walker.GetFolderCount(); ++i) {
    AppendFolder(walker.GetFolder(i), deviceClass, colorSpace, pcs, creator, manufacturer, model, depth - 1);
  }
}
