#ifndef ZTTOOLS_ZTMODULEMGR_H
#define ZTTOOLS_ZTMODULEMGR_H

#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtIterateDir.h"

class ZtDataBase;
class ZtLibrary;
class ZtStream;
struct ApplicationStruct;

// The process-wide registry of object factories and the loader of plug-in
// libraries. An entry pairs an object name with a create and a destroy
// function and a category; the host registers its own modules directly,
// plug-ins register theirs while they are loaded. A plug-in is a library
// exporting (extern "C") up to three functions: "InitPlugin" (takes the
// ApplicationStruct*), "RegisterModules" (takes RegisterObjectFunc and calls
// it once per class) and "UnRegisterModules" (takes UnRegisterObjectFunc).
// Objects are freed through DeleteObj, so the library that made an object
// frees it.
class ZtModuleMgr {
 public:
  using CreateFunc = void* (*)(long);
  using DestroyFunc = void (*)(void*);
  using RegisterFunc = void (*)(CreateFunc create, DestroyFunc destroy, const char* name,
                                const char* category);

  struct ObjInfo {
    CreateFunc create = nullptr;
    DestroyFunc destroy = nullptr;
    ZtString name;
    ZtString category;
    int library = -1;  // slot in the library list; -1 for the host's own entries
  };

  // Makes itself the singleton when there is none.
  ZtModuleMgr();
  // Unloads every library.
  virtual ~ZtModuleMgr();
  ZtModuleMgr(const ZtModuleMgr&) = delete;
  ZtModuleMgr& operator=(const ZtModuleMgr&) = delete;

  static ZtModuleMgr* Instance();
  static void DeleteInstance();

  // The callbacks (they make the singleton when there is none).
  static void RegisterObjectFunc(CreateFunc create, DestroyFunc destroy, const char* name,
                                 const char* category);
  static void UnRegisterObjectFunc(CreateFunc create, DestroyFunc destroy, const char* name,
                                   const char* category);
  static void* CreateObjectFunc(const char* name);
  // The record every later "InitPlugin" receives; the loader never reads it.
  static void SetApplicationStruct(ApplicationStruct* record);

  // --- Registry -------------------------------------------------------------------
  // Ignored for a null create function or an empty name. A name already
  // registered has its entry replaced in place.
  void Register(CreateFunc create, DestroyFunc destroy, const char* name, const char* category);
  int FindEntry(const ZtString& name) const;
  // The non-null object of the entry's create function; code 27 with the
  // name for an unknown name or a null result. Errors of the create function
  // pass unchanged.
  virtual void* CreateObj(const ZtString& name);
  // Frees the object through its entry's destroy function; nothing for an
  // unknown name or an entry without one.
  virtual void DeleteObj(const ZtString& name, void* object);
  virtual int GetObjCount() const;
  // "ZtIndexError" for a bad index (so do the three below).
  virtual void GetObjInfo(int i, ZtString& name, ZtString& category) const;
  ZtString GetObjName(int i) const;
  ZtString GetObjType(int i) const;
  // The library that registered entry i; null for the host's entries.
  ZtLibrary* GetObjLib(int i) const;
  virtual void UnregisterObj(const ZtString& name);

  // --- Loading --------------------------------------------------------------------
  // Patterns (StrMatch) of library paths that are never loaded.
  ZtList<ZtString>& BlackList() { return mBlackList; }
  // Loads one plug-in; code 26 "ZtLibraryNLoadErr" when it cannot be
  // opened (its name joins the failed-library text). Errors of its
  // "InitPlugin" and "RegisterModules" pass unchanged.
  virtual void LoadLibrary(const ZtFileSpec& file);
  // Loads every library of the folder (levels 1: its own entries, 0: all
  // below) and the lists named "Plugins"; then code 26 "Couldn't load
  // librarie(s): " naming those that failed, when any did.
  virtual void LoadLibraries(const ZtFileSpec& folder, int levels);
  // Loads the libraries that the list's values name, relative to folder.
  virtual void LoadLibrariesFromDB(ZtDataBase& list, const ZtFileSpec& folder);
  // Lets the library unregister, removes its entries, frees its slot and
  // closes it; nothing for null.
  virtual void UnLoadLibrary(ZtLibrary* library);
  // Unloads every library, the last slot first.
  virtual void UnLoadLibraries();
  // Unloads and loads again the library of the entry of that name.
  virtual void ReLoadLibrary(ZtString& name);
  // One line per entry (of the category; every entry for an empty one):
  // "<n>: <name> <category> internal" or "... from <library path>".
  virtual void Dump(ZtStream& out, const ZtString& category);

  // Slots of the library list, freed ones included (a freed slot is reused
  // by the next library loaded).
  int GetLibraryCount() const { return mLibraries.GetCount(); }
  // The names of the libraries that could not be opened, ", " between them.
  ZtString GetFailedLibraries() const { return mFailed; }

 private:
  friend class ZtLoadLibraries;

  ZtList<ObjInfo> mEntries;
  ZtList<ZtLibrary*> mLibraries;
  ZtList<ZtString> mBlackList;
  int mCurrentLibrary = -1;
  ZtString mFailed;
};

// The folder walker of LoadLibraries: libraries are loaded, text files named
// "Plugins" read as lists, everything else that is not text tried as a
// library; folders are skipped. Errors of one file never stop the walk.
class ZtLoadLibraries : public ZtIterateDir {
 public:
  explicit ZtLoadLibraries(ZtModuleMgr& manager) : mManager(manager) {}
  ~ZtLoadLibraries() override;
  void ProcessFile(const ZtFileInfo& info) override;

 private:
  ZtModuleMgr& mManager;
};

#endif
