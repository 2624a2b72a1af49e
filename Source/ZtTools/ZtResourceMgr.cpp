/*
 * Finds named resources in a stack of data bases first and then in a stack of folders, where the
 * one added last is searched first. FindDB and FindFS do the searching, and the Load methods turn
 * a hit into text, a matrix or a data base, throwing when neither search succeeds. Saving goes to
 * a separate target, set as a data base or a folder. Registered data bases are reference counted:
 * each registration takes a reference that removal or the destructor gives back. One manager can
 * serve as the shared instance.
 */
#include "ZtTools/ZtResourceMgr.h"

#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFile.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtSystem/ZtSystem.h"

namespace {

ZtResourceMgr* gInstance = nullptr;
// One reader serves all managers, and LoadMatrix throws until one has been set.
ZtResourceMgr::MatrixReader gMatrixReader = nullptr;

const char kFilePrefix[] = "file:";

ZtString KeyPath(const ZtString& group, const ZtString& name) {
  return group + ZtString("/") + name;
}

[[noreturn]] void ThrowMissing(const ZtString& group, const ZtString& name) {
  ZT_THROW_MSG(ZtErr::ResourceErr, KeyPath(group, name).c_str());
}

ZtString WithSlash(const ZtString& folder) {
  if (folder.length() > 0 && folder[folder.length() - 1] == '/') return folder;
  return folder + ZtString("/");
}

ZtString FileContent(const ZtFileSpec& spec) {
  ZtFile file(spec, kZtReadAccess);
  ZtString text = file.ReadString();
  file.Close();
  return text;
}

// The first file of the folder (one level) whose name without extension is
// name; a spec with an empty name when none is.
ZtFileSpec FindInFolder(const ZtString& folder, const ZtString& name) {
  ZtIterateDirFindResource walker(name);
  try {
    // The slash marks the path as a folder. Found() is read after the handler, so a match made
    // before a failure still counts.
    walker.Start(ZtFileSpec(WithSlash(folder)), 1);
  } catch (const ZtError&) {
    // A folder that cannot be walked holds nothing.
  }
  return walker.Found();
}

}  // namespace

ZtResourceMgr::ZtResourceMgr() {
  // The first manager built with this constructor becomes the shared instance. One built from a
  // data base does not register itself.
  if (!gInstance) gInstance = this;
}

ZtResourceMgr::ZtResourceMgr(ZtDataBase* db) {
  AddDB(db);
}

ZtResourceMgr::~ZtResourceMgr() {
  while (mDBs.GetCount() > 0) RemoveDB();
  // The save target holds a reference of its own, apart from those in the list, and it has to be
  // given back as well.
  SetSaveDB(nullptr);
  if (gInstance == this) gInstance = nullptr;
}

ZtResourceMgr* ZtResourceMgr::Instance() {
  // The result of new is not lost: the constructor stores it in gInstance.
  if (!gInstance) new ZtResourceMgr();
  return gInstance;
}

void ZtResourceMgr::DeleteInstance() {
  // The destructor resets gInstance, so a later Instance() builds a new manager; without an
  // instance, deleting null does nothing.
  delete gInstance;
}

void ZtResourceMgr::SetMatrixReader(MatrixReader reader) {
  gMatrixReader = reader;
}

// --- Registration -----------------------------------------------------------------------

void ZtResourceMgr::AddPath(const ZtString& folder) {
  mPaths.AddFront(folder);
}

void ZtResourceMgr::RemovePath() {
  if (mPaths.GetCount() == 0) ZT_THROW(ZtErr::IndexError);
  mPaths.RmvFront();
}

void ZtResourceMgr::AddDB(ZtDataBase* db) {
  // A null base is accepted and takes a place in the list, so it needs its own RemoveDB; look-ups
  // step over it.
  if (db) db->NewRef();
  mDBs.AddFront(db);
}

void ZtResourceMgr::RemoveDB() {
  if (mDBs.GetCount() == 0) ZT_THROW(ZtErr::IndexError);
  ZtDataBase* db = mDBs.Front();
  mDBs.Front() = nullptr;
  mDBs.RmvFront();
  // The reference is released last, when the list no longer holds the pointer.
  if (db) db->Delete();
}

void ZtResourceMgr::SetSaveDB(ZtDataBase* db) {
  // The new reference is taken before the old one is given back. Setting the same base again would
  // otherwise release what may be its last reference while it is still needed.
  if (db) db->NewRef();
  ZtDataBase* old = mSaveDB;
  mSaveDB = db;
  if (old) old->Delete();
}

// --- Look-up ------------------------------------------------------------------------------

ZtDataBase* ZtResourceMgr::FindDB(const ZtString& group, const ZtString& name, ZtString& key) const {
  const ZtString path = KeyPath(group, name);
  // Each base is tried with both keys before the next one, so a bare "name" in a newer base wins
  // over "group/name" in an older one. The key that matched is handed back because callers must
  // read with that same key.
  for (int i = 0; i < mDBs.GetCount(); ++i) {
    ZtDataBase* db = mDBs[i];
    if (!db) continue;
    if (db->Exists(path)) {
      key = path;
      return db;
    }
    if (db->GetIndex(name) >= 0) {
      key = name;
      return db;
    }
  }
  key = ZtString();
  return nullptr;
}

ZtFileSpec ZtResourceMgr::FindFS(const ZtString& group, const ZtString& name) const {
  // For group "Icons" and name "open", each folder is tried in the order Icons/open, Icons/open
  // with an extension, open, then open with an extension. All four are tried before the next
  // folder, so a loose match in a newer folder hides an exact one in an older folder.
  for (int i = 0; i < mPaths.GetCount(); ++i) {
    const ZtString folder = WithSlash(mPaths[i]);
    if (!group.isEmpty()) {
      const ZtFileSpec exact(folder + group + ZtString("/") + name);
      if (ZtSystem::FileExists(exact)) return exact;
      const ZtFileSpec found = FindInFolder(folder + group, name);
      if (found.IsFile()) return found;
    }
    const ZtFileSpec direct(folder + name);
    if (ZtSystem::FileExists(direct)) return direct;
    const ZtFileSpec found = FindInFolder(folder, name);
    if (found.IsFile()) return found;
  }
  return ZtFileSpec();
}

ZtString ZtResourceMgr::LoadStringRaw(const ZtString& group, const ZtString& name) const {
  ZtString key;
  // Data bases come first, so a file of the same name is reached only when no registered base has
  // the entry.
  if (const ZtDataBase* db = FindDB(group, name, key)) return db->GetString(key, ZtString());
  const ZtFileSpec file = FindFS(group, name);
  if (!file.IsFile()) ThrowMissing(group, name);
  return FileContent(file);
}

ZtString ZtResourceMgr::LoadString(const ZtString& group, const ZtString& name) const {
  const ZtString text = LoadStringRaw(group, name);
  // kFilePrefix is an array, so sizeof counts its ending null as well: 6 - 1 = 5 characters. As a
  // pointer it would give the wrong length.
  const long prefix = static_cast<long>(sizeof kFilePrefix) - 1;
  // The text must be longer than the prefix, so a bare "file:" is returned as it stands. The
  // reference is followed once: a file whose content starts with "file:" is not resolved further.
  if (text.length() > prefix && text.substr(0, prefix) == kFilePrefix) {
    return FileContent(ZtFileSpec(text.substr(prefix)));
  }
  return text;
}

ZtMatrix ZtResourceMgr::LoadMatrix(const ZtString& group, const ZtString& name) const {
  // The text is loaded before the reader is checked, so a missing resource is reported as such
  // even when no reader is set.
  const ZtString text = LoadString(group, name);
  if (!gMatrixReader) ZT_THROW(ZtErr::UndefProc);
  return gMatrixReader(text);
}

ZtDataBase* ZtResourceMgr::LoadDB(const ZtString& group, const ZtString& name) const {
  ZtString key;
  // A hit here answers with the nested base inside the registered one, while the file branch
  // builds a new base on each call.
  if (ZtDataBase* db = FindDB(group, name, key)) return db->GetDB(key);
  const ZtFileSpec file = FindFS(group, name);
  if (!file.IsFile()) ThrowMissing(group, name);
  auto* loaded = new ZtDataBase();
  try {
    loaded->ReadFromFile(file);
  } catch (...) {
    // A failed read must not leave the half-filled base behind, and the caller still gets the
    // original error.
    loaded->Delete();
    throw;
  }
  return loaded;
}

ZtList<ZtString> ZtResourceMgr::EnumResources(const ZtString& group) const {
  ZtList<ZtString> names;
  for (int i = 0; i < mDBs.GetCount(); ++i) {
    const ZtDataBase* groupDB = mDBs[i] ? mDBs[i]->GetDB(group) : nullptr;
    if (!groupDB) continue;
    // Names are not compared across sources, so a resource present in two bases or folders is
    // listed twice. Bases come first, then folders, each with the newest in front.
    for (int k = 0; k < groupDB->GetCount(); ++k) names.AddBack(groupDB->GetIndexedName(k));
  }
  for (int i = 0; i < mPaths.GetCount(); ++i) {
    ZtIterateDirEnumResources walker(names);
    try {
      walker.Start(ZtFileSpec(mPaths[i] + ZtString("/") + group + ZtString("/")), 1);
    } catch (const ZtError&) {
      // A missing group folder lists nothing.
    }
  }
  return names;
}

// --- Writing ------------------------------------------------------------------------------

ZtString ZtResourceMgr::SaveString(const ZtString& group, const ZtString& name, const ZtString& value,
                                   bool intoDB) {
  if (intoDB) {
    // The save target is not part of the search list, so a saved string is found by FindDB only if
    // the same base was also added with AddDB.
    if (!mSaveDB) ZT_THROW(ZtErr::ArgErr);
    ZtDataBase* groupDB = mSaveDB->GetDB(group, true);
    if (!groupDB) ZT_THROW(ZtErr::UnexpectedErr);
    groupDB->SetString(name, value);
    return name;
  }
  if (mSavePath.isEmpty()) ZT_THROW(ZtErr::ArgErr);
  ZtFile file(ZtFileSpec(WithSlash(mSavePath) + group + ZtString("/") + name), kZtWriteAccess);
  file.WriteString(value);
  file.Close();
  return name;
}

void ZtResourceMgr::SaveFileSpec(const ZtString& group, const ZtFileSpec& file, bool intoDB) {
  // What is stored is a reference and not the content: LoadString sees the prefix and reads the
  // file at that time. The resource name is the file name without extension.
  SaveString(group, file.GetBaseName(), ZtString(kFilePrefix) + file.GetFullName(), intoDB);
}

void ZtResourceMgr::RemoveResource(const ZtString& group, const ZtString& name) {
  ZtString key;
  // Only files can be removed. A data base entry is found first and refused, even when a file of
  // the same name exists, and a name found nowhere is ignored.
  if (FindDB(group, name, key)) ZT_THROW(ZtErr::UndefProc);
  const ZtFileSpec file = FindFS(group, name);
  if (file.IsFile()) ZtSystem::RemoveFile(file);
}

// --- Walkers ----------------------------------------------------------------------------------

ZtIterateDirFindResource::~ZtIterateDirFindResource() = default;

void ZtIterateDirFindResource::ProcessFile(const ZtFileInfo& info) {
  if (!info.IsFile() || !(info.GetBaseName() == mName)) return;
  mFound = info;
  // Ends the walk at the first match, so a later file with the same base name but another
  // extension does not replace it.
  Stop();
}

ZtIterateDirEnumResources::~ZtIterateDirEnumResources() = default;

void ZtIterateDirEnumResources::ProcessFile(const ZtFileInfo& info) {
  // Adds to the caller's list, which lets EnumResources gather several folders into one result.
  if (info.IsFile()) mNames.AddBack(info.GetBaseName());
}
