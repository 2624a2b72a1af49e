#ifndef ZTICC_ZTPROFILELIST_H
#define ZTICC_ZTPROFILELIST_H

#include <string>
#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"
#include "ZtIO/ZtFileLocation.h"

class ZtDataBase;

// An ordered display list of profile files, as a selection menu shows them:
// profile entries and separators (an entry whose folder is the separator
// text), filled from profile folders with header filters, searched by name,
// sorted, stored in a data base.
//
// Header filters compare the host-order header fields device class, colour
// space, PCS, creator, manufacturer and model; 0 accepts any value.
//
// The list also keeps the process-wide list of system profile folders: the
// user's profile folder, then the all-users folder and the "color/icc"
// folders of the system data folders, each once, found the first time they
// are needed.
class ZtProfileList {
 public:
  ZtProfileList() = default;

  int GetCount() const { return mEntries.GetCount(); }
  // Entry i; "ZtIndexError" outside the list (so for every index argument).
  ZtFileSpec GetProfile(int i) const { return mEntries[i]; }
  bool IsSeparator(int i) const;
  // 23 hyphens.
  static ZtString SeparatorString();

  // Appends file; without allowSameName not when an entry has its file name.
  void AddProfile(const ZtFileSpec& file, bool allowSameName);
  // Inserts before i unless an equal entry is in the list.
  void InsertProfile(int i, const ZtFileSpec& file);
  void SetProfile(int i, const ZtFileSpec& file) { mEntries[i] = file; }
  void RemoveProfile(int i) { mEntries.Remove(i); }
  // An empty title appends a plain separator unless the list is empty or ends
  // in one; a title makes a titled separator, which replaces a separator at
  // the end of the list.
  void AddSeparator(const ZtString& title);

  // The first entry whose file name equals name byte for byte; -1 if none.
  int FindName(const ZtString& name) const;
  // The first entry whose full name equals fullName; -1 if none.
  int FindFullName(const ZtString& fullName, bool caseSensitive) const;
  void Sort(bool ignoreCase, bool namesOnly);
  void Clear() { mEntries.Clear(); }

  // Entries under the keys "0", "1", …: full names or file names. A null db
  // does nothing.
  void Save(ZtDataBase* db, bool fullNames) const;
  // The values of the data base in its order, whatever their keys.
  void Load(const ZtDataBase* db);

  // Adds a folder to the system profile folders unless it is there already.
  static void AddProfileFolder(const ZtFileSpec& folder);
  // The system profile folders. Emptying it makes the next AppendProfiles
  // look for them again (tests point them elsewhere).
  static ZtList<ZtFileSpec>& ProfileFolders();

  // Appends the profiles of the system profile folders (their own files, no
  // sub-folders) that pass the filters, each file name once, but that a
  // profile in the folders profiles are saved into (the user's, the local
  // one) does not hide one of its name elsewhere. An unreadable
  // file is skipped with the debug line "Broken profile: " and its name, and
  // appended to unreadable when given.
  void AppendProfiles(unsigned long deviceClass, unsigned long colorSpace, unsigned long pcs,
                      unsigned long creator, unsigned long manufacturer, unsigned long model,
                      ZtList<ZtFileSpec>* unreadable = nullptr);
  // Appends the profiles of a folder and, depth levels deep, of its
  // sub-folders, each file name once. Without a device class, colour space,
  // PCS or creator filter no file is opened; manufacturer and model are
  // handed on but not tested. Unreadable files are skipped silently.
  void AppendFolder(const ZtFileSpec& folder, unsigned long deviceClass, unsigned long colorSpace,
                    unsigned long pcs, unsigned long creator, unsigned long manufacturer, unsigned long model,
                    int depth);

 private:
  // Adds a file of the system folders unless one of its name is listed from
  // the same side of saveFolders (the folders profiles are saved into).
  void AddOnce(const ZtFileSpec& file, const std::vector<std::string>& saveFolders);

  ZtList<ZtFileSpec> mEntries;
};

#endif
