#ifndef ZTIO_ZTITERATEDIR_H
#define ZTIO_ZTITERATEDIR_H

#include "ZtData/ZtList.h"
#include "ZtData/ZtSort.h"
#include "ZtIO/ZtFileLocation.h"

class ZtFileInfo;

// Walks the contents of a folder, optionally into its sub-folders, and hands
// every item (files and folders, at every level up to the limit) to
// ProcessFile with its dates, size and folder flag. A walker derives from
// this class and overrides ProcessFile.
//
// Items whose names begin with '.' are not processed, but hidden folders are
// still walked. Symbolically linked folders are reported, not entered, so a
// link loop cannot make the walk endless. Item paths are reported resolved;
// the dates are in UTC. Nothing is thrown by the walk itself: a folder that
// cannot be found or read is not walked.
class ZtIterateDir {
 public:
  ZtIterateDir() = default;
  virtual ~ZtIterateDir();

  // levels: the greatest depth, 1 for the folder's own items, 0 for no limit.
  // Clears the stop flag first. The flag is not used.
  virtual void Start(const ZtFileSpec& folder, int levels, bool flag = false);
  // Ends the walk before the next item.
  virtual void Stop();
  virtual bool GetStop() const;
  // Calls ProcessFile unless the item's name begins with '.'.
  virtual void DoFile(const ZtFileInfo& info);
  virtual void ProcessFile(const ZtFileInfo& info) = 0;

 private:
  bool mStop = false;
};

// The ready-made walker: collects the specs of the files and of the folders
// it meets into two lists (dates and sizes are dropped). The lists grow
// across walks until Clear.
class ZtIterateDirGetFiles : public ZtIterateDir {
 public:
  ZtIterateDirGetFiles() = default;
  ~ZtIterateDirGetFiles() override;

  void ProcessFile(const ZtFileInfo& info) override;

  int GetCount() const { return mFiles.GetCount(); }
  int GetFolderCount() const { return mFolders.GetCount(); }
  // Copies of the i-th entries; "ZtIndexError" outside the list.
  ZtFileSpec GetFileSpec(int i) const { return mFiles[i]; }
  ZtFileSpec GetFolder(int i) const { return mFolders[i]; }
  const ZtList<ZtFileSpec>& GetFileList() const { return mFiles; }
  const ZtList<ZtFileSpec>& GetFolderList() const { return mFolders; }
  // Empties both lists and frees their storage.
  void Clear();
  // Sorts the file list (not the folders) in ascending order.
  void Sort(bool ignoreCase, bool namesOnly);

 private:
  ZtList<ZtFileSpec> mFiles;
  ZtList<ZtFileSpec> mFolders;
};

// Sorts a list of specs by full name or by name only, byte by byte or with
// ASCII letters folded. The list is not owned.
class ZtSortFileSpecsClass : public ZtSortClass {
 public:
  ZtSortFileSpecsClass(ZtList<ZtFileSpec>& list, bool ignoreCase, bool namesOnly)
      : mList(list), mIgnoreCase(ignoreCase), mNamesOnly(namesOnly) {}
  ~ZtSortFileSpecsClass() override = default;

  long Size() const override;
  int Cmp(long i, long j) const override;
  void Swap(long i, long j) override;

 private:
  ZtList<ZtFileSpec>& mList;
  bool mIgnoreCase;
  bool mNamesOnly;
};

#endif
