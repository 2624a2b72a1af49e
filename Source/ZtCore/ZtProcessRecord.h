#ifndef ZTCORE_ZTPROCESSRECORD_H
#define ZTCORE_ZTPROCESSRECORD_H

#include <atomic>

// Process-wide records of the core (locks, the last error, the default debug
// stream ...) are made on first use and never destroyed at exit, so a static
// destructor that logs or raises an error still finds them. Each deliverable
// (application library, plug-in) holds a copy of the core of its own; when it
// is unloaded, its copy's records would be left unreachable. It calls
// ZtReleaseProcessRecords then, which runs every armed release: each record
// goes back to its never-made state, and is made anew if it is used later.
//
// A release. Constant-initialised and trivially destructible, so it may be
// an object at namespace scope that lives through the static destructors.
class ZtProcessRelease {
 public:
  using ReleaseFunc = void (*)(ZtProcessRelease&);

  constexpr explicit ZtProcessRelease(ReleaseFunc release) : fRelease(release) {}
  ZtProcessRelease(const ZtProcessRelease&) = delete;
  ZtProcessRelease& operator=(const ZtProcessRelease&) = delete;

  // Lists the release for the next ZtReleaseProcessRecords; once until it
  // has run. Thread-safe.
  void Arm();

 private:
  friend void ZtReleaseProcessRecords();

  ReleaseFunc fRelease;
  std::atomic<bool> fArmed{false};
  ZtProcessRelease* fNext = nullptr;
};

// Runs the armed releases, the latest armed first, until none is armed:
// a release that uses a record already released makes it anew, and it is
// released in a further round. Call it only while no other thread of this
// copy of the core runs: when a deliverable is unloaded.
void ZtReleaseProcessRecords();

// The default way to give a record up.
template <class T>
void ZtDeleteRecord(T* object) {
  delete object;
}

// A record made with new T() on first use (thread-safe) and given up by
// Dispose when the records are released.
template <class T, void (*Dispose)(T*) = ZtDeleteRecord<T>>
class ZtProcessRecord : private ZtProcessRelease {
 public:
  constexpr ZtProcessRecord() : ZtProcessRelease(&ReleaseRecord) {}

  T& Get() {
    T* object = fObject.load(std::memory_order_acquire);
    return object ? *object : Make();
  }

 private:
  T& Make() {
    // Made outside any lock: T's constructor may use other records.
    T* made = new T();
    T* expected = nullptr;
    if (!fObject.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
      Dispose(made);  // another thread was first
      return *expected;
    }
    Arm();
    return *made;
  }

  static void ReleaseRecord(ZtProcessRelease& release) {
    auto& record = static_cast<ZtProcessRecord&>(release);
    if (T* object = record.fObject.exchange(nullptr, std::memory_order_acq_rel)) Dispose(object);
  }

  std::atomic<T*> fObject{nullptr};
};

#endif
