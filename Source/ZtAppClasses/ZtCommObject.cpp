/*
 * Keeps the registry of message receivers and delivers messages to them. A constructor puts its
 * object into a free slot, ProcessObjectList hands a message to each registered target, and Delete
 * or the destructor empties the slot again. Outgoing messages leave through two replaceable
 * function pointers instead. The registry, the pointers and the processing count are plain shared
 * globals, so calls that use them must not run at the same time on several threads.
 */
#include "ZtAppClasses/ZtCommObject.h"

#include <cxxabi.h>
#include <cstdlib>
#include <new>
#include <string>
#include <typeinfo>

#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtProcessRecord.h"

namespace {

// The registry of this deliverable: slots (empty ones null), never shrunk,
// kept until the process ends.
ZtCommObject** gSlots = nullptr;
// Counts the empty slots too, so it bounds the loops and is not the number of objects.
int gSlotCount = 0;

// Frees the registry's slots when the process-wide records are released;
// the objects themselves belong to their owners.
void ReleaseSlots(ZtProcessRelease& /*release*/) {
  delete[] gSlots;
  gSlots = nullptr;
  // With the count at 0 the loops over the slots end at once, and a later Register starts again
  // with 10 slots.
  gSlotCount = 0;
}

// Constant initialization makes this ready before the constructor of a global object can register
// itself and arm it.
constinit ZtProcessRelease gSlotsRelease(&ReleaseSlots);
int gProcessing = 0;

ZtCommObject::CommFunc gCallApp = ZtAppEntry::CallApp;
ZtCommObject::CommFunc gCallUI = ZtAppEntry::CallUI;

long Send(ZtCommObject::CommFunc function, const ZtMessage& message) {
  return function(message.GetCmd(), message.GetData2(), message.str.c_str(), message.GetData(),
                  message.GetTarget());
}

std::string ClassName(const ZtCommObject& object) {
  const char* mangled = typeid(object).name();
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // The demangled buffer comes from malloc, so it is copied before the free; if demangling fails,
  // the mangled name serves.
  std::string name = status == 0 && readable ? readable : mangled;
  std::free(readable);
  return name;
}

// Holds a reference on an object while it is served, and keeps the
// processing count, whatever the handler throws.
class Delivery {
 public:
  Delivery() { ZtCommObject::BeginProcessing(); }
  ~Delivery() { ZtCommObject::EndProcessing(); }
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;
};

class HeldReference {
 public:
  explicit HeldReference(ZtCommObject* object) : mObject(object) { mObject->NewRef(); }
  // A handler may release its own object: with one owner the count then goes from 2 to 1, and the
  // object is destroyed only here, after DoMessage has returned.
  ~HeldReference() { mObject->Delete(); }
  HeldReference(const HeldReference&) = delete;
  HeldReference& operator=(const HeldReference&) = delete;

 private:
  ZtCommObject* mObject;
};

}  // namespace

ZtCommObject::ZtCommObject(long id, bool reg) : refID(id) {
  if (reg) Register(this);
}

ZtCommObject::~ZtCommObject() {
  Unregister(this);
}

void ZtCommObject::Delete() {
  // The slot is emptied before destruction starts, so a message sent from a derived destructor
  // cannot reach the half-destroyed object.
  if (RefCount() == 1) {
    Unregister(this);
    refID = 0;
  }
  ZtObject::Delete();
}

bool ZtCommObject::IsTarget(const ZtMessage& message) const {
  return message.target == refID || message.target == 0;
}

void ZtCommObject::DoMessage(const ZtMessage&) {}

long ZtCommObject::CallApp(const ZtMessage& message) {
  return Send(gCallApp, message);
}

long ZtCommObject::CallUI(const ZtMessage& message) {
  return Send(gCallUI, message);
}

void ZtCommObject::SetCallFunctions(CommFunc app, CommFunc ui) {
  gCallApp = app ? app : ZtAppEntry::CallApp;
  gCallUI = ui ? ui : ZtAppEntry::CallUI;
}

void ZtCommObject::Register(ZtCommObject* object) {
  // An object held in two slots would get each message twice, and Unregister would empty only one
  // of them.
  if (!object || IsRegistered(object)) return;
  for (int i = 0; i < gSlotCount; ++i) {
    if (!gSlots[i]) {
      gSlots[i] = object;
      return;
    }
  }
  const int grown = 2 * gSlotCount + 10;
  auto** slots = new ZtCommObject*[grown]();  // a failure leaves the old registry
  for (int i = 0; i < gSlotCount; ++i) slots[i] = gSlots[i];
  // The old array was full, so its count is the index of the first new slot: growing from 10 to 30
  // puts the object into slot 10.
  slots[gSlotCount] = object;
  delete[] gSlots;
  gSlots = slots;
  gSlotCount = grown;
  gSlotsRelease.Arm();
}

void ZtCommObject::Unregister(ZtCommObject* object) {
  for (int i = 0; i < gSlotCount; ++i) {
    if (gSlots[i] == object) {
      gSlots[i] = nullptr;
      return;
    }
  }
}

bool ZtCommObject::IsRegistered(const ZtCommObject* object) {
  if (!object) return false;
  for (int i = 0; i < gSlotCount; ++i) {
    if (gSlots[i] == object) return true;
  }
  return false;
}

void ZtCommObject::ProcessObjectList(const ZtMessage& message) {
  const Delivery delivery;
  // The count and the slots are read afresh at every step: handlers may
  // register, unregister or grow the registry.
  for (int i = 0; i < gSlotCount; ++i) {
    ZtCommObject* object = gSlots[i];
    if (!object) continue;
    const HeldReference held(object);
    if (object->IsTarget(message)) object->DoMessage(message);
  }
}

int ZtCommObject::IsProcessing() {
  return gProcessing;
}

void ZtCommObject::BeginProcessing() {
  ++gProcessing;
}

void ZtCommObject::EndProcessing() {
  --gProcessing;
}

int ZtCommObject::GetSlotCount() {
  return gSlotCount;
}

ZtString ZtCommObject::GetDiagnostic() {
  std::string listing = ZtFormat("%d ZtCommObjects\n", gSlotCount);
  for (int i = 0; i < gSlotCount; ++i) {
    if (!gSlots[i]) continue;
    listing += ZtFormat("%d:\t%08x\t%s\n", i, static_cast<unsigned>(gSlots[i]->refID & 0xFFFFFFFFu),
                        ClassName(*gSlots[i]).c_str());
  }
  return ZtString(listing.c_str());
}

// --- ZtMessageCollector ---------------------------------------------------------------------

ZtMessageCollector::ZtMessageCollector() : ZtCommObject(0, true) {
  // The base constructor has registered the object with id 0; its address replaces that, an id no
  // other living collector shares.
  refID = static_cast<int64_t>(reinterpret_cast<intptr_t>(this));
}

ZtMessageCollector::~ZtMessageCollector() {
  // Leaves the registry while mQueue still exists; the base destructor would do so only after the
  // queue is gone.
  Unregister(this);
}

void ZtMessageCollector::DoMessage(const ZtMessage& message) {
  // IsTarget also accepts messages to 0, so the id is compared again here.
  if (message.target == refID) mQueue.AddBack(message);
}

int ZtMessageCollector::GetCount() const {
  return mQueue.GetCount();
}

ZtMessage ZtMessageCollector::GetMessage(int index) const {
  return mQueue[index];
}

void ZtMessageCollector::Clear() {
  mQueue.Clear();
}
