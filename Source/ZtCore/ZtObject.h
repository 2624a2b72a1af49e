#ifndef ZTCORE_ZTOBJECT_H
#define ZTCORE_ZTOBJECT_H

#include <atomic>
#include <cstdint>

// Run-time type questions are answered by class name, not by the language's
// type information: objects made in a plug-in answer the same names as the
// host's, whatever the type tables of the two binaries say.
//
// Every derived class declares its name and base with ZT_DECLARE_CAST.
class ZtCastBase {
 public:
  virtual void* Cast(const char* className);
  virtual const char* GetTypeName() const;
  virtual ~ZtCastBase();

  static bool StringsEqual(const char* a, const char* b);
};

#define ZT_DECLARE_CAST(Class, Base)                                          \
 public:                                                                      \
  static constexpr const char* kClassName = #Class;                           \
  void* Cast(const char* className) override {                               \
    return ZtCastBase::StringsEqual(className, #Class) ? this : Base::Cast(className); \
  }                                                                           \
  const char* GetTypeName() const override { return #Class; }                \
                                                                              \
 private:

// obj as a T when it is one (by class name), else null.
template <class T>
T* ZtCastTo(ZtCastBase* obj) {
  return obj ? static_cast<T*>(obj->Cast(T::kClassName)) : nullptr;
}

// The base of shared heap objects: an intrusive reference count that starts
// at 1. NewRef adds a holder, Delete drops one and destroys the object at 0.
class ZtObject : public ZtCastBase {
 public:
  static constexpr const char* kClassName = "ZtObject";

  ZtObject();
  ZtObject(const ZtObject& other);
  ZtObject& operator=(const ZtObject& other);
  ~ZtObject() override;

  void* Cast(const char* className) override;
  const char* GetTypeName() const override;

  virtual long RefCount() const;
  virtual void NewRef();
  virtual void Delete();

  static void ResetCounter();

  // Live ZtObjects; a debugging aid nothing else reads. Atomic: objects are
  // made and released in several threads.
  static std::atomic<int32_t> gCount;

 private:
  // Atomic, so that holders in two threads may add and drop references.
  std::atomic<int64_t> mRefCount{1};
};

// A counted holder of one raw memory block. Answers as "ZtObject".
class ZtMemoryObject : public ZtObject {
 public:
  ZtMemoryObject();
  explicit ZtMemoryObject(unsigned long size);
  ZtMemoryObject(void* block, unsigned long size);
  ZtMemoryObject(const ZtMemoryObject& other);
  ZtMemoryObject& operator=(const ZtMemoryObject& other);
  ~ZtMemoryObject() override;

  void* GetPtr() const { return mBlock; }
  unsigned long GetSize() const { return mSize; }
  void SetPtr(void* block, unsigned long size);

 private:
  void* mBlock = nullptr;
  unsigned long mSize = 0;
};

#endif
