/*
 * Keeps reference-counted objects in a list, looked up by name and type. AddObject takes a
 * reference and RemoveMatching, which serves the three DeleteObject forms, gives it back;
 * GetObject hands out a bare pointer, valid only as long as someone holds a reference. Releasing
 * can run a destructor that calls back into the registry, so the list is brought up to date before
 * each release.
 */
#include "ZtTools/ZtObjectMgr.h"

#include "ZtCore/ZtObject.h"

namespace {

ZtObjectMgr* gInstance = nullptr;

}  // namespace

ZtObjectMgr::ZtObjectMgr() {
  if (!gInstance) gInstance = this;
}

ZtObjectMgr::~ZtObjectMgr() {
  if (gInstance == this) gInstance = nullptr;
}

ZtObjectMgr* ZtObjectMgr::Instance() {
  if (!gInstance) new ZtObjectMgr();
  return gInstance;
}

void ZtObjectMgr::Delete() {
  // The destructor clears gInstance, so a later Instance() starts a new, empty registry.
  delete gInstance;
}

bool ZtObjectMgr::Matches(const ObjectInfo& info, const ZtString& name, const ZtString& type,
                          const ZtObject* object) {
  return (name.isEmpty() || info.name == name) && (type.isEmpty() || info.type == type) &&
         (!object || info.object == object);
}

ZtObject* ZtObjectMgr::GetObject(const ZtString& name, const ZtString& type) {
  for (int i = mEntries.GetCount() - 1; i >= 0; --i) {
    const ObjectInfo& info = mEntries[i];
    // An empty name is no wildcard here, unlike in Matches: it finds only entries whose name is
    // empty.
    if (info.name == name && (type.isEmpty() || info.type == type)) return info.object;
  }
  return nullptr;
}

void ZtObjectMgr::AddObject(const ZtString& name, const ZtString& type, ZtObject* object) {
  if (!object) return;
  // Taken before the old object is released: when the same object is added again and the registry
  // holds its last reference, releasing first would destroy it.
  object->NewRef();
  for (int i = mEntries.GetCount() - 1; i >= 0; --i) {
    ObjectInfo& info = mEntries[i];
    if (info.name == name && info.type == type) {
      ZtObject* old = info.object;
      info.object = object;
      old->Delete();
      return;
    }
  }
  ObjectInfo info;
  info.object = object;
  info.name = name;
  info.type = type;
  mEntries.AddBack(info);
}

void ZtObjectMgr::RemoveMatching(const ZtString& name, const ZtString& type, ZtObject* object) {
  for (int i = mEntries.GetCount() - 1; i >= 0; --i) {
    // The count is checked again because a release may have removed further entries: if dropping
    // entry 4 of five makes its destructor remove two more, two are left, and i = 3 and 2 are
    // skipped.
    if (i >= mEntries.GetCount() || !Matches(mEntries[i], name, type, object)) continue;
    ZtObject* held = mEntries[i].object;
    mEntries[i].object = nullptr;
    mEntries.Remove(i);
    // Released after removal: a destructor that reaches the registry sees
    // it without this entry.
    held->Delete();
  }
}

void ZtObjectMgr::DeleteObject(const ZtString& name, const ZtString& type, ZtObject* object) {
  RemoveMatching(name, type, object);
}

void ZtObjectMgr::DeleteObject(const ZtString& name) {
  RemoveMatching(name, ZtString(), nullptr);
}

void ZtObjectMgr::DeleteObject(ZtObject* object) {
  RemoveMatching(ZtString(), ZtString(), object);
}

int ZtObjectMgr::FindObject(const ZtObject* object) const {
  for (int i = mEntries.GetCount() - 1; i >= 0; --i) {
    if (mEntries[i].object == object) return i;
  }
  return -1;
}

int ZtObjectMgr::GetObjectCount() const {
  return mEntries.GetCount();
}

void ZtObjectMgr::GetObjectInfo(int i, ZtString& name, ZtString& type) const {
  const ObjectInfo& info = mEntries[i];
  name = info.name;
  type = info.type;
}

int ZtObjectMgr::CountObjects(const ZtString& name, const ZtString& type, ZtObject* object) const {
  int count = 0;
  for (int i = 0; i < mEntries.GetCount(); ++i) count += Matches(mEntries[i], name, type, object);
  return count;
}
