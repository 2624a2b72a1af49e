#ifndef ZTTOOLS_ZTRESOURCEMGR_H
#define ZTTOOLS_ZTRESOURCEMGR_H

#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtIterateDir.h"

class ZtDataBase;
class ZtMatrix;

// Finds named resources (texts, matrices, data bases, files) by group and
// name: first in the registered data bases (key "group/name", else the bare
// name), then in the resource folders (folder/group/name, a file of group
// whose name without extension is name, folder/name, a file of the folder
// itself), the newest registration first. A text "file:<path>" stands for
// the content of that file. Resources are written back into a save data
// base or below a save folder.
class ZtResourceMgr {
 public:
  // Reads IT8/CGATS text into a matrix, one colour per column. The chart
  // formats register theirs with SetMatrixReader.
  using MatrixReader = ZtMatrix (*)(const ZtString& text);

  // Becomes the singleton when there is none.
  ZtResourceMgr();
  // A private manager with db registered.
  explicit ZtResourceMgr(ZtDataBase* db);
  ~ZtResourceMgr();
  ZtResourceMgr(const ZtResourceMgr&) = delete;
  ZtResourceMgr& operator=(const ZtResourceMgr&) = delete;

  static ZtResourceMgr* Instance();
  static void DeleteInstance();
  // The reader behind LoadMatrix; null (the default) makes it "ZtUndefProc".
  static void SetMatrixReader(MatrixReader reader);

  // --- Registration (newest first) ------------------------------------------------------
  void AddPath(const ZtString& folder);
  // "ZtIndexError" when there is none.
  void RemovePath();
  // Takes a reference (null is kept and skipped).
  void AddDB(ZtDataBase* db);
  // Releases the newest; "ZtIndexError" when there is none.
  void RemoveDB();
  void SetSavePath(const ZtString& folder) { mSavePath = folder; }
  void SetSaveDB(ZtDataBase* db);

  // --- Look-up --------------------------------------------------------------------------
  // The data base holding the resource and its key there; null and an empty
  // key when none does.
  ZtDataBase* FindDB(const ZtString& group, const ZtString& name, ZtString& key) const;
  // The resource's file; a spec with an empty name when there is none.
  ZtFileSpec FindFS(const ZtString& group, const ZtString& name) const;
  // Code 58 "group/name" when the resource exists nowhere.
  ZtString LoadStringRaw(const ZtString& group, const ZtString& name) const;
  // LoadStringRaw, with "file:<path>" replaced by the file's content.
  ZtString LoadString(const ZtString& group, const ZtString& name) const;
  ZtMatrix LoadMatrix(const ZtString& group, const ZtString& name) const;
  // The nested data base of a registered one (borrowed), or a new one read
  // from the resource's file (the caller releases it); code 58 when neither.
  ZtDataBase* LoadDB(const ZtString& group, const ZtString& name) const;
  // The keys of the group in every data base, then the file names (without
  // extension) of the group's folder in every resource folder; repeats stay.
  ZtList<ZtString> EnumResources(const ZtString& group) const;

  // --- Writing ----------------------------------------------------------------------------
  // Into the save data base (intoDB) or as the file save-path/group/name;
  // "ZtArgErr" without the target. Answers the name.
  ZtString SaveString(const ZtString& group, const ZtString& name, const ZtString& value, bool intoDB);
  // "file:<full path>" under the file's name without extension.
  void SaveFileSpec(const ZtString& group, const ZtFileSpec& file, bool intoDB);
  // Deletes the resource's file; "ZtUndefProc" for a resource of a data base.
  void RemoveResource(const ZtString& group, const ZtString& name);

 private:
  ZtList<ZtString> mPaths;
  ZtList<ZtDataBase*> mDBs;
  ZtString mSavePath;
  ZtDataBase* mSaveDB = nullptr;
};

// Looks for one file of a folder (one level) by its name without extension.
class ZtIterateDirFindResource : public ZtIterateDir {
 public:
  explicit ZtIterateDirFindResource(const ZtString& name) : mName(name) {}
  ~ZtIterateDirFindResource() override;
  void ProcessFile(const ZtFileInfo& info) override;
  const ZtFileSpec& Found() const { return mFound; }

 private:
  ZtString mName;
  ZtFileSpec mFound;
};

// Appends the name without extension of every file it meets.
class ZtIterateDirEnumResources : public ZtIterateDir {
 public:
  explicit ZtIterateDirEnumResources(ZtList<ZtString>& names) : mNames(names) {}
  ~ZtIterateDirEnumResources() override;
  void ProcessFile(const ZtFileInfo& info) override;

 private:
  ZtList<ZtString>& mNames;
};

#endif
