#ifndef ZTTOOLS_ZTOBJECTMGR_H
#define ZTTOOLS_ZTOBJECTMGR_H

#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"

class ZtObject;

// A process-wide registry of shared objects under a name and a type (font
// metrics under their font name and "FontMetric"). The registry holds one
// reference to each object it keeps; no two entries share name and type.
// Searches run from the newest entry back. Where a rule says so, an empty
// name or type, or a null object, matches any entry.
class ZtObjectMgr {
 public:
  struct ObjectInfo {
    ZtObject* object = nullptr;
    ZtString name;
    ZtString type;
  };

  // Makes itself the singleton when there is none.
  ZtObjectMgr();
  // Frees the entries without releasing their objects (DeleteObject(nullptr)
  // first releases them).
  virtual ~ZtObjectMgr();
  ZtObjectMgr(const ZtObjectMgr&) = delete;
  ZtObjectMgr& operator=(const ZtObjectMgr&) = delete;

  static ZtObjectMgr* Instance();
  // Destroys the singleton when there is one.
  static void Delete();

  // The object of the newest entry with exactly this name and this type (an
  // empty type: any); null when none. No reference for the caller.
  virtual ZtObject* GetObject(const ZtString& name, const ZtString& type);
  // Takes a reference; an entry of the same name and type gives up its old
  // object and keeps its place. Null is ignored.
  virtual void AddObject(const ZtString& name, const ZtString& type, ZtObject* object);
  // Removes the matching entries (as CountObjects) and releases their objects.
  virtual void DeleteObject(const ZtString& name, const ZtString& type, ZtObject* object);
  // Every entry of that name (empty: every entry).
  virtual void DeleteObject(const ZtString& name);
  // Every entry holding the object (null: every entry).
  virtual void DeleteObject(ZtObject* object);
  // Position of the newest entry holding the object, or -1.
  virtual int FindObject(const ZtObject* object) const;
  virtual int GetObjectCount() const;
  // "ZtIndexError" for a bad position.
  virtual void GetObjectInfo(int i, ZtString& name, ZtString& type) const;
  // Entries matching name, type (empty: any) and object (null: any).
  virtual int CountObjects(const ZtString& name, const ZtString& type, ZtObject* object) const;

 private:
  static bool Matches(const ObjectInfo& info, const ZtString& name, const ZtString& type,
                      const ZtObject* object);
  void RemoveMatching(const ZtString& name, const ZtString& type, ZtObject* object);

  ZtList<ObjectInfo> mEntries;
};

#endif
