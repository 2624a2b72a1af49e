#ifndef ZTAPPCLASSES_ZTCOMMOBJECT_H
#define ZTAPPCLASSES_ZTCOMMOBJECT_H

#include "ZtAppClasses/ZtMessage.h"
#include "ZtCore/ZtObject.h"
#include "ZtData/ZtList.h"

// An object that takes part in the messages of its deliverable. Each one is
// held in the deliverable's registry (a list of slots; a freed slot stays
// empty until the next registration takes it) and receives every message
// whose target is its reference id or 0. Delivery runs in slot order,
// re-reading the registry at every step, so handlers may register,
// unregister or release objects (their own too) while a message is
// delivered; deliveries nest.
class ZtCommObject : public ZtObject {
  ZT_DECLARE_CAST(ZtCommObject, ZtObject)

 public:
  // The message function type of the entry functions: (cmd, data2, text,
  // data, target).
  using CommFunc = long (*)(long cmd, long data2, const char* text, long data, long target);

  explicit ZtCommObject(long id = 0, bool reg = true);
  ~ZtCommObject() override;
  ZtCommObject(const ZtCommObject&) = delete;
  ZtCommObject& operator=(const ZtCommObject&) = delete;

  // Releases one reference; the last one unregisters the object (and clears
  // its id) before destroying it.
  void Delete() override;

  // Whether the message is for this object: its target is the id or 0.
  virtual bool IsTarget(const ZtMessage& message) const;
  // The handler; the base does nothing.
  virtual void DoMessage(const ZtMessage& message);
  // Sends the message through the deliverable's CallApp / CallUI pair.
  virtual long CallApp(const ZtMessage& message);
  virtual long CallUI(const ZtMessage& message);

  void SetRefID(long id) { refID = id; }
  long GetRefID() const { return static_cast<long>(refID); }

  void Register() { Register(this); }
  void Unregister() { Unregister(this); }
  bool IsRegistered() const { return IsRegistered(this); }
  // Nothing when registered already; else the first empty slot, the
  // registry growing from n to 2n + 10 slots when none is empty.
  static void Register(ZtCommObject* object);
  // Empties the first slot holding the object; nothing when none does.
  static void Unregister(ZtCommObject* object);
  static bool IsRegistered(const ZtCommObject* object);

  // Delivers the message to every registered object that is its target.
  // An exception of a handler reaches the caller; later slots then miss it.
  static void ProcessObjectList(const ZtMessage& message);
  static int IsProcessing();
  static void BeginProcessing();
  static void EndProcessing();
  // "<slots> ZtCommObjects", then one line per object: slot, id (8 hex
  // digits), class.
  static ZtString GetDiagnostic();
  static int GetSlotCount();

  // The pair that CallApp and CallUI reach. An application library keeps
  // the default (its own entry functions); the GUI program installs its own.
  // Null restores the default.
  static void SetCallFunctions(CommFunc app, CommFunc ui);

 protected:
  int64_t refID;
};

// Queues the messages addressed to its own id (its address), for answers
// that the other side sends while a request is still running.
class ZtMessageCollector : public ZtCommObject {
 public:
  ZtMessageCollector();
  ~ZtMessageCollector() override;

  // Queues messages whose target is the collector's id (not those to 0).
  void DoMessage(const ZtMessage& message) override;
  virtual int GetCount() const;
  // A copy of message index (0 the oldest); "ZtIndexError" outside.
  virtual ZtMessage GetMessage(int index) const;
  virtual void Clear();

 private:
  ZtList<ZtMessage> mQueue;
};

#endif
