/*
 * Maps object names to factory functions and fills that table from plug-in libraries found on
 * disk. The folder walk hands files to LoadLibrary, which opens a library, runs its exported
 * functions and lets it call back into Register through the static callbacks; mCurrentLibrary
 * tells Register whose entries these are. Entries refer to libraries by slot number, so unloading
 * one library empties its slot and shifts no other. SetApplicationStruct has to come before
 * loading, because a plug-in gets the record only while it is being loaded.
 */
#include "ZtTools/ZtModuleMgr.h"

#include "ZtCore/ZtByteOrder.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtStringTools.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtStream.h"
#include "ZtSystem/ZtLibrary.h"

namespace {

ZtModuleMgr* gInstance = nullptr;
ApplicationStruct* gApplication = nullptr;

using InitPluginFunc = void (*)(ApplicationStruct*);
using ModulesFunc = void (*)(ZtModuleMgr::RegisterFunc);

// Systems before 10.4 cannot run this device plug-in.
constexpr long kFirstSystemForAllPlugins = 0x1040;
const char* const kOldSystemBlackList = "*i1d3Device.dylib*";

}  // namespace

ZtModuleMgr::ZtModuleMgr() {
  if (!gInstance) gInstance = this;
  if (ZtGetSystemVersion() < kFirstSystemForAllPlugins && mBlackList.Find(kOldSystemBlackList) < 0) {
    mBlackList.AddBack(kOldSystemBlackList);
  }
}

ZtModuleMgr::~ZtModuleMgr() {
  // Runs while gInstance is still set: the unregister callbacks go through Instance(), which would
  // otherwise build a new manager in the middle of this destruction.
  UnLoadLibraries();
  if (gInstance == this) gInstance = nullptr;
}

ZtModuleMgr* ZtModuleMgr::Instance() {
  // The constructor stores itself in gInstance, so the result of new is not needed here.
  if (!gInstance) new ZtModuleMgr();
  return gInstance;
}

void ZtModuleMgr::DeleteInstance() {
  delete gInstance;
}

void ZtModuleMgr::RegisterObjectFunc(CreateFunc create, DestroyFunc destroy, const char* name,
                                     const char* category) {
  Instance()->Register(create, destroy, name, category);
}

void ZtModuleMgr::UnRegisterObjectFunc(CreateFunc, DestroyFunc, const char* name, const char*) {
  Instance()->UnregisterObj(name ? name : "");
}

void* ZtModuleMgr::CreateObjectFunc(const char* name) {
  return Instance()->CreateObj(name ? name : "");
}

void ZtModuleMgr::SetApplicationStruct(ApplicationStruct* record) {
  gApplication = record;
}

// --- Registry ---------------------------------------------------------------------------

void ZtModuleMgr::Register(CreateFunc create, DestroyFunc destroy, const char* name, const char* category) {
  if (!create || !name || !*name) return;
  ObjInfo info;
  info.create = create;
  info.destroy = destroy;
  info.name = name;
  info.category = category ? category : "";
  info.library = mCurrentLibrary;
  const int i = FindEntry(info.name);
  if (i >= 0) {
    // The new record replaces the library slot too, so the entry now belongs to whoever registered
    // the name last.
    mEntries[i] = info;
  } else {
    mEntries.AddBack(info);
  }
}

int ZtModuleMgr::FindEntry(const ZtString& name) const {
  for (int i = 0; i < mEntries.GetCount(); ++i) {
    if (mEntries[i].name == name) return i;
  }
  return -1;
}

void* ZtModuleMgr::CreateObj(const ZtString& name) {
  const int i = FindEntry(name);
  void* object = i >= 0 && mEntries[i].create ? mEntries[i].create(0) : nullptr;
  if (!object) ZT_THROW_MSG(ZtErr::CreateObjectErr, name.c_str());
  return object;
}

void ZtModuleMgr::DeleteObj(const ZtString& name, void* object) {
  const int i = FindEntry(name);
  if (i >= 0 && mEntries[i].destroy) mEntries[i].destroy(object);
}

int ZtModuleMgr::GetObjCount() const {
  return mEntries.GetCount();
}

void ZtModuleMgr::GetObjInfo(int i, ZtString& name, ZtString& category) const {
  const ObjInfo& info = mEntries[i];
  name = info.name;
  category = info.category;
}

ZtString ZtModuleMgr::GetObjName(int i) const {
  return mEntries[i].name;
}

ZtString ZtModuleMgr::GetObjType(int i) const {
  return mEntries[i].category;
}

ZtLibrary* ZtModuleMgr::GetObjLib(int i) const {
  if (i < 0) return nullptr;
  const int library = mEntries[i].library;
  return library >= 0 && library < mLibraries.GetCount() ? mLibraries[library] : nullptr;
}

void ZtModuleMgr::UnregisterObj(const ZtString& name) {
  const int i = FindEntry(name);
  if (i >= 0) mEntries.Remove(i);
}

// --- Loading ------------------------------------------------------------------------------

void ZtModuleMgr::LoadLibrary(const ZtFileSpec& file) {
  const ZtString path = file.GetFullName();
  // Checked before anything is opened; a match returns without an error and leaves mFailed alone.
  for (int i = 0; i < mBlackList.GetCount(); ++i) {
    if (StrMatch(mBlackList[i].c_str(), path.c_str())) {
      ZtDebugPrintfImpl(0, "Ignored library %s\n", path.c_str());
      return;
    }
  }
  ZtLibrary* library = ZtLibrary::New(file);
  if (!library) {
    if (!mFailed.isEmpty()) mFailed += ", ";
    mFailed += file.GetName();
    ZT_THROW(ZtErr::LibraryNLoadErr);
  }
  // An emptied slot is taken before the list grows: with slots 0 to 2 and slot 1 empty, the new
  // library gets 1 and the count stays 3. The slot numbers stored in other entries stay valid.
  int slot = mLibraries.Find(nullptr);
  if (slot >= 0) {
    mLibraries[slot] = library;
  } else {
    mLibraries.AddBack(library);
    slot = mLibraries.GetCount() - 1;
  }
  // Comes before RegisterModules, so the plug-in already has the application record when it
  // registers; skipped while no record is set.
  auto init = reinterpret_cast<InitPluginFunc>(library->ResolveSymbol("InitPlugin"));
  if (init && gApplication) init(gApplication);
  auto registerModules = reinterpret_cast<ModulesFunc>(library->ResolveSymbol("RegisterModules"));
  mCurrentLibrary = slot;
  try {
    if (registerModules) registerModules(RegisterObjectFunc);
  } catch (...) {
    // Reset on failure as well, or a later registration by the host would be tied to this library
    // and removed with it.
    mCurrentLibrary = -1;
    throw;
  }
  mCurrentLibrary = -1;
}

void ZtModuleMgr::LoadLibraries(const ZtFileSpec& folder, int levels) {
  // Starts a fresh failure text, which LoadLibrary extends during the walk. The error is raised
  // only after the walk, so the libraries that did open stay loaded.
  mFailed = ZtString();
  try {
    ZtLoadLibraries walker(*this);
    walker.Start(folder, levels);
  } catch (...) {
    // A walk that breaks off keeps what it loaded.
  }
  if (!mFailed.isEmpty()) {
    const ZtString message = ZtString("Couldn't load librarie(s): ") + mFailed;
    ZtRaiseMessage(ZtErr::LibraryNLoadErr, message.c_str(), nullptr, 0);
  }
}

void ZtModuleMgr::LoadLibrariesFromDB(ZtDataBase& list, const ZtFileSpec& folder) {
  for (int i = 0; i < list.GetCount(); ++i) {
    ZtFileSpec file;
    file.Compose(folder.GetFullName(), list.GetIndexedValue(i));
    file.SetType(0);
    try {
      LoadLibrary(file);
    } catch (...) {
      // Its name is collected with the failed ones.
    }
  }
}

void ZtModuleMgr::UnLoadLibrary(ZtLibrary* library) {
  if (!library) return;
  // The library's own code runs first, while it is still open. Its entries must go before the slot
  // is cleared, since they are matched through mLibraries[slot], and before Delete, because their
  // function pointers lead into the library.
  auto unregisterModules = reinterpret_cast<ModulesFunc>(library->ResolveSymbol("UnRegisterModules"));
  if (unregisterModules) unregisterModules(UnRegisterObjectFunc);
  for (int i = mEntries.GetCount() - 1; i >= 0; --i) {
    const int slot = mEntries[i].library;
    if (slot >= 0 && slot < mLibraries.GetCount() && mLibraries[slot] == library) mEntries.Remove(i);
  }
  for (int slot = 0; slot < mLibraries.GetCount(); ++slot) {
    if (mLibraries[slot] == library) mLibraries[slot] = nullptr;
  }
  library->Delete();
}

void ZtModuleMgr::UnLoadLibraries() {
  while (mLibraries.GetCount() > 0) {
    // UnLoadLibrary only empties the slot, so RmvBack is what shortens the list and ends the loop;
    // a slot that is already empty is just dropped.
    UnLoadLibrary(mLibraries.Back());
    mLibraries.RmvBack();
  }
}

void ZtModuleMgr::ReLoadLibrary(ZtString& name) {
  ZtLibrary* library = GetObjLib(FindEntry(name));
  if (!library) return;
  // Copied before unloading, since the library object it comes from is given up by the time
  // LoadLibrary needs the path.
  const ZtFileSpec file = library->GetSpec();
  UnLoadLibrary(library);
  LoadLibrary(file);
}

void ZtModuleMgr::Dump(ZtStream& out, const ZtString& category) {
  int line = 0;
  for (int i = 0; i < mEntries.GetCount(); ++i) {
    const ObjInfo& info = mEntries[i];
    if (!category.isEmpty() && !(info.category == category)) continue;
    ZtLibrary* library = GetObjLib(i);
    // The number counts printed lines, not registry positions: if only entries 2 and 5 have the
    // category, they appear as 0 and 1.
    ZtPrintf(&out, "%d: %s %s", line++, info.name.c_str(), info.category.c_str());
    if (library) {
      ZtPrintf(&out, " from %s\n", library->GetSpec().GetFullName().c_str());
    } else {
      ZtPrintf(&out, " internal\n");
    }
  }
}

// --- ZtLoadLibraries ------------------------------------------------------------------------

ZtLoadLibraries::~ZtLoadLibraries() = default;

void ZtLoadLibraries::ProcessFile(const ZtFileInfo& info) {
  if (!info.IsFile()) return;
  try {
    if (info.GetType() != kZtFileTypeText) {
      mManager.LoadLibrary(info);
    } else if (info.GetBaseName() == "Plugins") {
      ZtDataBase list;
      list.ReadFromFile(info);
      // Names in a list are taken relative to the list file's own folder, not to the folder where
      // the walk began.
      ZtFileSpec folder(info.GetPath());
      mManager.LoadLibrariesFromDB(list, folder);
    }
  } catch (...) {
    // One bad file never stops the walk.
  }
}
