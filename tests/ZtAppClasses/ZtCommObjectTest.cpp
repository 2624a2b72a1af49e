/*
 * Checks how the communication object registry hands out slots, delivers messages and keeps an
 * object alive while a delivery to it runs. Recorder objects enter the registry as they are built
 * and note what they receive, and their onMessage hook lets a test create, release or throw in the
 * middle of ProcessObjectList. The registry is shared by the whole process, so a test must release
 * what it made with new; the next SetUp reports leftovers.
 */
#include "ZtAppClasses/ZtCommObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"
#include "support/ZtTestKit.h"

namespace ztcommobject_test {

// A communication object that records what it receives and may act on it.
class Recorder : public ZtCommObject {
 public:
  // The true passed to the base puts the object into the registry at construction. The log belongs
  // to the test and must outlive the recorder.
  explicit Recorder(long id, std::vector<std::string>* log = nullptr, const char* name = "")
      : ZtCommObject(id, true), mLog(log), mName(name) {}
  // Records before it calls the hook, so a hook finds the current message already in received, and
  // an error thrown by the hook does not lose the entry.
  void DoMessage(const ZtMessage& message) override {
    received.push_back(message.GetCmd());
    if (mLog) mLog->push_back(mName);
    if (onMessage) onMessage(*this, message);
  }
  std::vector<long> received;
  std::function<void(Recorder&, const ZtMessage&)> onMessage;

 private:
  std::vector<std::string>* mLog;
  std::string mName;
};

// Every test starts from an empty registry (the registry keeps its slots).
class ZtCommObjectTest : public zttest::QuietTest {
 protected:
  void SetUp() override { EXPECT_EQ(Registered(), 0) << "objects left over"; }
  // Counts the lines of the diagnostic listing less its heading: three objects give four line
  // ends, hence 3.
  static int Registered() {
    const std::string listing = ZtCommObject::GetDiagnostic().c_str();
    return static_cast<int>(std::count(listing.begin(), listing.end(), '\n')) - 1;
  }
};

TEST_F(ZtCommObjectTest, MessageFieldsAndNames) {
  ZtMessage empty;
  EXPECT_EQ(empty.GetCmd() + empty.GetTarget() + empty.GetData() + empty.GetData2(), 0);
  ZtMessage m(1, 2, 3, "text", 4);
  long cmd, target, data, data2;
  ZtString str;
  m.Get(cmd, target, data, str, data2);
  EXPECT_EQ(std::vector<long>({cmd, target, data, data2}), std::vector<long>({1, 2, 3, 4}));
  EXPECT_EQ(std::string(str.c_str()), "text");
  m.Set(5, 6, 7, "other", 8);
  EXPECT_EQ(m.GetData2(), 8);
  EXPECT_EQ(std::string(ZtGetMessageName(3001).c_str()), "ZtAddLog");
  EXPECT_EQ(std::string(ZtGetMessageName(13001).c_str()), "ZtThreadStopMssg");
  EXPECT_EQ(std::string(ZtGetMessageName(1006).c_str()), "1006");
  EXPECT_EQ(std::string(ZtGetMessageName(static_cast<unsigned long>(-1)).c_str()), "Dummy");
}

// Target 0 reaches every object whatever its id, but id 0 does not make an object receive
// everything: message 101 for target 5 passes it by.
TEST_F(ZtCommObjectTest, TargetsSelectTheReceivers) {
  Recorder all(0);
  Recorder five(5);
  Recorder six(6);
  ZtCommObject::ProcessObjectList(ZtMessage(100, 0));
  ZtCommObject::ProcessObjectList(ZtMessage(101, 5));
  EXPECT_EQ(all.received, std::vector<long>({100}));
  EXPECT_EQ(five.received, std::vector<long>({100, 101}));
  EXPECT_EQ(six.received, std::vector<long>({100}));
  EXPECT_EQ(std::string(all.GetTypeName()), "ZtCommObject");
}

TEST_F(ZtCommObjectTest, SlotsGrowAndFreedSlotsAreReusedInOrder) {
  std::vector<Recorder*> objects;
  for (int i = 0; i < 10; ++i) objects.push_back(new Recorder(i + 1));
  EXPECT_GE(ZtCommObject::GetSlotCount(), 10);
  const int before = ZtCommObject::GetSlotCount();
  // The step from 10 to 30 slots shows only while exactly ten exist. Slots are kept, so after an
  // earlier growth in the same process this part is skipped.
  if (before == 10) {
    auto* eleventh = new Recorder(11);
    EXPECT_EQ(ZtCommObject::GetSlotCount(), 30);
    // The eleventh object has index 10, and its id 11 prints as eight hex digits, 0000000b.
    EXPECT_NE(std::string(ZtCommObject::GetDiagnostic().c_str()).find("10:\t0000000b"), std::string::npos);
    eleventh->Delete();
  }
  ZtCommObject::Register(objects[3]);  // registered already: nothing
  EXPECT_EQ(Registered(), 10);
  // Slots 2 and 5 freed; the next two objects take them, in that order, and
  // are served in slot order.
  objects[2]->Delete();
  objects[5]->Delete();
  std::vector<std::string> order;
  // Id 0 marks the newcomers in the listing, since the ten earlier objects have ids 1 to 10.
  auto* a = new Recorder(0, &order, "a");
  auto* b = new Recorder(0, &order, "b");
  const std::string listing = ZtCommObject::GetDiagnostic().c_str();
  EXPECT_NE(listing.find("2:\t00000000\t"), std::string::npos) << listing;
  EXPECT_NE(listing.find("5:\t00000000\t"), std::string::npos) << listing;
  ZtCommObject::ProcessObjectList(ZtMessage(1, 0));
  EXPECT_EQ(order, std::vector<std::string>({"a", "b"}));
  for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) objects[i]->Delete();
  a->Delete();
  b->Delete();
  ZtCommObject never(0, false);
  ZtCommObject::Unregister(&never);  // not registered: nothing
  EXPECT_FALSE(ZtCommObject::IsRegistered(nullptr));
}

TEST_F(ZtCommObjectTest, DiagnosticCountsSlots) {
  Recorder one(0x12345678);
  Recorder two(0);
  Recorder three(7);
  const std::string listing = ZtCommObject::GetDiagnostic().c_str();
  // The heading gives the number of slots, free ones included, not the number of objects.
  EXPECT_EQ(listing.substr(0, listing.find('\n')),
            std::to_string(ZtCommObject::GetSlotCount()) + " ZtCommObjects");
  EXPECT_EQ(Registered(), 3);
  EXPECT_NE(listing.find("\t12345678\tztcommobject_test::Recorder\n"), std::string::npos) << listing;
}

// The new object takes a slot behind first, and the running delivery still gets to it because it
// also serves slots filled after it began.
TEST_F(ZtCommObjectTest, AnObjectRegisteredDuringADeliveryReceivesTheMessage) {
  Recorder* late = nullptr;
  Recorder first(0);
  first.onMessage = [&](Recorder&, const ZtMessage& m) {
    if (!late) late = new Recorder(0);
    EXPECT_EQ(ZtCommObject::IsProcessing(), 1);
    (void)m;
  };
  ZtCommObject::ProcessObjectList(ZtMessage(42, 0));
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->received, std::vector<long>({42}));
  EXPECT_EQ(ZtCommObject::IsProcessing(), 0);
  late->Delete();
}

TEST_F(ZtCommObjectTest, SelfReleaseInsideDoMessage) {
  std::vector<std::string> order;
  auto* closing = new Recorder(0, &order, "closing");
  Recorder after(0, &order, "after");
  // Carries the result out of the hook, because closing is gone once the delivery has ended.
  bool alive = true;
  closing->onMessage = [&](Recorder& self, const ZtMessage&) {
    self.Delete();                        // its last outside reference
    EXPECT_EQ(self.received.size(), 1u);  // still alive until the handler returns
    alive = ZtCommObject::IsRegistered(&self);
  };
  ZtCommObject::ProcessObjectList(ZtMessage(ZtClose, 0));
  EXPECT_TRUE(alive);
  EXPECT_EQ(order, std::vector<std::string>({"closing", "after"}));
  EXPECT_EQ(Registered(), 1);
}

TEST_F(ZtCommObjectTest, NestedDeliveriesAndHandlerErrors) {
  Recorder outer(0);
  Recorder inner(0);
  outer.onMessage = [&](Recorder&, const ZtMessage& m) {
    // Message 2 comes back to outer as well; without this check of the code the hook would send
    // without end.
    if (m.GetCmd() == 1) {
      ZtCommObject::ProcessObjectList(ZtMessage(2, 0));
      EXPECT_EQ(ZtCommObject::IsProcessing(), 1);
    }
  };
  inner.onMessage = [&](Recorder&, const ZtMessage& m) {
    if (m.GetCmd() == 2) {
      EXPECT_EQ(ZtCommObject::IsProcessing(), 2);
    }
    if (m.GetCmd() == 3) ZT_THROW(ZtErr::FormatErr);
  };
  ZtCommObject::ProcessObjectList(ZtMessage(1, 0));
  // outer has the lower slot and sends message 2 before inner has seen message 1, so inner gets 2
  // first.
  EXPECT_EQ(inner.received, std::vector<long>({2, 1}));
  Recorder last(0);
  EXPECT_ZT_ERROR(ZtCommObject::ProcessObjectList(ZtMessage(3, 0)), ZtErr::FormatErr);
  EXPECT_EQ(ZtCommObject::IsProcessing(), 0);
  EXPECT_TRUE(last.received.empty());  // later slots miss it
  EXPECT_EQ(inner.RefCount(), 1);      // the delivery's reference was released
}

TEST_F(ZtCommObjectTest, CollectorsQueueOnlyTheirOwnMessages) {
  ZtMessageCollector collector;
  EXPECT_EQ(collector.GetRefID(), static_cast<long>(reinterpret_cast<intptr_t>(&collector)));
  // Target 0 reaches plain objects, but a collector queues only what is sent to its own id, so the
  // count below is 1 and not 2.
  ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, 0, 1, "to all"));
  ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, collector.GetRefID(), 1, "answer"));
  ASSERT_EQ(collector.GetCount(), 1);
  EXPECT_EQ(std::string(collector.GetMessage(0).GetStr().c_str()), "answer");
  EXPECT_ZT_ERROR(collector.GetMessage(1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(collector.GetMessage(-1), ZtErr::IndexError);
  EXPECT_EQ(collector.GetCount(), 1);
  collector.Clear();
  EXPECT_EQ(collector.GetCount(), 0);
}

TEST_F(ZtCommObjectTest, WithoutAGUIARequestGetsNoAnswer) {
  ZtAppEntry::SetUICommFunc(nullptr);
  ZtMessageCollector collector;
  // With no UI function set the call still returns, with 1, and puts nothing in the queue.
  EXPECT_EQ(collector.CallUI(ZtMessage(ZtQuestion, 0, collector.GetRefID(), "Continue?")), 1);
  EXPECT_EQ(collector.GetCount(), 0);
}

}  // namespace ztcommobject_test
